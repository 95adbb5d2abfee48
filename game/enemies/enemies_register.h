#pragma once
// Makes the enemy, bomb and prop components known to the content loader by name.

namespace qd {

void RegisterEnemiesGameComponents();

}  // namespace qd
