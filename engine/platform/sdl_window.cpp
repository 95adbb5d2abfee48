/*
 * Opens an SDL window with an OpenGL context, feeds its events to the game's input, and holds
 * frames to the display's rate where vsync does not. Window::Open starts video, creates the window
 * and then the context inside an Impl, and sets up the pacer from the answer to the vsync request;
 * after that each SwapBuffers ends in the pacer. PumpEvents, meant to run once a frame, turns SDL
 * events into pointer and key calls and updates the close, hidden and shown-again flags that the
 * main loop reads.
 */
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/internal/backend.h"
#include "engine/platform/window.h"

namespace qd {

// Without vsync (refused, or granted but without effect, as on a virtual display) a frame
// loop would spin as fast as it can: thousands of loading-screen frames a second. Swaps
// are then paced at the display's rate.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // At most one of watching_ and pacing_ is set: a granted vsync is watched, a refused one is
  // paced from the first swap, and with wantVsync false neither happens. An unknown rate (0)
  // counts as 60 Hz.
  void Start(bool wantVsync, bool vsyncGranted, int displayHz) {
    period_ = std::chrono::duration<double>(1.0 / (displayHz > 0 ? displayHz : 60));
    watching_ = wantVsync && vsyncGranted;
    pacing_ = wantVsync && !vsyncGranted;
    next_ = Clock::now();
  }

  // After each swap: waits out what is left of the frame's period when pacing.
  void AfterSwap() {
    const Clock::time_point now = Clock::now();
    // Watching comes before the pacing test, so the swap that turns pacing on is itself paced.
    if (watching_) Watch(now);
    if (!pacing_) return;
    // The deadline moves on from the previous deadline, not from now, so that late wake-ups do not
    // add up. At 50 Hz, with the last deadline at 100 ms and a swap back at 108, the next is 120
    // and the wait is 12 ms.
    next_ += std::chrono::duration_cast<Clock::duration>(period_);
    if (next_ < now - std::chrono::duration_cast<Clock::duration>(period_)) next_ = now;  // fell behind: no catching up
    if (next_ > now) std::this_thread::sleep_until(next_);
  }

  [[nodiscard]] bool pacing() const { return pacing_; }

 private:
  // Vsync granted: swaps that come back far sooner than the display's period, frame after
  // frame, mean it has no effect here.
  void Watch(Clock::time_point now) {
    // Quick means under half a period, about 8.3 ms at 60 Hz.
    const bool quick = now - lastSwap_ < std::chrono::duration_cast<Clock::duration>(period_ * 0.5);
    lastSwap_ = now;
    // One slow swap starts the count again, so only an unbroken run of kQuickSwapsToPace turns
    // pacing on.
    quickSwaps_ = quick ? quickSwaps_ + 1 : 0;
    if (quickSwaps_ < kQuickSwapsToPace) return;
    watching_ = false;
    pacing_ = true;
    next_ = now;
    Log::Info("render: vsync has no effect here; frames are paced at the display's rate");
  }

  static constexpr int kQuickSwapsToPace = 30;
  std::chrono::duration<double> period_{1.0 / 60};
  Clock::time_point next_{};
  Clock::time_point lastSwap_{};
  int quickSwaps_ = 0;
  bool watching_ = false;
  bool pacing_ = false;
};

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SDL_FingerID primaryFinger = 0;
  bool fingerDown = false;
  FramePacer pacer;

  // The context goes before its window, and video last. The null tests let an Open that failed
  // part way clean up through here too. An Impl is made only after StartVideo succeeded, so the
  // quit matches that start.
  ~Impl() {
    if (context != nullptr) SDL_GL_DeleteContext(context);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {

// SDL counts the starts of a subsystem, so each success must be matched by one SDL_QuitSubSystem.
// A failure needs none; its reason goes to `error` unless that is null.
bool StartVideo(std::string* error) {
  // Touches come as touches only; the primary pointer is fed from them directly.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The same the other way round: a mouse click must not arrive as a finger as well, or one press
  // would be handled twice.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error != nullptr) *error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  return true;
}

// `key` is written only when the result is true. Keycodes follow the keyboard layout, so R and P
// are the keys that type those letters, wherever they sit.
bool MapKey(SDL_Keycode code, Key& key) {
  switch (code) {
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_ESCAPE: key = Key::Escape; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Key::Enter; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_r: key = Key::R; return true;
    case SDLK_p: key = Key::P; return true;
    default: return false;
  }
}

}  // namespace

bool VideoAvailable() {
  if (!StartVideo(nullptr)) return false;
  // With no display SDL falls back to its offscreen driver by itself; that counts only
  // when it was asked for (SDL_VIDEODRIVER=offscreen, as in CI).
  const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool fallback = driver == "offscreen" || driver == "dummy";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // With "offscreen" running, the answer is false if SDL_VIDEODRIVER is unset or empty and true if
  // it names something; a real display driver passes either way.
  return !driver.empty() && (!fallback || (asked != nullptr && asked[0] != '\0'));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowDesc& desc, std::string* error) {
  if (!StartVideo(error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  const bool es = platform::WantsGles();
  // The attributes must be set before the window is created, since SDL chooses the window's pixel
  // format from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // flat shadows
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (desc.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  impl->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, desc.width,
                                  desc.height, flags);
  if (impl->window == nullptr) {
    if (error != nullptr) *error = std::string("no window: ") + SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (impl->context == nullptr) {
    if (error != nullptr) {
      *error = std::string(es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    }
    return nullptr;
  }
  // The swap interval belongs to the current context, so this has to come before the vsync
  // request.
  SDL_GL_MakeCurrent(impl->window, impl->context);
  bool vsyncGranted = false;
  if (desc.vsync) {
    vsyncGranted = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsyncGranted) Log::Info("render: vsync is not available here; frames are paced at the display's rate");
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  SDL_DisplayMode mode{};
  const int displayHz =
      SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(impl->window), &mode) == 0 ? mode.refresh_rate : 0;
  // Where the platform's frames are already paced, the pacer is told that vsync is not wanted and
  // neither watches nor waits.
  impl->pacer.Start(desc.vsync && platform::PacesSwapsItself(), vsyncGranted, displayHz);
  // The constructor is private, so make_unique cannot call it.
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(impl_->window);
  impl_->pacer.AfterSwap();
}

bool Window::pacingFrames() const { return impl_->pacer.pacing(); }

// Sizes are read once, before the events, so a resize handled in this call affects pointer
// positions from the next call on. Nothing here clears closeRequested_, so once false the result
// stays false.
bool Window::PumpEvents(Input& input) {
  int winW = 1, winH = 1;
  SDL_GetWindowSize(impl_->window, &winW, &winH);
  const float drawW = static_cast<float>(drawableWidth()), drawH = static_cast<float>(drawableHeight());
  // Window points (from the top-left) to drawable pixels from the bottom-left.
  auto fromWindow = [&](int x, int y) {
    const float sx = drawW / static_cast<float>(std::max(winW, 1));
    const float sy = drawH / static_cast<float>(std::max(winH, 1));
    // With a 720x1280 window and a 1440x2560 drawable, the point (100, 200) becomes (200, 2160).
    return Vec2{static_cast<float>(x) * sx, drawH - static_cast<float>(y) * sy};
  };
  // SDL gives touches as fractions of the window, so they scale by the drawable size directly: in
  // that drawable (0.5, 0.25) becomes (720, 1920).
  auto fromTouch = [&](float nx, float ny) { return Vec2{nx * drawW, drawH - ny * drawH}; };

  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT: closeRequested_ = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
        if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED) hidden_ = true;
        // Requiring hidden_ keeps the event of the window's first showing from passing as a return
        // from the background.
        if ((e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED) && hidden_) {
          hidden_ = false;
          shownAgain_ = true;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerDown(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) input.PointerUp(fromWindow(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION: input.PointerMove(fromWindow(e.motion.x, e.motion.y)); break;
      case SDL_FINGERDOWN:
        // Further fingers are ignored while the first is down. When it lifts, one still resting on
        // the screen does not take over; the next new touch does.
        if (!impl_->fingerDown) {
          impl_->fingerDown = true;
          impl_->primaryFinger = e.tfinger.fingerId;
          input.PointerDown(fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERMOTION:
        if (impl_->fingerDown && e.tfinger.fingerId == impl_->primaryFinger) {
          input.PointerMove(fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_FINGERUP:
        if (impl_->fingerDown && e.tfinger.fingerId == impl_->primaryFinger) {
          impl_->fingerDown = false;
          input.PointerUp(fromTouch(e.tfinger.x, e.tfinger.y));
        }
        break;
      case SDL_KEYDOWN:
        // Repeats are skipped, so a held key gives a single KeyDown.
        if (Key k; e.key.repeat == 0 && MapKey(e.key.keysym.sym, k)) input.KeyDown(k);
        break;
      case SDL_KEYUP:
        if (Key k; MapKey(e.key.keysym.sym, k)) input.KeyUp(k);
        break;
      default: break;
    }
  }
  return !closeRequested_;
}

}  // namespace qd
