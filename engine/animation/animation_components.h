#pragma once
// Makes the animation module's components known to the content loader by name.

namespace qd {

void RegisterAnimationComponents();

}  // namespace qd
