/*
 * Writes start-up milestones to the given stream as times since one shared start point, which
 * NoteProgramStart sets and each printed line measures from. AfterFrame runs once per frame: it
 * counts the frame, reports a scene when its name differs from the last one seen, then looks for a
 * player that takes aim presses. BeforeFrame must have run earlier in the same frame, because the
 * playable line uses the time stored there.
 */
#include "app/start_timing.h"

#include "engine/content/scene_manager.h"
#include "engine/core/world.h"
#include "game/player/PlayerCtrl.h"

namespace qd::app {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point& ProgramStart() {
  static Clock::time_point start = Clock::now();
  return start;
}

double MsSince(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

void NoteProgramStart() { ProgramStart() = Clock::now(); }

void StartTiming::Print(const std::string& what) const {
  std::fprintf(out_, "quickdraw: timing: %s %.1f ms (frame %d, game time %.2f s)\n", what.c_str(),
               MsSince(ProgramStart(), Clock::now()), frame_, static_cast<double>(world_.time().time));
  std::fflush(out_);
}

bool StartTiming::AfterFrame() {
  if (playable_) return true;
  if (++frame_ == 1) Print("first frame");
  if (const std::string& scene = SceneManager::ActiveSceneName(); scene != scene_) {
    scene_ = scene;
    Print("scene '" + scene_ + "' running");
  }
  const PlayerCtrl* player = world_.FindObjectOfType<PlayerCtrl>();
  if (player == nullptr || !player->isActiveAndEnabled() || !player->TakesAimPresses()) return false;
  playable_ = true;
  // The player stood when this frame's aim cycle read the input: it began the playable time.
  const Clock::time_point now = frameBegan_;
  // The steady clock has no calendar date, so the frame's age is taken off the system clock: begun
  // 5 ms ago, it gets the current time minus 5 ms.
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count() -
      MsSince(now, Clock::now());
  std::fprintf(out_, "quickdraw: timing: playable %.1f ms (frame %d, game time %.2f s), wall clock %.3f ms\n",
               MsSince(ProgramStart(), now), frame_, static_cast<double>(world_.time().time), wallMs);
  std::fflush(out_);
  return true;
}

}  // namespace qd::app
