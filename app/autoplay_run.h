#pragma once
// Autoplay runs: the bot plays the loaded scene until it has solved the asked number of
// levels. Prints one line per solved level and a summary to `out`.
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
  double maxLevelSec = 600;   // give up when one level takes longer (real seconds of play)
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

  World& world_;
  AutoplayBot bot_;
  PlayRecord record_;
  AutoplayLimits limits_;
  std::FILE* out_;
  size_t printed_ = 0;
  int frames_ = 0;
  bool gaveUp_ = false;
};

// Headless: fixed 1/60 s frames as fast as the machine runs them.
int RunHeadlessAutoplay(World& world, AutoplaySettings bot, AutoplayLimits limits, std::FILE* out);

}  // namespace qd::app
