#pragma once
// Autoplay runs: the bot plays the loaded scene until it has solved the asked number of
// levels. Prints one line per solved level and a summary to `out`; the same seed prints the
// same lines. How fast the machine ran the play goes to stderr.
#include <cstdio>
#include <string>

#include "app/autoplay_bot.h"
#include "app/play_record.h"

namespace qd {
class World;
}

namespace qd::app {

// The exit status of a run that played on but could not save its progress.
inline constexpr int kExitSavesFailed = 3;

struct AutoplayLimits {
  int levels = 1;             // solved levels to stop after (0: no limit, windowed only)
  int maxFrames = 0;          // give up after this many frames in all (0: no cap)
  // Give up when the level stalls (real seconds of play): no kill for this long since an aim
  // cycle the bot meant to hit, or no kill and no aim cycle at all for this long; or when
  // the runner runs on past the end of the course. A long stretch of cycles missed on
  // purpose is no stall: each of them shows the level taking the miss, the death and the
  // reset as it should.
  double stallSec = 120;
  // Not a limit but what the run tells besides: the deaths in each section of each level and
  // the advertisements shown (for the balance report).
  bool details = false;
};

// The bot, its score sheet and the stopping rules of one run, shared by the headless and
// the windowed loop.
class AutoplaySession {
 public:
  AutoplaySession(World& world, AutoplaySettings bot, AutoplayLimits limits, std::FILE* out);

  // Before every frame: the bot's input.
  void BeforeFrame() { bot_.BeforeFrame(); }
  // After every frame: prints newly solved levels; true when the run is over.
  bool AfterFrame();
  // Prints the summary; 0 when every asked level was solved, 1 when the run gave up,
  // kExitSavesFailed when it solved them but a save failed.
  int Finish(double wallSec);

  [[nodiscard]] const AutoplayBot& bot() const { return bot_; }
  [[nodiscard]] const PlayRecord& record() const { return record_; }

 private:
  [[nodiscard]] std::string DescribePlay() const;
  [[nodiscard]] bool RunnerPastTheCourse() const;
  // Called once a frame: notes kills and the bot's cycles, true once the level stalls.
  bool Stalled();

  World& world_;
  AutoplayBot bot_;
  PlayRecord record_;
  AutoplayLimits limits_;
  std::FILE* out_;
  size_t printed_ = 0;
  int frames_ = 0;
  // What the stall rule last saw: kills and solved levels, the bot's cycles meant to hit
  // and when the first of them since the last kill began, and when the bot last started a
  // cycle (seconds of play; -1: none yet).
  int progressSeen_ = 0;
  int hitCyclesSeen_ = 0;
  double firstHitCycleSec_ = -1;
  int cyclesSeen_ = 0;
  double lastCycleSec_ = 0;
  bool gaveUp_ = false;
  const char* whyGaveUp_ = "";
};

// What every autoplay run prints, the bot's and the screen player's alike.
// The levels solved since `printed` (with `details`, the deaths in their sections too).
void PrintSolvedLevels(const PlayRecord& record, size_t& printed, bool details, std::FILE* out);

struct RunEnd {
  int levels = 1;                   // the levels asked for (0: no limit)
  bool details = false;             // the deaths per section and the advertisements shown
  int frames = 0;                   // frames played in all
  const char* whyGaveUp = nullptr;  // null: the run did not give up
  std::string gaveUpDetail;         // added to the gave-up line (what the scene looked like)
  std::string playerLines;          // the player's own summary lines, each ending in "\n"
  double wallSec = 0;               // real time the run took
};
// The summary: the gave-up line, the levels solved, the player's lines, the advertisements
// shown (with `details`) and failed saves; the machine's speed goes to stderr. 0 when every
// asked level was solved, 1 when the run gave up or fell short, kExitSavesFailed when it
// solved them but a save failed.
int PrintRunSummary(const World& world, const PlayRecord& record, const RunEnd& end, std::FILE* out);

// Headless: fixed 1/60 s frames as fast as the machine runs them.
int RunHeadlessAutoplay(World& world, AutoplaySettings bot, AutoplayLimits limits, std::FILE* out);

}  // namespace qd::app
