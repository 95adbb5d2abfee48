/*
 * Checks two colour fades: the scene's fog towards a theme colour, and a gradient background
 * towards white over black. The theme colour comes from a static function pointer that the fixture
 * sets and clears. Tests start a fade, tick in frames that divide its length evenly, and compare
 * the colours with straight-line interpolation.
 */
#include "game/effects/ChangeColor.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/gradient_background.h"
#include "engine/render/render_system.h"

namespace qd {
namespace {

constexpr Color kStartFog{0.5f, 0.5f, 0.5f, 1};
Color themeFog{0.25f, 0.75f, 1.0f, 1};
Color ThemeFog() { return themeFog; }

class ChangeColorTest : public ::testing::Test {
 protected:
  // The pointer is static and would outlive the test, so the destructor clears it again.
  ChangeColorTest() {
    ChangeColor::themeFogColor = &ThemeFog;
    fog() = kStartFog;
  }
  ~ChangeColorTest() override { ChangeColor::themeFogColor = nullptr; }
  // Returns a reference into the world's render settings, so tests can both reset the fog and read
  // it through this.
  Color& fog() { return RenderSystem::Of(world).settings().fogColor; }
  void Ticks(int n, float realSec) {
    for (int i = 0; i < n; ++i) world.Tick(realSec);
  }

  World world;
  // Initialised from `world`, which therefore has to be declared first.
  ChangeColor& changer = world.CreateObject("Colors").AddComponent<ChangeColor>();
};

TEST_F(ChangeColorTest, FogFadesInAStraightLineToTheThemeColourInScaledTime) {
  struct Case {
    float timeScale;
    int frames;  // of 1/4 s real time for a 2 s fade
  };
  for (const Case& c : {Case{1.0f, 8}, Case{0.5f, 16}}) {
    SCOPED_TRACE(c.timeScale);
    world.time().timeScale = c.timeScale;
    world.Tick(0.0f);  // the first step runs at the call, with the last frame's delta: make it 0
    fog() = kStartFog;
    ASSERT_EQ(ChangeColor::Instance(), &changer);
    ChangeColor::Instance()->DoChangeFog(2.0f);
    EXPECT_EQ(changer.FogColor, themeFog);
    // Half the frames cover 1 s of scaled time: 4 x 0.25 at full speed, 8 x 0.125 at half speed.
    // Red is then midway between 0.5 and 0.25, which is 0.375.
    Ticks(c.frames / 2, 0.25f);
    EXPECT_NEAR(fog().r, 0.375f, 1e-5f);
    EXPECT_NEAR(fog().g, 0.625f, 1e-5f);
    EXPECT_NEAR(fog().b, 0.75f, 1e-5f);
    Ticks(c.frames / 2 - 1, 0.25f);
    // One frame before the end the fog must still differ; the last frame has to land on the theme
    // colour exactly, not just nearly.
    EXPECT_NE(fog(), themeFog);
    Ticks(1, 0.25f);
    EXPECT_EQ(fog(), themeFog);
  }
}

TEST_F(ChangeColorTest, FogFadeOfNoTimeTakesTheThemeButLeavesTheFog) {
  changer.DoChangeFog(0.0f);
  EXPECT_EQ(changer.FogColor, themeFog);
  Ticks(3, 0.25f);
  EXPECT_EQ(fog(), kStartFog);
}

TEST_F(ChangeColorTest, WithoutAThemeSourceTheFogFadesToFogColorAsItIs) {
  ChangeColor::themeFogColor = nullptr;
  changer.FogColor = Color::Red();
  changer.DoChangeFog(0.5f);
  Ticks(2, 0.25f);
  EXPECT_EQ(fog(), Color::Red());
}

TEST_F(ChangeColorTest, DeactivatingTheObjectEndsTheFogFade) {
  changer.DoChangeFog(2.0f);
  Ticks(2, 0.25f);
  const Color frozen = fog();
  changer.gameObject().SetActive(false);
  // Eight frames are 2 s, enough to finish the fade if it were still running.
  Ticks(8, 0.25f);
  EXPECT_EQ(fog(), frozen);
  EXPECT_NE(frozen, themeFog);
}

TEST_F(ChangeColorTest, GradientFadeStartsFromTheColoursShownAndEndsOnWhiteOverBlack) {
  GameObject& o = world.CreateObject("Sky");
  // The object stays inactive while it is put together, so the changer wakes up with the
  // background and its colours in place.
  o.SetActive(false);
  GradientBackground& sky = o.AddComponent<GradientBackground>();
  sky.topColor = Color::Red();
  sky.bottomColor = Color::Blue();
  ChangeColor& own = o.AddComponent<ChangeColor>();
  o.SetActive(true);

  own.DoChangeColor(0.5f);
  EXPECT_EQ(own.FogColor, themeFog);
  Ticks(1, 0.125f);
  EXPECT_EQ(sky.drawnTopColor(), (Color{1, 0.25f, 0.25f, 1}));  // a quarter of the way from red
  EXPECT_EQ(sky.drawnBottomColor(), (Color{0, 0, 0.75f, 1}));
  // Three of the four frames have now run, so white must not be reached yet.
  Ticks(2, 0.125f);
  EXPECT_NE(sky.drawnTopColor(), Color::White());
  Ticks(1, 0.125f);
  EXPECT_EQ(sky.drawnTopColor(), Color::White());
  EXPECT_EQ(sky.drawnBottomColor(), Color::Black());
  EXPECT_EQ(fog(), kStartFog);  // the gradient fade leaves the fog alone
}

TEST_F(ChangeColorTest, GradientFadeWithoutARendererDoesNothing) {
  changer.DoChangeColor(0.5f);
  // The call gives up before it takes the theme colour, unlike a fog fade of no time, which still
  // sets FogColor.
  EXPECT_EQ(changer.FogColor, Color::White());
  Ticks(4, 0.125f);
  EXPECT_EQ(fog(), kStartFog);
}

}  // namespace
}  // namespace qd
