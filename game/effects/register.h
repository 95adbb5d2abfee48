#pragma once
// Makes the presentation-effect components known to the content loader by name.

namespace qd {

void RegisterEffectsGameComponents();

}  // namespace qd
