#pragma once
// The engine's 2D vector, complete with its arithmetic, without the rest of glm: for
// headers that hold screen positions (input). Rotations and 3D maths are in math.h.
#include "engine/math/math_fwd.h"

#include <glm/ext/vector_float2.hpp>
