#pragma once
// Whether the aim can reach every enemy of every section of every level, checked when the
// game scene is loaded: from where the runner stops in a section (its collider at the near
// face of the section's stop trigger), every standing enemy must lie inside the sideways
// sweep (minRotateY to maxRotateY) with a margin at both ends, and the up-and-down sweep
// (from the weapon's rest pitch to maxRotateX) must cross his head and his chest. Worked out
// from the templates as built, before anything moves (poses as the templates give them,
// cover not counted). Each problem names the section template and the enemy.
#include <string>

namespace qd {

class GameObject;

// Degrees the sideways sweep must turn past an enemy's outer edge before it turns back.
inline constexpr float kReachMarginDeg = 2;

// A scene rule: every problem found, one a line, or empty.
[[nodiscard]] std::string CheckReachOfEveryStop(const GameObject& sceneRoot);

}  // namespace qd
