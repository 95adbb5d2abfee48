#pragma once
// Makes the game-flow and player components known to the content loader by name.

namespace qd {

void RegisterFlowGameComponents();

}  // namespace qd
