#pragma once
// Makes the menu components and the loading screens known to the content loader by name.

namespace qd {

void RegisterMenuGameComponents();

}  // namespace qd
