#pragma once
// The engine's vector, rotation and colour types by name only, for headers that pass them
// by reference or describe fields of them without doing maths. A file that computes with
// them, holds one by value or calls a function taking one by value includes math.h.
#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/fwd.hpp>

namespace qd {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color;
struct LayerMask;

}  // namespace qd
