#pragma once
// Makes the menu components known to the content loader by name.

namespace qd {

void RegisterMenuGameComponents();

}  // namespace qd
