/*
 * Drives one autoplay run and decides when and why it ends. Each frame passes through the bot's
 * input, the world's tick and then AfterFrame, which prints newly solved levels and tests the
 * stopping rules. When AfterFrame returns true, the loop calls Finish, which packs the reason, the
 * bot's counts and the wall time into a RunEnd. PrintRunSummary turns that into text and into the
 * number that ends up as the exit status.
 */
#include "app/autoplay_run.h"

#include <chrono>
#include <string>

#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/services/ads.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/player/PlayerCtrl.h"

namespace qd::app {

namespace {

// Frames 30, 60, 90 and so on make the check, every half second of play at 1/60 s a frame, which
// spares the frames between its two object searches.
constexpr int kRunawayCheckEvery = 30;  // frames
constexpr float kPastTheEndZ = 30;      // how far past the last section a runner has run away

}  // namespace

// The world is kept by reference and the stream as a plain pointer, so both must outlive the
// session; the session does not close the stream.
AutoplaySession::AutoplaySession(World& world, AutoplaySettings bot, AutoplayLimits limits, std::FILE* out)
    : world_(world), bot_(world, bot), record_(world), limits_(limits), out_(out) {}

// `printed` is the caller's place in the solved list: with 2 printed and 3 solved, only index 2 is
// written and `printed` becomes 3. That is why it can be called every frame without repeating a
// level.
void PrintSolvedLevels(const PlayRecord& record, size_t& printed, bool details, std::FILE* out) {
  for (const auto& solved = record.solved(); printed < solved.size(); ++printed) {
    std::fprintf(out, "%s\n", PlayRecord::LevelLine(solved[printed]).c_str());
    if (details) std::fputs(PlayRecord::SectionDeathLines(solved[printed]).c_str(), out);
    std::fflush(out);
  }
}

int PrintRunSummary(const World& world, const PlayRecord& record, const RunEnd& end, std::FILE* out) {
  const auto& solved = record.solved();
  const bool gaveUp = end.whyGaveUp != nullptr;
  // PrintSolvedLevels writes solved levels only, so the deaths in the level given up on are
  // written here, before the line that names it.
  if (gaveUp && end.details) std::fputs(PlayRecord::SectionDeathLines(record.current()).c_str(), out);
  if (gaveUp) {
    std::fprintf(out, "autoplay: gave up on level %d after %.1f s of play (%d frames in all), %s%s\n",
                 record.current().level, record.currentSeconds(), end.frames, end.whyGaveUp, end.gaveUpDetail.c_str());
  }
  int score = 0;
  for (const LevelRecord& r : solved) score += r.score;
  const double played = world.time().unscaledTime;
  // With 5 levels asked for the line reads "3 of 5 levels solved"; with no limit it reads "3
  // levels solved".
  const std::string asked = end.levels > 0 ? " of " + std::to_string(end.levels) : std::string();
  std::fprintf(out, "autoplay: %zu%s levels solved, score %d, kills %d, deaths %d, %.1f s of play\n", solved.size(),
               asked.c_str(), score, record.totalKills(), record.totalDeaths(), played);
  // The machine's speed differs from run to run: kept apart, so that result lines compare.
  std::fprintf(stderr, "autoplay: %.1f s of play in %.2f s (%.0fx real time)\n", played, end.wallSec,
               end.wallSec > 0 ? played / end.wallSec : 0.0);
  std::fputs(end.playerLines.c_str(), out);
  if (end.details) {
    const AdService* ads = Ads::TryGet();
    std::fprintf(out, "autoplay: %d advertisements shown\n", ads != nullptr ? ads->interstitialsShown() : 0);
  }
  // Read from the store at the end, so it covers the saves that failed up to this point.
  const int failedSaves = Prefs::Store().failedSaves();
  if (failedSaves > 0) {
    std::fprintf(out, "autoplay: %d save%s failed; the progress of this run was not kept\n", failedSaves,
                 failedSaves == 1 ? "" : "s");
  }
  std::fflush(out);
  const bool allSolved = end.levels <= 0 || static_cast<int>(solved.size()) >= end.levels;
  // Falling short outranks a failed save: 2 of 3 levels solved with a failed save gives 1, and
  // kExitSavesFailed is left for runs that solved what was asked.
  if (gaveUp || !allSolved) return 1;
  return failedSaves > 0 ? kExitSavesFailed : 0;
}

// The order matters. Printing comes first, so a level solved in the last frame still gets its
// line, and the success test precedes the give-up rules, so solving the last level on the very
// frame that reaches the cap is a success. Stalled keeps its notes as it runs, so it must be
// reached on every frame that does not already end the run.
bool AutoplaySession::AfterFrame() {
  ++frames_;
  PrintSolvedLevels(record_, printed_, limits_.details, out_);
  if (limits_.levels > 0 && static_cast<int>(record_.solved().size()) >= limits_.levels) return true;
  if (limits_.maxFrames > 0 && frames_ >= limits_.maxFrames) {
    whyGaveUp_ = "the frames ran out";
  } else if (Stalled()) {
    whyGaveUp_ = "no enemy went down for too long";
  } else if (frames_ % kRunawayCheckEvery == 0 && RunnerPastTheCourse()) {
    whyGaveUp_ = "the runner ran past the end of the course";
  } else {
    return false;
  }
  gaveUp_ = true;
  return true;
}

bool AutoplaySession::Stalled() {
  const double now = record_.playSeconds();
  const int progress = record_.totalKills() + static_cast<int>(record_.solved().size());
  // Counts only the cycles meant to hit: 10 started with 3 planned misses gives 7.
  const int hitCycles = bot_.cyclesStarted() - bot_.missesPlanned();
  // A kill or a solved level clears the clock. Cycles counted so far are marked as seen, so the
  // clock starts again only with the next cycle meant to hit.
  if (progress != progressSeen_) {
    progressSeen_ = progress;
    hitCyclesSeen_ = hitCycles;
    firstHitCycleSec_ = -1;
  }
  if (hitCycles != hitCyclesSeen_) {
    hitCyclesSeen_ = hitCycles;
    // Only the first such cycle sets the time; later ones must not push it on. With cycles at 50 s
    // and 90 s, no kill and a limit of 120, the run stalls once play passes 170 s.
    if (firstHitCycleSec_ < 0) firstHitCycleSec_ = now;
  }
  // Planned misses count here too, so a bot that keeps missing on purpose keeps renewing this time
  // and does not trip the second rule below.
  if (bot_.cyclesStarted() != cyclesSeen_) {
    cyclesSeen_ = bot_.cyclesStarted();
    lastCycleSec_ = now;
  }
  // Zero or less switches the stall rule off; the notes above are kept up to date regardless.
  if (limits_.stallSec <= 0) return false;
  const bool hitsGoNowhere = firstHitCycleSec_ >= 0 && now - firstHitCycleSec_ > limits_.stallSec;
  const bool nothingToAimAt = record_.secondsSinceProgress() > limits_.stallSec && now - lastCycleSec_ > limits_.stallSec;
  return hitsGoNowhere || nothingToAimAt;
}

// Answers false whenever something needed for the comparison is absent, and also for a runner that
// stands still, however far along it is.
bool AutoplaySession::RunnerPastTheCourse() const {
  const PlayerCtrl* player = world_.FindObjectOfType<PlayerCtrl>();
  const GameMgr* mgr = world_.FindObjectOfType<GameMgr>();
  const Transform* root = mgr != nullptr ? mgr->CurrentLevelData.rootSection.Get() : nullptr;
  if (player == nullptr || root == nullptr || root->childCount() == 0 || player->moveSpeed <= 0) return false;
  // The last child stands for the end of the course, so this relies on the sections being ordered
  // along z. With that section at z 200, the runner has to be beyond 230.
  const Transform& last = root->GetChild(root->childCount() - 1);
  return !last.gameObject().isDestroyed() && player->transform().position().z > last.position().z + kPastTheEndZ;
}

std::string AutoplaySession::DescribePlay() const {
  // What a stuck run looked like at the end, for whoever reads the log.
  std::string text;
  const PlayerCtrl* player = world_.FindObjectOfType<PlayerCtrl>();
  if (player == nullptr) return "no player in the scene";
  char line[200];
  const Vec3 at = player->transform().position();
  // Being down is tested first, so a dead runner whose speed is still above zero is not reported
  // as running.
  std::snprintf(line, sizeof line, "the runner was %s at z %.1f", player->isDead() ? "down" : player->moveSpeed > 0 ? "running" : "standing",
                static_cast<double>(at.z));
  text = line;
  if (const SectionData* section = GameMgr::CurrentSectionData.Get()) {
    std::snprintf(line, sizeof line, ", last stop in section %d (z %.1f) with %d enemies to go", section->SectionNumber,
                  static_cast<double>(section->transform().position().z), section->NumOfEnemies);
    text += line;
  }
  if (const GameMgr* mgr = world_.FindObjectOfType<GameMgr>()) {
    text += ", " + std::to_string(mgr->CurrentLevelData.numOfEnemiesLevel) + " in the level";
  }
  return text;
}

int AutoplaySession::Finish(double wallSec) {
  RunEnd end;
  end.levels = limits_.levels;
  end.details = limits_.details;
  end.frames = frames_;
  // A null whyGaveUp is how the summary knows the run did not give up. The member starts as an
  // empty string, not null, so copying it without this test would make every run look given up.
  if (gaveUp_) {
    end.whyGaveUp = whyGaveUp_;
    end.gaveUpDetail = "; " + DescribePlay();
  }
  char cycles[160];
  std::snprintf(cycles, sizeof cycles, "autoplay: %d aim cycles, %d missed on purpose, %d fired with nothing marked\n",
                bot_.cyclesStarted(), bot_.missesPlanned(), bot_.firedUnmarked());
  end.playerLines = cycles;
  end.wallSec = wallSec;
  return PrintRunSummary(world_, record_, end, out_);
}

int RunHeadlessAutoplay(World& world, AutoplaySettings bot, AutoplayLimits limits, std::FILE* out) {
  constexpr float kFrameSec = 1.0f / 60.0f;
  AutoplaySession session(world, bot, limits, out);
  RenderSystem::Of(world).SetDrawing(false);  // nobody watches
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    session.BeforeFrame();
    world.Tick(kFrameSec);
    // Leaves before AfterFrame and without a summary. The 2 stays distinct from the 0, 1 and 3
    // that Finish can return.
    if (!SceneManager::lastLoadResult().ok) return 2;  // its problems were logged
    if (session.AfterFrame()) break;
  }
  return session.Finish(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace qd::app
