#include "engine/render/scene_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "engine/render/frame.h"

namespace qd {
namespace {

// Runs `windows` judging windows of frames whose time depends on the scale drawn at;
// returns how many windows ended at each scale (tenths).
std::map<int, int> Play(SceneScale& s, int windows, const std::function<float(float)>& frameSec) {
  std::map<int, int> at;
  for (int w = 0; w < windows; ++w) {
    for (int f = 0; f < SceneScale::kWindow; ++f) s.NoteFrame(frameSec(s.scale()));
    ++at[static_cast<int>(std::lround(s.scale() * 10))];
  }
  return at;
}

TEST(SceneScale, FollowsTheFrameTimeBetweenTheSmallestScaleAndFullSize) {
  SceneScale s;
  s.SetDynamic(true);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  // Slow at every size: a step down each window, down to the smallest and no further.
  const float slow = 1.0f / 20;
  Play(s, 1, [&](float) { return slow; });
  EXPECT_FLOAT_EQ(s.scale(), 0.9f);
  Play(s, 10, [&](float) { return slow; });
  EXPECT_FLOAT_EQ(s.scale(), SceneScale::kMinScale);
  // Neither slow nor fast: it stays.
  Play(s, 10, [](float) { return 1.0f / 40; });
  EXPECT_FLOAT_EQ(s.scale(), SceneScale::kMinScale);
  // Fast: back up to full size, a step each window, and no further.
  Play(s, 4, [](float) { return 1.0f / 60; });
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  Play(s, 4, [](float) { return 1.0f / 60; });
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(SceneScale, OneLongFrameStallsAndTimeAwayMoveNothing) {
  SceneScale s;
  s.SetDynamic(true);
  // A level laid in one long frame, a second away in the background, nonsense times: the
  // window's median and the ignored frames keep the scale.
  for (int w = 0; w < 5; ++w) {
    for (int f = 0; f < SceneScale::kWindow; ++f) s.NoteFrame(f == 3 ? 0.2f : 1.0f / 60);
    s.NoteFrame(1.5f);
    s.NoteFrame(0);
    s.NoteFrame(-1);
    s.NoteFrame(std::numeric_limits<float>::quiet_NaN());
  }
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  // A partial window of slow frames decides nothing yet.
  for (int f = 0; f < SceneScale::kWindow - 1; ++f) s.NoteFrame(1.0f / 10);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);
  s.NoteFrame(1.0f / 10);
  EXPECT_FLOAT_EQ(s.scale(), 0.9f);
}

TEST(SceneScale, ARaiseThatTurnsOutSlowWaitsLongerEachTime) {
  // Fast at 0.8, slow at 0.9 and above: without a growing wait the scale would swing
  // between the two every other window.
  SceneScale s;
  s.SetDynamic(true);
  const auto frame = [](float scale) { return scale > 0.85f ? 1.0f / 25 : 1.0f / 55; };
  const std::map<int, int> at = Play(s, 400, frame);
  EXPECT_EQ(at.count(10) + at.count(7) + at.count(6), 0u);
  EXPECT_GT(at.at(8), 360);  // of 400 windows
  EXPECT_LT(at.at(9), 30);
}

TEST(SceneScale, OffOrFixedScalesAreClampedAndFramesChangeNothing) {
  SceneScale s;
  for (int f = 0; f < 10 * SceneScale::kWindow; ++f) s.NoteFrame(1.0f / 5);
  EXPECT_FLOAT_EQ(s.scale(), 1.0f);  // off by default
  struct Case {
    float asked, drawn;
  };
  for (Case c : {Case{0.8f, 0.8f}, Case{0.3f, SceneScale::kMinScale}, Case{2.0f, 1.0f},
                 Case{-1.0f, SceneScale::kMinScale}, Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
    s.SetScale(c.asked);
    for (int f = 0; f < 4 * SceneScale::kWindow; ++f) s.NoteFrame(1.0f / 5);
    EXPECT_FLOAT_EQ(s.scale(), c.drawn) << c.asked;
  }
}

TEST(SceneScale, TheScaledViewIsDrawnApartOnlyWhenItIsSmallerThanTheScreen) {
  FrameData f;
  f.width = 1170;
  f.height = 2532;
  f.hasCamera = true;
  f.post = true;
  f.vignetteIntensity = 0.5f;
  f.vignetteColor = Color{0.2f, 0, 0, 1};
  f.colorFilter = Color{1, 0.9f, 0.8f, 1};
  EXPECT_EQ(ScaledSceneSize(1170, 0.6f), 702);
  EXPECT_EQ(ScaledSceneSize(2532, 1.0f), 2532);
  EXPECT_EQ(ScaledSceneSize(1, 0.6f), 1);
  EXPECT_FALSE(SceneDrawnScaled(f));
  EXPECT_EQ(CountDrawCalls(f).drawCalls, 2);  // the filter, then the vignette
  f.sceneScale = 0.6f;
  EXPECT_TRUE(SceneDrawnScaled(f));
  EXPECT_EQ(CountDrawCalls(f).drawCalls, 1);  // the stretch does both
  f.hasCamera = false;                        // nothing 3D: the interface alone, on the screen
  EXPECT_FALSE(SceneDrawnScaled(f));
  f.hasCamera = true;
  f.width = f.height = 1;  // too small to lose a pixel
  EXPECT_FALSE(SceneDrawnScaled(f));
}

}  // namespace
}  // namespace qd
