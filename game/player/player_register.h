#pragma once

namespace qd {

// Makes the camera and bone components of the player module known to the content loader.
void RegisterPlayerGameComponents();

}  // namespace qd
