#pragma once
// The command line of the quickdraw program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qd::app {

// How large the 3D view is drawn in a window (the interface is always drawn at full size).
enum class SceneScaleMode {
  ByScreen,  // chosen by frame time where the screen is denser than the page's layout
             // (a phone's browser); full size elsewhere
  Dynamic,   // chosen by frame time, from full size down to 0.6 of the screen
  Fixed,     // at `sceneScale`
};

struct Options {
  bool help = false;
  bool headless = false;        // no window, no sound device
  bool autoplay = false;        // a bot plays through the input state
  bool bySight = false;         // autoplay: the screen player, deciding from the drawn frames alone
  bool timing = false;          // print how long the start took; stop once the game takes aim presses
  int frames = 0;               // stop after this many frames (0: no limit)
  int levels = 0;               // autoplay: stop after this many solved levels (0: default)
  double missRate = 0;          // autoplay: share of aim cycles the bot misses on purpose
  int reactionMs = 0;           // autoplay: the bot's presses reach the game this much later
  int jitterMs = 0;             // autoplay: the spread of that delay
  bool details = false;         // autoplay: also print deaths per section and advertisements shown
  std::optional<uint64_t> seed; // the shared random generator's seed
  std::string screenshot;       // write the last frame to this PNG
  std::string dataDir;          // saves; default $XDG_DATA_HOME/quickdraw
  std::string contentDir;       // game content; default ./content
  std::string scene;            // first scene to open
  std::string hapticsLog;       // record every haptic here, one line each, instead of the device
  int width = 720, height = 1280;
  bool sizeGiven = false;       // --size was on the command line
  SceneScaleMode sceneScaleMode = SceneScaleMode::ByScreen;
  double sceneScale = 1;        // Fixed: the share of the screen's width and height
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was fine
};

[[nodiscard]] ParseResult ParseOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string UsageText();

}  // namespace qd::app
