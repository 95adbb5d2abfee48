#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (through libepoxy), or an
// OpenGL ES 3.0 one in the browser and when the environment sets QD_GL=es; high-DPI
// aware, vsync on by default. Its event pump feeds the world's Input: the left mouse
// button or the first finger is the primary pointer (pixels from the bottom-left of the
// drawable area), plus the keys Input knows; closing the window asks the loop to end.
// The renderer draws into the window's context once it is current (MakeCurrent).
#include <memory>
#include <string>

namespace qd {

class Input;

struct WindowDesc {
  std::string title = "Quickdraw";
  int width = 720, height = 1280;  // in window points (portrait)
  bool resizable = true;
  bool highDpi = true;
  bool vsync = true;
  bool hidden = false;  // for tests and read-back
};

class Window {
 public:
  // Null, with the reason in `error`, when there is no display or no suitable GL.
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowDesc& desc, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles the pending events; false once the window was asked to close.
  bool PumpEvents(Input& input);
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  // True while the window is hidden (minimised, or its browser tab in the background).
  [[nodiscard]] bool hidden() const { return hidden_; }
  // True once after the window was hidden and is shown again: the time it was away is not
  // the game's.
  [[nodiscard]] bool TakeShownAgain() {
    const bool again = shownAgain_;
    shownAgain_ = false;
    return again;
  }
  // Shows the frame. Asked for vsync but without it here, it also waits out the rest of
  // the display's frame period, so that the loop runs at the display's rate.
  void SwapBuffers();
  [[nodiscard]] bool pacingFrames() const;

  // The drawable area in pixels (larger than the window size on high-DPI screens).
  [[nodiscard]] int drawableWidth() const;
  [[nodiscard]] int drawableHeight() const;

  // Makes the window's GL context the current one on this thread, for a renderer to be
  // created in it; what is drawn in it must go before the window does.
  void MakeCurrent();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  bool closeRequested_ = false;
  bool hidden_ = false, shownAgain_ = false;
};

// True when a window can be opened here: a display, or a video driver named in
// SDL_VIDEODRIVER (offscreen, in CI). SDL's own fallback to offscreen does not count.
[[nodiscard]] bool VideoAvailable();

}  // namespace qd
