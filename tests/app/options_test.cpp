/*
 * Feeds whole argument lists to ParseOptions and checks the ParseResult that comes back, with no
 * window, world or content involved. Accepted lines are judged by the fields of `options`, with an
 * empty `error` as the sign of success. Rejected lines are judged by a fragment of `error`, so the
 * wording around that fragment can change freely. Each call stands alone, and no state passes from
 * one parse to the next.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace qd::app {
namespace {

TEST(Options, ParsesTheDocumentedForms) {
  ParseResult r = ParseOptions({"--headless", "--autoplay", "--levels", "5", "--seed", "7", "--frames", "120",
                                "--screenshot", "out.png", "--size", "360x640", "--data-dir", "d", "--content", "c",
                                "--miss-rate", "0.25", "--reaction-ms", "200", "--jitter-ms", "40"});
  // An assertion, not an expectation: after a rejected line the field checks below would only add
  // noise to the message that explains it.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.levels, 5);
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.frames, 120);
  EXPECT_EQ(r.options.screenshot, "out.png");
  EXPECT_EQ(r.options.width, 360);
  EXPECT_EQ(r.options.height, 640);
  EXPECT_EQ(r.options.dataDir, "d");
  EXPECT_EQ(r.options.contentDir, "c");
  EXPECT_DOUBLE_EQ(r.options.missRate, 0.25);
  EXPECT_EQ(r.options.reactionMs, 200);
  EXPECT_EQ(r.options.jitterMs, 40);
  // Flags absent from the long line stay false, while `sizeGiven` records that --size was there,
  // which the width and height alone could not tell.
  EXPECT_FALSE(r.options.timing);
  EXPECT_FALSE(r.options.bySight);
  EXPECT_TRUE(r.options.sizeGiven);
  EXPECT_TRUE(ParseOptions({"--autoplay", "--by-sight"}).options.bySight);
  EXPECT_FALSE(ParseOptions({"--autoplay", "--by-sight"}).options.sizeGiven);
  EXPECT_TRUE(ParseOptions({"--timing", "--data-dir", "d"}).options.timing);
  // The long line has no --scene-scale, so this pins the default mode.
  EXPECT_EQ(r.options.sceneScaleMode, SceneScaleMode::ByScreen);
  const Options fixed = ParseOptions({"--scene-scale", "0.75"}).options;
  EXPECT_EQ(fixed.sceneScaleMode, SceneScaleMode::Fixed);
  EXPECT_DOUBLE_EQ(fixed.sceneScale, 0.75);
  // 0.6 is the lowest scale accepted: the bound is inclusive, and 0.5 is refused in the table
  // below.
  EXPECT_EQ(ParseOptions({"--scene-scale", "0.6"}).options.sceneScaleMode, SceneScaleMode::Fixed);
  EXPECT_EQ(ParseOptions({"--scene-scale", "auto"}).options.sceneScaleMode, SceneScaleMode::Dynamic);
}

TEST(Options, RejectsBadCommandLinesWithAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string messagePart;
  };
  // Several miss rates are refused for their form, not their value: "0x0.8" is hexadecimal for
  // 0.5, which is in range, and strtod would take it, as it would " 0.5" and "+0.5". "nan" needs
  // its own case because it compares false with both bounds.
  const Case cases[] = {
      {{"--nope"}, "unknown option '--nope'"},
      {{"--frames"}, "needs a value"},
      {{"--frames", "0"}, "whole number from 1"},
      {{"--frames", "12x"}, "not '12x'"},
      {{"--seed", "-1"}, "--seed"},
      {{"--size", "720by1280"}, "WIDTHxHEIGHT"},
      {{"--levels", "2"}, "goes with --autoplay"},
      {{"--autoplay", "--levels", "0"}, "whole number from 1"},
      {{"--autoplay", "--levels", "-3"}, "whole number from 1"},
      {{"--miss-rate", "0.5"}, "goes with --autoplay"},
      {{"--autoplay", "--miss-rate", "1.5"}, "from 0 to 1, not '1.5'"},
      {{"--autoplay", "--miss-rate", "nan"}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate", "-0.1"}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate", "0x0.8"}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate", " 0.5"}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate", "+0.5"}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate", "0.5 "}, "from 0 to 1"},
      {{"--autoplay", "--miss-rate"}, "needs a value"},
      {{"--reaction-ms", "200"}, "goes with --autoplay"},
      {{"--scene-scale", "0.5"}, "'auto' or a number from 0.6 to 1, not '0.5'"},
      {{"--scene-scale", "1.2"}, "from 0.6 to 1"},
      {{"--scene-scale", "Auto"}, "from 0.6 to 1"},
      {{"--scene-scale"}, "needs a value"},
      {{"--jitter-ms", "40"}, "goes with --autoplay"},
      {{"--details"}, "goes with --autoplay"},
      {{"--autoplay", "--timing"}, "--timing does not go with --autoplay"},
      {{"--autoplay", "--reaction-ms", "-5"}, "whole number from 0 to 5000"},
      {{"--autoplay", "--jitter-ms", "fast"}, "not 'fast'"},
      {{"--by-sight"}, "--by-sight goes with --autoplay"},
      {{"--autoplay", "--by-sight", "--miss-rate", "0.2"}, "--miss-rate does not go with --by-sight"},
      {{"--autoplay", "--by-sight", "--screenshot", "a.png"}, "--screenshot does not go with --by-sight"},
      {{"--autoplay", "--by-sight", "--reaction-ms", "9999"}, "whole number from 0 to 5000"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseOptions(c.args);
    // An accepted line fails here too, since no fragment is found in an empty error. The failure
    // text prints `args[0]`, so a case needs at least one argument.
    EXPECT_NE(r.error.find(c.messagePart), std::string::npos) << c.args[0] << " -> " << r.error;
  }
}

}  // namespace
}  // namespace qd::app
