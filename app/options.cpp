#include "app/options.h"

#include <charconv>

namespace qd::app {
namespace {

bool ParseInt(const std::string& text, long long minValue, long long maxValue, long long& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && out >= minValue && out <= maxValue;
}

}  // namespace

std::string UsageText() {
  return "usage: quickdraw [options]\n"
         "  (no options)          play in a window; headless autoplay when there is no display\n"
         "  --headless            run without a window or sound device\n"
         "  --autoplay            a bot plays the game through the pointer input\n"
         "  --levels N            with --autoplay: stop after N solved levels\n"
         "  --frames N            stop after N frames\n"
         "  --seed S              seed the random generator (repeatable runs)\n"
         "  --screenshot FILE     render and write the last frame to FILE (PNG)\n"
         "  --size WxH            window size in pixels (default 720x1280)\n"
         "  --scene NAME          scene to open first (default Showroom)\n"
         "  --data-dir DIR        where saves live (default $XDG_DATA_HOME/quickdraw)\n"
         "  --content DIR         where the game content lives (default ./content)\n"
         "  --fast                headless: run frames as fast as possible\n"
         "  --help                show this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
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
    } else if (a == "--fast") {
      o.fastAsPossible = true;
    } else if (a == "--frames") {
      if (!number(1, 100000000, n)) return r;
      o.frames = static_cast<int>(n);
    } else if (a == "--levels") {
      if (!number(1, 100000, n)) return r;
      o.levels = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!number(0, INT64_MAX, n)) return r;
      o.seed = static_cast<uint64_t>(n);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return r;
    } else if (a == "--scene") {
      if (!value(o.scene)) return r;
    } else if (a == "--size") {
      std::string text;
      if (!value(text)) return r;
      size_t x = text.find('x');
      long long w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(text.substr(0, x), 64, 8192, w) ||
          !ParseInt(text.substr(x + 1), 64, 8192, h)) {
        r.error = "option --size needs WIDTHxHEIGHT (64 to 8192 each), not '" + text + "'";
        return r;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  if (o.levels > 0 && !o.autoplay) r.error = "option --levels goes with --autoplay";
  return r;
}

}  // namespace qd::app
