#pragma once
// An on-screen note, over everything the game draws, that progress is not being kept: the
// data folder could not be used, or a save failed during play. It stays across scene loads.
namespace qd {
class World;
}

namespace qd::app {

// Adds the note's object to `world`; it shows itself whenever the game's store has no file
// or a save has failed, and stays hidden otherwise.
void AddSaveProblemNote(World& world);

}  // namespace qd::app
