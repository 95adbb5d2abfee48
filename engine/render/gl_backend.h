#pragma once
// The OpenGL backend (3.3 core, or ES 3.0 / WebGL 2). Needs a current GL context (the Window makes one); the
// backend must be destroyed while that context is still current.
#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace qd {

// Null (with the reason in `error`) when the context lacks what the backend needs.
[[nodiscard]] std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error = nullptr);

}  // namespace qd
