// The screen player sees nothing but pixels: frames made here by hand, with the reticle on
// an enemy or beside him, a crosshair, an advertisement, a still or a moving view; and an
// eye fed views of a made-up sweep, which must time its tap onto the enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/sight_eye.h"
#include "app/sight_view.h"

namespace qd::app {
namespace {

constexpr int kW = 180, kH = 320;  // the player's usual picture: the canvas at a quarter
struct Rgb {
  int r, g, b;
};
constexpr Rgb kFloor{171, 148, 110};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOutline{32, 32, 32};

PixelImage Frame(Rgb fill) {
  PixelImage f;
  f.width = kW;
  f.height = kH;
  f.rgba.resize(static_cast<size_t>(kW * kH) * 4);
  for (size_t i = 0; i < f.rgba.size(); i += 4) {
    f.rgba[i] = static_cast<uint8_t>(fill.r);
    f.rgba[i + 1] = static_cast<uint8_t>(fill.g);
    f.rgba[i + 2] = static_cast<uint8_t>(fill.b);
    f.rgba[i + 3] = 255;
  }
  return f;
}

// A filled rectangle, corners inclusive, rows from the top.
void Fill(PixelImage& f, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::max(0, y0); y <= std::min(kH - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(kW - 1, x1); ++x) {
      uint8_t* p = f.rgba.data() + (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
    }
  }
}

TEST(SightView, TellsTheReticleOnAnEnemyByItsColourOnWhateverLiesBehind) {
  // The reticle turns cyan on an enemy and is white elsewhere; behind it, anything the
  // themes draw: a lit enemy, the floor, the fog, the interface's yellow, a cyan wall.
  struct Case {
    const char* what;
    Rgb reticle, behind;
    bool onEnemy;
  };
  constexpr Rgb kCyan{0x33, 0xe6, 0xff};
  const Case cases[] = {
      {"on a lit leg", kCyan, {200, 151, 48}, true},
      {"on a dark shirt", kCyan, {60, 20, 20}, true},
      {"on a cyan-grey wall", kCyan, {70, 160, 170}, true},
      {"beside him, on a lit leg", kWhite, {200, 151, 48}, false},
      {"on the floor", kWhite, kFloor, false},
      {"on the fog at the horizon", kWhite, {244, 155, 78}, false},
      {"on the heads-up display's yellow", kWhite, {255, 210, 63}, false},
      {"on a white wall", kWhite, {235, 235, 235}, false},
  };
  SightReader reader;
  for (const Case& c : cases) {
    PixelImage f = Frame(kFloor);
    Fill(f, 78, 138, 102, 162, c.behind);
    Fill(f, 87, 147, 93, 153, kOutline);
    Fill(f, 88, 148, 92, 152, c.reticle);
    const SightView v = reader.Read(f);
    EXPECT_TRUE(v.reticle) << c.what;
    EXPECT_NEAR(v.reticleAt.x, 90, 1) << c.what;
    EXPECT_NEAR(v.reticleAt.y, 150, 1) << c.what;
    EXPECT_EQ(v.onEnemy, c.onEnemy) << c.what;
    EXPECT_EQ(v.crosshairs, 0) << c.what;
  }
  // The laser drawn cyan under the aim's warm filter is a line, not the reticle.
  PixelImage laser = Frame(kFloor);
  for (int i = 0; i < 60; ++i) Fill(laser, 100 + i / 2, 200 - i, 101 + i / 2, 200 - i, {0x33, 0xb4, 0x90});
  EXPECT_FALSE(reader.Read(laser).reticle);
}

TEST(SightView, FindsCrosshairsAndLeavesTextAndBoxesAlone) {
  SightReader reader;
  PixelImage f = Frame(kFloor);
  // Two marked parts: 11 px of white in a red frame.
  for (const int x : {50, 120}) {
    Fill(f, x - 7, 195, x + 7, 209, {224, 24, 24});
    Fill(f, x - 5, 197, x + 5, 207, {240, 240, 240});
  }
  // A box of the heads-up display (wide, not square) and a thin white line of text.
  Fill(f, 140, 50, 161, 63, kWhite);
  Fill(f, 20, 280, 150, 281, kWhite);
  const SightView v = reader.Read(f);
  EXPECT_EQ(v.crosshairs, 2);
  EXPECT_FALSE(v.reticle);
  EXPECT_FALSE(v.advert);
}

TEST(SightView, FindsTheAdvertisementsX) {
  SightReader reader;
  PixelImage f = Frame({20, 23, 31});
  Fill(f, 20, 90, 159, 250, {242, 191, 51});  // the poster
  Fill(f, 145, 6, 167, 28, {77, 82, 92});     // the close button's face...
  Fill(f, 154, 15, 158, 19, kWhite);          // ...and its X
  const SightView v = reader.Read(f);
  ASSERT_TRUE(v.advert);
  EXPECT_NEAR(v.advertCloseAt.x, 156, 1.5);
  EXPECT_NEAR(v.advertCloseAt.y, 17, 1.5);
  // The game's own screen is no advertisement, dark corners or not.
  PixelImage game = Frame({20, 23, 31});
  Fill(game, 20, 90, 159, 250, kFloor);
  EXPECT_FALSE(reader.Read(game).advert);
}

TEST(SightView, FindsThePrivacyQuestionsAcceptButtonAndAnswersIt) {
  // The dialog as the game draws it at 180x320: a dark panel, a wide blue button low on it.
  SightReader reader;
  PixelImage f = Frame({10, 11, 14});
  Fill(f, 12, 52, 167, 267, {33, 36, 43});
  Fill(f, 45, 231, 134, 254, {51, 140, 242});
  const SightView v = reader.Read(f);
  ASSERT_TRUE(v.consent);
  EXPECT_NEAR(v.consentAcceptAt.x, 89.5, 1.5);
  EXPECT_NEAR(v.consentAcceptAt.y, 242.5, 1.5);
  SightEye eye(0.25);
  const SightTap tap = eye.See(v, 1, true, -1);
  ASSERT_TRUE(tap.tap);
  EXPECT_EQ(tap.at, v.consentAcceptAt);
  EXPECT_FALSE(eye.See(v, 1.5, true, 1.25).tap) << "tapped again before the dialog could go";
  EXPECT_EQ(eye.consentsAnswered(), 1);
  // Blue in the game (the runner's shirt, a small patch on the floor) is no dialog.
  PixelImage game = Frame(kFloor);
  Fill(game, 80, 200, 100, 240, {51, 140, 242});
  EXPECT_FALSE(reader.Read(game).consent);
}

TEST(SightView, AViewSlidingByIsMotionAFigureMovingInAStillOneIsNot) {
  SightReader reader;
  auto stripes = [](int shift) {
    PixelImage f = Frame(kFloor);
    for (int x = -40; x < kW; x += 12) Fill(f, x + shift, 0, x + shift + 5, kH - 1, {90, 80, 70});
    return f;
  };
  const SightView before = reader.Read(stripes(0));
  const SightView slid = reader.Read(stripes(3));
  PixelImage figure = stripes(0);
  Fill(figure, 82, 122, 89, 146, {200, 40, 35});  // somebody sways in one spot
  const SightView swayed = reader.Read(figure);
  EXPECT_GT(SightReader::Motion(before, slid), 0.3f);
  EXPECT_LT(SightReader::Motion(before, swayed), 0.04f);
  EXPECT_EQ(SightReader::Motion(before, before), 0.0f);
}

// A made-up aim, as views alone: the laser's end swings about the muzzle from -40° to +40°
// and back, evenly, `half` seconds each way; the enemy stands between `litFrom` and `litTo`.
struct MadeUpSweep {
  double start = 0, half = 3;
  float litFrom = 10, litTo = 16;

  [[nodiscard]] float AngleAt(double t) const {
    double p = std::fmod(t - start, 2 * half);
    if (p < 0) p += 2 * half;
    const double s = p <= half ? p : 2 * half - p;
    return static_cast<float>(-40 + 80 * s / half);
  }
  [[nodiscard]] SightView ViewAt(double t) const {
    SightView v;
    v.width = kW;
    v.height = kH;
    const float a = glm::radians(AngleAt(t));
    v.reticle = true;
    v.reticleAt = Vec2{0.57f * kW + 120 * std::sin(a), 0.59f * kH - 120 * std::cos(a)};
    v.onEnemy = AngleAt(t) >= litFrom && AngleAt(t) <= litTo;
    return v;
  }
};

SightView StillView() {
  SightView v;
  v.width = kW;
  v.height = kH;
  return v;
}

// The first two presses of a cycle on made-up views: a tap on the still view, its 0.25 s
// reaction, then a 2-second sweep with the enemy between `litFrom` and `litTo` until the
// eye stops it. `stoppedAt` stays -1 when it never does.
struct StoppedSweep {
  MadeUpSweep sweep;
  double stoppedAt = -1;
};
StoppedSweep StartAndStopASweep(SightEye& eye, const SightView& still, float litFrom, float litTo) {
  double t = 0;
  while (!eye.See(still, t, true, -1).tap) t += 1.0 / 60;
  const double landed = t + 0.25;
  StoppedSweep s{MadeUpSweep{landed, 2, litFrom, litTo}};
  for (t = landed; eye.phase() != SightEye::Phase::Marking; t += 1.0 / 60) {
    (void)eye.See(s.sweep.ViewAt(t), t, true, landed);
    if (t >= landed + 20) {
      ADD_FAILURE() << "never stopped the sweep";
      return s;
    }
  }
  s.stoppedAt = t;
  return s;
}

TEST(SightEye, StartsOnAStillViewAndStopsTheSweepWhileTheLaserIsOnTheEnemy) {
  struct Case {
    const char* what;
    double reactionSec, half;
    float litFrom, litTo;
    bool firstPass;  // tapped on first sight (else timed for the laser's way back)
  };
  const Case cases[] = {
      {"an enemy to the right", 0.25, 3.0, 10, 30, true},
      {"a slower sweep, a narrower enemy", 0.35, 6.0, 2, 8, true},
      // Already on him when the sweep shows: how long he has been lit is not known, so a
      // tap now might land beside him; the sweep is even, the way back is sure.
      {"on him from the sweep's start", 0.25, 3.0, -41, -25, false},
  };
  constexpr double kFrame = 1.0 / 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SightEye eye(c.reactionSec);
    const SightView still = StillView();
    double t = 0, landed = -1, tapAt = -1;
    // The runner runs for a second (the whole picture slides), then stands: nothing of the
    // aim shows until the first tap lands.
    constexpr double kStandsAt = 1.0;
    for (; t < 4 && tapAt < 0; t += kFrame) {
      SightView v = still;
      if (t < kStandsAt) {
        for (size_t i = 0; i < v.grid.size(); ++i) v.grid[i] = Vec3{0.5f + 0.2f * std::sin(static_cast<float>(t * 20 + static_cast<double>(i))), 0.4f, 0.3f};
      }
      if (eye.See(v, t, true, landed).tap) tapAt = t;
    }
    ASSERT_GE(tapAt, kStandsAt + 0.2) << "a first tap while the runner ran, or none";
    ASSERT_LE(tapAt, kStandsAt + 1.0) << "the first tap came late on a still view";
    landed = tapAt + c.reactionSec;
    MadeUpSweep sweep{landed, c.half, c.litFrom, c.litTo};
    double second = -1;
    for (t = landed; t < landed + 6 * c.half && second < 0; t += kFrame) {
      if (eye.See(sweep.ViewAt(t), t, t >= landed + 0.1, landed).tap) second = t;
    }
    ASSERT_GE(second, 0) << "no second tap in three sweeps";
    EXPECT_EQ(eye.phase(), SightEye::Phase::Marking);
    EXPECT_EQ(second + c.reactionSec < landed + c.half, c.firstPass) << "tapped at " << second - landed << " s into the sweep";
    // Where its finger lands, a reaction later: on the enemy, within a frame's swing.
    const float at = sweep.AngleAt(second + c.reactionSec);
    const float swingPerFrame = static_cast<float>(80 / c.half * kFrame);
    EXPECT_GE(at, c.litFrom - swingPerFrame) << "lands at " << at << "°";
    EXPECT_LE(at, c.litTo + swingPerFrame) << "lands at " << at << "°";
  }
}

TEST(SightEye, WithNoCrosshairFiresOnceTheUpAndDownSweepHasComeBackAndNotBefore) {
  // The second tap landed beside him: the laser's end rises up the screen and comes back
  // down with nothing marked. A person then gives up on this cycle (a miss), rather than
  // waiting on; while the laser is still on its way, nobody fires.
  SightEye eye(0.25);
  const SightView still = StillView();
  const StoppedSweep stopped = StartAndStopASweep(eye, still, 0, 20);
  ASSERT_GE(stopped.stoppedAt, 0);
  const MadeUpSweep& sweep = stopped.sweep;
  double t = stopped.stoppedAt;
  const double second = t + 0.25;  // the second tap lands
  SightView view = sweep.ViewAt(t);
  const float restY = view.reticleAt.y;
  constexpr double kUpSec = 4;  // each way
  double fired = -1;
  for (t = second; t < second + 30 && fired < 0; t += 1.0 / 60) {
    const double s = std::clamp(t - second - 0.4, 0.0, 2 * kUpSec);
    const double share = s <= kUpSec ? s / kUpSec : 2 - s / kUpSec;
    view.reticleAt.y = restY - static_cast<float>(60 * share);
    if (eye.See(view, t, true, second).tap) fired = t;
  }
  ASSERT_GE(fired, 0) << "never fired";
  EXPECT_EQ(eye.phase(), SightEye::Phase::Firing);
  EXPECT_GT(fired, second + 0.4 + 2 * kUpSec - 0.5) << "fired before the laser came back";
  EXPECT_LT(fired, second + 0.4 + 2 * kUpSec + 0.3) << "waited on after the sweep came back";
  EXPECT_EQ(eye.firedUnmarked(), 1);
}

TEST(SightEye, FindsItsWayBackWhenATapWentNowhereOrStartedANewAim) {
  // A tap in the victory pose is ignored by the game: nothing of the aim shows after it.
  // The eye must look again rather than wait for a crosshair; and when a late tap started
  // the next aim while it waited for the shots to end, it must time that sweep.
  SightEye eye(0.25);
  const SightView still = StillView();
  const StoppedSweep stopped = StartAndStopASweep(eye, still, 0, 20);
  ASSERT_GE(stopped.stoppedAt, 0);
  const MadeUpSweep& sweep = stopped.sweep;
  double t = stopped.stoppedAt;
  const double second = t + 0.25;
  for (t = second; t < second + 2.0; t += 1.0 / 60) (void)eye.See(still, t, true, second);
  EXPECT_EQ(eye.phase(), SightEye::Phase::Marking) << "gave up on the mark too soon";
  for (; t < second + 3.0; t += 1.0 / 60) (void)eye.See(still, t, true, second);
  EXPECT_EQ(eye.phase(), SightEye::Phase::Watching) << "still waiting for a crosshair with nothing of the aim on the screen";

  // Fire on a crosshair, then the reticle comes back and stays: a new aim.
  while (eye.phase() != SightEye::Phase::Marking) {
    t += 1.0 / 60;
    const SightTap tap = eye.See(eye.phase() == SightEye::Phase::Watching ? still : sweep.ViewAt(t), t, true, t - 0.3);
    (void)tap;
    ASSERT_LT(t, second + 40) << "never aimed again";
  }
  SightView marked = still;
  marked.crosshairs = 1;
  ASSERT_TRUE(eye.See(marked, t, true, t - 0.3).tap);
  t += 0.4;
  (void)eye.See(marked, t, true, t - 0.1);  // the last tap landed: the shots play
  ASSERT_EQ(eye.phase(), SightEye::Phase::Shooting);
  const double back = t;
  const int cycles = eye.cycles();
  for (; t < back + 0.8; t += 1.0 / 60) (void)eye.See(sweep.ViewAt(t), t, true, back);
  EXPECT_EQ(eye.phase(), SightEye::Phase::Shooting) << "took a moment's reticle for a new aim";
  for (; t < back + 1.3; t += 1.0 / 60) (void)eye.See(sweep.ViewAt(t), t, true, back);
  EXPECT_EQ(eye.cycles(), cycles + 1) << "the new aim's sweep is not being timed";
  EXPECT_NE(eye.phase(), SightEye::Phase::Shooting);
}

TEST(SightEye, FiresOnceACrosshairShowsAndClosesAnAdvertisement) {
  SightEye eye(0.25);
  const SightView still = StillView();
  const StoppedSweep stopped = StartAndStopASweep(eye, still, 0, 8);
  ASSERT_GE(stopped.stoppedAt, 0);
  const MadeUpSweep& sweep = stopped.sweep;
  const double t = stopped.stoppedAt;
  SightView marked = sweep.ViewAt(t);
  marked.reticle = false;
  marked.crosshairs = 1;
  EXPECT_TRUE(eye.See(marked, t + 0.3, true, t + 0.25).tap) << "no tap to fire with a crosshair on him";
  EXPECT_EQ(eye.phase(), SightEye::Phase::Firing);

  SightView ad = still;
  ad.advert = true;
  ad.advertCloseAt = Vec2{150, 20};
  SightEye fresh(0.25);
  const SightTap tap = fresh.See(ad, 1, true, -1);
  ASSERT_TRUE(tap.tap);
  EXPECT_EQ(tap.at, (Vec2{150, 20}));
  (void)fresh.See(still, 2, true, 1.3);
  EXPECT_EQ(fresh.advertsClosed(), 1);
}

}  // namespace
}  // namespace qd::app
