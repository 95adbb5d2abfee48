/*
 * Turns the command line into an Options value or a single error text, and holds the help text.
 * ParseOptions walks the arguments once; its helpers share the loop's index, so reading a value
 * also moves the walk past it. A bad value or an unknown option ends the walk at once. Rules about
 * which options go together are tested after the walk, so the order on the command line does not
 * matter. Callers must look at the error first, since the options may be half filled when it is
 * set.
 */
#include "app/options.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "engine/render/scene_scale.h"

namespace qd::app {
namespace {

// The whole text has to be the number: "12x" leaves characters over, and an empty or overflowing
// text sets the error code. The range is tested after parsing, so `out` may hold a refused number
// when this returns false.
bool ParseInt(const std::string& text, long long minValue, long long maxValue, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && out >= minValue && out <= maxValue;
}

// A plain decimal number (as from_chars would take it; the web build's library has no
// from_chars for floating point): digits, point, exponent, no sign in front, no spaces.
bool ParseFraction(const std::string& text, double& out) {
  // strtod alone would also take leading spaces, "inf", "nan" and hexadecimal. The signs are in
  // the set for exponents such as "5e-1".
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos || text[0] == '+') {
    return false;
  }
  char* end = nullptr;
  // strtod reports overflow through errno and does not clear it on success, so an old error would
  // otherwise look like a new one.
  errno = 0;
  out = std::strtod(text.c_str(), &end);
  // The end test refuses texts that are only partly a number: "0.5.1" stops at the second point.
  return errno == 0 && end == text.c_str() + text.size() && out >= 0 && out <= 1;
}

}  // namespace

// The numbers in this text are typed by hand, such as the 2 minutes that match stallSec = 120 and
// the default of 1 headless level. Change them together with the code they describe.
std::string UsageText() {
  return "usage: quickdraw [options]\n"
         "  (no options)          play in a window; headless when there is no display\n"
         "  --headless            run without a window or sound device, as fast as it goes\n"
         "  --autoplay            a bot plays the game through the pointer input; opens\n"
         "                        SampleScene and keeps no progress unless --data-dir is given\n"
         "  --levels N            with --autoplay: stop after N solved levels (headless\n"
         "                        default 1; in a window: until closed); exit status 0 when\n"
         "                        all were solved, 1 when the bot gave up (no enemy down for\n"
         "                        2 minutes of play after a cycle meant to hit, or --frames\n"
         "                        reached first), 3 when they were solved but a save failed\n"
         "  --by-sight            with --autoplay: the screen player plays instead, deciding only\n"
         "                        from the drawn frames (read back from the window; offscreen\n"
         "                        with --headless or no display), at fixed 1/60 s steps of\n"
         "                        play; --size sets its picture (default 180x320)\n"
         "  --miss-rate P         with --autoplay: the bot misses on purpose in a share P\n"
         "                        (0 to 1) of its aim cycles (default 0)\n"
         "  --reaction-ms N       with --autoplay: the bot reacts as a person would, acting\n"
         "                        on the scene as it was N ms before (default 0)\n"
         "  --jitter-ms N         with --autoplay: each of its presses lands a random few ms\n"
         "                        early or late, spread by N ms (default 0)\n"
         "  --details             with --autoplay: also print the deaths in each section of\n"
         "                        each level (\"level L section S: deaths N\") and the\n"
         "                        advertisements shown\n"
         "  --frames N            stop after N frames\n"
         "  --timing              print how long the start takes (first frame, each scene,\n"
         "                        the first frame that takes an aim press) and stop there\n"
         "  --seed S              seed the random generator (repeatable runs)\n"
         "  --screenshot FILE     render and write the last frame to FILE (PNG)\n"
         "  --size WxH            window size in pixels (default 720x1280)\n"
         "  --scene-scale S       draw the 3D view at S (0.6 to 1) of the window's width and\n"
         "                        height and stretch it, the interface at full size; 'auto':\n"
         "                        chosen from the frame time (default: so only where the\n"
         "                        screen is denser than the page's layout, in a browser)\n"
         "  --scene NAME          scene to open first (default Loading; SampleScene with --autoplay)\n"
         "  --data-dir DIR        where saves live (default $XDG_DATA_HOME/quickdraw)\n"
         "  --content DIR         where the game content lives (default ./content)\n"
         "  --haptics-log FILE    write every haptic the game plays to FILE, one line each\n"
         "                        (\"selection\", \"success\", ...), in place of the device\n"
         "  --help                show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    // Bound to the option's own name before a helper moves the index on, so error messages name
    // the option and not its value.
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      // An empty string in Options means "not given" to the code that reads it, so an empty value
      // would be silently ignored if it were let through.
      if (out.empty()) {
        r.error = "option " + a + " needs a value, not an empty one";
        return false;
      }
      return true;
    };
    // The limits each caller passes also keep the later casts to int from losing anything; the
    // largest used with such a cast is 100000000.
    auto number = [&](long long minValue, long long maxValue, long long& out) -> bool {
      std::string text;
      if (!value(text)) return false;
      if (!ParseInt(text, minValue, maxValue, out)) {
        r.error = "option " + a + " needs a whole number from " + std::to_string(minValue) + " to " +
                  std::to_string(maxValue) + ", not '" + text + "'";
        return false;
      }
      return true;
    };
    long long n = 0;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--by-sight") {
      o.bySight = true;
    } else if (a == "--timing") {
      o.timing = true;
    } else if (a == "--miss-rate") {
      std::string text;
      if (!value(text)) return r;
      if (!ParseFraction(text, o.missRate)) {
        r.error = "option --miss-rate needs a number from 0 to 1, not '" + text + "'";
        return r;
      }
    } else if (a == "--scene-scale") {
      std::string text;
      if (!value(text)) return r;
      if (text == "auto") {
        o.sceneScaleMode = SceneScaleMode::Dynamic;
      } else if (double s = 0; ParseFraction(text, s) && s >= static_cast<double>(SceneScale::kMinScale) - 1e-6) {
        // The test above accepts values down to 1e-6 below the minimum. A float 0.6 widened to
        // double is about 0.60000002, so a typed 0.6 would otherwise fall just short.
        o.sceneScaleMode = SceneScaleMode::Fixed;
        o.sceneScale = s;
      } else {
        r.error = "option --scene-scale needs 'auto' or a number from 0.6 to 1, not '" + text + "'";
        return r;
      }
    } else if (a == "--reaction-ms") {
      if (!number(0, 5000, n)) return r;
      o.reactionMs = static_cast<int>(n);
    } else if (a == "--jitter-ms") {
      if (!number(0, 1000, n)) return r;
      o.jitterMs = static_cast<int>(n);
    } else if (a == "--details") {
      o.details = true;
    } else if (a == "--frames") {
      // Starts at 1 because 0 in Options stands for "not given": a plain headless run then takes
      // 600 frames, and an autoplay run has no cap.
      if (!number(1, 100000000, n)) return r;
      o.frames = static_cast<int>(n);
    } else if (a == "--levels") {
      if (!number(1, 100000, n)) return r;
      o.levels = static_cast<int>(n);
    } else if (a == "--seed") {
      // Parsed through a signed type, hence the upper limit. 0 is a real seed here, distinct from
      // giving none, which the bot's settings replace with 1.
      if (!number(0, INT64_MAX, n)) return r;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return r;
    } else if (a == "--haptics-log") {
      if (!value(o.hapticsLog)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--size") {
      std::string text;
      if (!value(text)) return r;
      // Splits at the first 'x', so "720x1280" gives 720 and 1280. A second 'x' stays in the
      // height text and makes ParseInt refuse it.
      size_t x = text.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(text.substr(0, x), 64, 8192, w) ||
          !ParseInt(text.substr(x + 1), 64, 8192, h)) {
        r.error = "option --size needs WIDTHxHEIGHT (64 to 8192 each), not '" + text + "'";
        return r;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
      // Lets the screen player tell a typed size from the window's default; without it, its own
      // smaller picture size would be overridden on every run.
      o.sizeGiven = true;
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // These tests do not return early, so the last broken rule supplies the message: "--levels 3
  // --by-sight" without --autoplay reports --by-sight. The numeric ones look at values, so
  // "--miss-rate 0" passes without --autoplay, being the same as the default.
  if (o.levels > 0 && !o.autoplay) r.error = "option --levels goes with --autoplay";
  if (o.missRate > 0 && !o.autoplay) r.error = "option --miss-rate goes with --autoplay";
  if (o.reactionMs > 0 && !o.autoplay) r.error = "option --reaction-ms goes with --autoplay";
  if (o.jitterMs > 0 && !o.autoplay) r.error = "option --jitter-ms goes with --autoplay";
  if (o.bySight && !o.autoplay) r.error = "option --by-sight goes with --autoplay";
  if (o.bySight && o.missRate > 0) r.error = "option --miss-rate does not go with --by-sight (the screen player means every shot)";
  if (o.bySight && !o.screenshot.empty()) r.error = "option --screenshot does not go with --by-sight";
  if (o.details && !o.autoplay) r.error = "option --details goes with --autoplay";
  if (o.timing && o.autoplay) r.error = "option --timing does not go with --autoplay (the bot's own presses)";
  return r;
}

}  // namespace qd::app
