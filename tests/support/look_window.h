#pragma once
// The hidden window that the drawing tests of one program share. It stays open until the
// program ends: closing it unloads the GL driver, and LeakSanitizer would then report the
// driver's left-overs with frames it cannot name.
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

namespace qd::testsupport {

// Opens the window once per program; null, with the reason in `why`, when there is no
// window or no OpenGL 3.3 context on it.
inline Window* OpenLookWindow(int width, int height, std::string& why) {
  WindowDesc desc;
  desc.width = width;
  desc.height = height;
  desc.hidden = true;
  desc.vsync = false;
  desc.highDpi = false;
  std::unique_ptr<Window> window = Window::Open(desc, &why);
  if (window == nullptr || window->CreateBackend(&why) == nullptr) return nullptr;
  return window.release();
}

// Gives the world a backend on the window, drawing at the window's size.
inline void DrawOnWindow(World& world, Window& window) {
  RenderSystem& rs = RenderSystem::Of(world);
  rs.SetBackend(window.CreateBackend());
  rs.SetScreenSize(window.drawableWidth(), window.drawableHeight());
}

}  // namespace qd::testsupport
