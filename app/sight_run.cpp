/*
 * Plays the game through a window of its own, looping until enough levels are solved, a limit is
 * hit, a scene load fails, the game quits or the window closes. The order within a frame matters:
 * a due press or lift enters the event queue, the pump and the tick take it in, the new picture is
 * read back and judged, and the buffers are swapped last. A decision therefore reaches the game on
 * the next frame at the earliest. The play record decides when to stop and feeds the summary,
 * while the eye gets only views, times and the hand's state.
 */
#include "app/sight_run.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/autoplay_run.h"
#include "app/play_record.h"
#include "app/sight_eye.h"
#include "app/sight_hand.h"
#include "app/sight_view.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screenshot.h"

namespace qd::app {

namespace {

constexpr float kFrameSec = 1.0f / 60.0f;

// A left-button press or lift at a point of the drawn frame, queued as the mouse would.
void PushPointer(bool down, Vec2 atPixels, float toWindowX, float toWindowY) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<int>(atPixels.x * toWindowX);
  e.button.y = static_cast<int>(atPixels.y * toWindowY);
  SDL_PushEvent(&e);
}

}  // namespace

int RunSightAutoplay(World& world, const SightRunSettings& settings, std::FILE* out) {
  WindowDesc desc;
  desc.title = "Quickdraw (screen player)";
  desc.width = settings.width;
  desc.height = settings.height;
  desc.highDpi = false;
  desc.resizable = false;
  desc.vsync = settings.shown;  // watched: at the display's rate; else as fast as it draws
  std::string error;
  std::unique_ptr<Window> window = Window::Open(desc, &error);
  if (window != nullptr) window->MakeCurrent();
  std::unique_ptr<RenderBackend> backend = window != nullptr ? CreateGlBackend(&error) : nullptr;
  // Catches both failures: without a window no backend is created, so the pointer is null either
  // way.
  if (backend == nullptr) {
    Log::Error("quickdraw: the screen player needs a drawn picture, and no window could be opened: " + error);
    return 1;
  }
  RenderSystem& render = RenderSystem::Of(world);
  render.SetBackend(std::move(backend));
  const int drawW = window->drawableWidth(), drawH = window->drawableHeight();
  render.SetScreenSize(drawW, drawH);
  // Taps are found in drawn pixels but mouse events carry window coordinates. If a 180 wide window
  // had a 360 wide drawable, the factor would be 0.5 and a tap at pixel 300 would go out at 150.
  const float toWindowX = static_cast<float>(settings.width) / static_cast<float>(std::max(drawW, 1));
  const float toWindowY = static_cast<float>(settings.height) / static_cast<float>(std::max(drawH, 1));

  PlayRecord record(world);
  SightReader reader;
  SightEye eye(settings.reactionMs / 1000);
  SightHand hand(settings.reactionMs, settings.jitterMs, settings.seed ^ 0x5bd1e995u);
  PixelImage frame;
  // QD_SIGHT_TRACE: a line per frame on stderr of what the eye made of it.
  const bool trace = std::getenv("QD_SIGHT_TRACE") != nullptr;
  size_t printed = 0;
  int frames = 0;
  // Set only by the frame cap and the stall limit; it stays null when the levels are solved, the
  // window is closed, the game quits or a load fails.
  const char* gaveUp = nullptr;
  int status = 0;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // The finger: at most one press or lift reaches the window's queue per frame.
    bool down = false;
    Vec2 at{0, 0};
    // The lift is due 0.08 s after the press, 4.8 frames at 1/60 s, so it goes out about five
    // frames later.
    if (hand.Next(world.time().unscaledTime, down, at)) PushPointer(down, at, toWindowX, toWindowY);
    if (!window->PumpEvents(world.input())) break;  // closed by whoever watched
    world.Tick(kFrameSec);
    ++frames;
    if (!SceneManager::lastLoadResult().ok) {
      status = 2;
      break;
    }
    // The eye: the picture just drawn, before it is shown.
    if (render.backend().ReadPixels(frame)) {
      const double now = world.time().unscaledTime;
      const SightView view = reader.Read(frame);
      const SightTap tap = eye.See(view, now, hand.free(), hand.lastLandedSec());
      if (trace) {
        std::fprintf(stderr, "sight %d %.3f phase %d reticle %d at %.0f,%.0f lit %d crosshairs %d advert %d turns %d spans %d motion %.3f\n",
                     frames, now, static_cast<int>(eye.phase()), view.reticle, static_cast<double>(view.reticleAt.x),
                     static_cast<double>(view.reticleAt.y), view.onEnemy, view.crosshairs, view.advert, eye.turnsSeen(),
                     eye.litSpansSeen(), static_cast<double>(eye.motion()));
      }
      if (tap.tap) {
        hand.Tap(tap.at, now);
        if (!settings.shotsDir.empty()) {
          char name[64];
          // Zero-padded, so the files sort in the order of play.
          std::snprintf(name, sizeof name, "/%06d.png", frames);
          WritePng(settings.shotsDir + name, frame);
          std::fprintf(stderr, "screen player: frame %d (%.2f s): %s\n", frames, now, eye.lastReason());
        }
      }
    }
    // Runs before the stop checks, so the level that ends the run still gets its line.
    PrintSolvedLevels(record, printed, settings.details, out);
    window->SwapBuffers();
    if (settings.levels > 0 && static_cast<int>(record.solved().size()) >= settings.levels) break;
    if (world.quitRequested()) break;
    if (settings.maxFrames > 0 && frames >= settings.maxFrames) {
      gaveUp = "the frames ran out";
      break;
    }
    if (settings.stallSec > 0 && record.secondsSinceProgress() > settings.stallSec) {
      gaveUp = "no enemy went down for too long";
      break;
    }
  }
  render.SetBackend(nullptr);  // the GL objects go while their context still exists
  const double wallSec = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  RunEnd end;
  end.levels = settings.levels;
  end.details = settings.details;
  end.frames = frames;
  end.whyGaveUp = gaveUp;
  char lines[200];
  std::snprintf(lines, sizeof lines,
                "autoplay: %d aim cycles, 0 missed on purpose, %d fired with nothing marked\n"
                "autoplay: by sight, %d advertisement%s closed\n",
                eye.cycles(), eye.firedUnmarked(), eye.advertsClosed(), eye.advertsClosed() == 1 ? "" : "s");
  end.playerLines = lines;
  end.wallSec = wallSec;
  const int result = PrintRunSummary(world, record, end, out);
  // A failed scene load (2) takes precedence over whatever the summary returns.
  return status != 0 ? status : result;
}

}  // namespace qd::app
