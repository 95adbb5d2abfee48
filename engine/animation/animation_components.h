#pragma once
// Makes the animation module known to the content loader: the Animator component by name,
// and the clip and controller asset kinds described in content files.

namespace qd {

void RegisterAnimationComponents();

}  // namespace qd
