#pragma once
// An on-screen note, over everything the game draws, that progress is not being kept: the
// data folder could not be used, or a save failed during play. A band along the bottom of
// the screen, clear of the pause button and the score; a tap on it hides it (that tap is
// the note's, not the game's) until another save fails. It stays across scene loads.
namespace qd {
class World;
}

namespace qd::app {

// Adds the note's object to `world`; it shows itself whenever the game's store has no file
// or a save has failed (and the player has not hidden it since), and stays hidden otherwise.
void AddSaveProblemNote(World& world);

}  // namespace qd::app
