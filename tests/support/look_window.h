#pragma once
// The hidden window that the drawing tests of one program share. It stays open until the
// program ends: closing it unloads the GL driver, and LeakSanitizer would then report the
// driver's left-overs with frames it cannot name.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"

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
  if (window == nullptr) return nullptr;
  window->MakeCurrent();
  if (CreateGlBackend(&why) == nullptr) return nullptr;
  return window.release();
}

// Gives the world a backend on the window, drawing at the window's size.
inline void DrawOnWindow(World& world, Window& window) {
  RenderSystem& rs = RenderSystem::Of(world);
  window.MakeCurrent();
  rs.SetBackend(CreateGlBackend());
  rs.SetScreenSize(window.drawableWidth(), window.drawableHeight());
}

// A suite of drawing tests on a 360×640 window of its own; its tests are skipped, with the
// reason, where no window can be opened. A derived SetUp calls this one first and returns
// when the test was skipped.
class LookWindowTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 360, kHeight = 640;

 protected:
  static void SetUpTestSuite() {
    window_ = OpenLookWindow(kWidth, kHeight, why_);
    if (window_ == nullptr) std::fprintf(stderr, "look tests skipped: no OpenGL 3.3 context: %s\n", why_.c_str());
  }
  void SetUp() override {
    if (window_ == nullptr) GTEST_SKIP() << "no OpenGL 3.3 context: " << why_;
  }

  static inline Window* window_ = nullptr;
  static inline std::string why_;
};

}  // namespace qd::testsupport
