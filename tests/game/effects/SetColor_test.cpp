#include "game/effects/SetColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "tests/game/effects/effects_test_util.h"

namespace qd {
namespace {

using test::AddBox;
using test::MakeMaterial;
using test::SlotOverride;

constexpr Color kStart{0.9f, 0.9f, 0.9f, 1};
// Not a value that plain interpolation reaches: the last step must land on it exactly.
constexpr Color kTarget{0.007f, 0.5f, 0.25f, 1};
constexpr Color kSecond{0.2f, 0.8f, 0.4f, 1};

class SetColorTest : public ::testing::Test {
 protected:
  // A setter on a renderer with `materialCount` materials. The object wakes up (applying
  // Color1 = kStart, Color2 = kSecond) unless `awake` is false.
  SetColor& Make(int materialCount, bool awake = true) {
    GameObject& o = world.CreateObject("Wall");
    o.SetActive(false);
    std::vector<std::shared_ptr<const Material>> materials;
    for (int i = 0; i < materialCount; ++i) materials.push_back(i == 0 ? shared : MakeMaterial("Trim", Color::Red()));
    AddBox(o, materials);
    SetColor& s = o.AddComponent<SetColor>();
    s.Color1 = kStart;
    s.Color2 = kSecond;
    if (awake) o.SetActive(true);
    return s;
  }
  static Renderer& RendererOf(const SetColor& s) { return *s.GetComponent<Renderer>(); }
  void Ticks(int n, float realSec = 0.125f) {
    for (int i = 0; i < n; ++i) world.Tick(realSec);
  }

  World world;
  std::shared_ptr<const Material> shared = MakeMaterial("Wall", Color{0.3f, 0.3f, 0.3f, 1});
  test::ColorChangedCounter events;
};

TEST_F(SetColorTest, WakeUpAppliesColor1ToOneMaterialAndOnlyColor2ToTwoOrMore) {
  struct Case {
    int materials;
    std::optional<Color> slot0, slot1;
  };
  for (const Case& c : {Case{0, {}, {}}, Case{1, kStart, {}}, Case{2, {}, kSecond}, Case{3, {}, kSecond}}) {
    SCOPED_TRACE(c.materials);
    const Renderer& r = RendererOf(Make(c.materials));
    EXPECT_EQ(SlotOverride(r, 0), c.slot0);
    EXPECT_EQ(SlotOverride(r, 1), c.slot1);
  }
}

TEST_F(SetColorTest, ChangeColorsWritesSlot0ForOneMaterialAndBothSlotsForTwo) {
  struct Case {
    int materials;
    std::optional<Color> slot1;
  };
  for (const Case& c : {Case{1, {}}, Case{2, Color::Blue()}}) {
    SCOPED_TRACE(c.materials);
    SetColor& s = Make(c.materials);
    s.ChangeColors(Color::Green(), Color::Blue());
    EXPECT_EQ(s.Color1, Color::Green());
    EXPECT_EQ(s.Color2, Color::Blue());
    EXPECT_EQ(SlotOverride(RendererOf(s), 0), Color::Green());
    EXPECT_EQ(SlotOverride(RendererOf(s), 1), c.slot1);
  }
}

TEST_F(SetColorTest, ChangeColorsBeforeTheFirstWakeUpIsLostAndWakeUpAppliesTheSettings) {
  struct Case {
    int materials;
    std::optional<Color> slot0, slot1;
  };
  for (const Case& c : {Case{1, kStart, {}}, Case{2, {}, kSecond}}) {
    SCOPED_TRACE(c.materials);
    SetColor& s = Make(c.materials, /*awake=*/false);
    s.ChangeColors(Color::Green(), Color::Blue());
    EXPECT_EQ(s.Color1, kStart);
    EXPECT_FALSE(RendererOf(s).HasPropertyBlock());
    s.gameObject().SetActive(true);
    EXPECT_EQ(SlotOverride(RendererOf(s), 0), c.slot0);
    EXPECT_EQ(SlotOverride(RendererOf(s), 1), c.slot1);
  }
}

// A half-second fade in frames of 1/8 s real time: it eases out and lands exactly on
// Color1 in the frame by which 0.5 s of scaled time have passed; the routine sees that it
// is done (and raises OnColorChanged, once) when it resumes in the next frame.
TEST_F(SetColorTest, FadeLandsExactlyOnColor1AfterItsScaledTimeAndRaisesOnce) {
  struct Case {
    float timeScale;
    int frames;
  };
  for (const Case& c : {Case{1.0f, 4}, Case{0.5f, 8}}) {
    SCOPED_TRACE(c.timeScale);
    world.time().timeScale = c.timeScale;
    SetColor& s = Make(1);
    GameObject& neighbour = world.CreateObject("OtherWall");
    const Renderer& other = AddBox(neighbour, {shared});
    const int before = events.count();
    world.Tick(0.0f);  // the first step runs at the call, with the last frame's delta: make it 0

    s.Color1 = kTarget;
    s.DoChangeColor(0.5f);
    Ticks(c.frames / 2);
    const float halfWay = (kStart.r - SlotOverride(RendererOf(s), 0)->r) / (kStart.r - kTarget.r);
    EXPECT_GT(halfWay, 0.6f) << "each frame covers a share of what is left: more than half by half time";
    EXPECT_LT(halfWay, 1.0f);
    Ticks(c.frames / 2 - 1);
    EXPECT_NE(SlotOverride(RendererOf(s), 0), kTarget);
    EXPECT_EQ(events.count(), before);
    Ticks(1);
    EXPECT_EQ(SlotOverride(RendererOf(s), 0), kTarget);
    EXPECT_EQ(events.count(), before);
    Ticks(1);
    EXPECT_EQ(events.count(), before + 1);
    Ticks(4);
    EXPECT_EQ(events.count(), before + 1);
    // Only this renderer's block changed: the shared material and its other user did not.
    EXPECT_EQ(shared->baseColor, (Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(other.ResolveColor(0, Shader::kBaseColor), shared->baseColor);
  }
}

TEST_F(SetColorTest, WritingColor1DuringAFadeRedirectsIt) {
  SetColor& s = Make(1);
  s.Color1 = kTarget;
  s.DoChangeColor(0.5f);
  Ticks(2);
  s.Color1 = Color::Blue();
  Ticks(2);
  EXPECT_EQ(SlotOverride(RendererOf(s), 0), Color::Blue());
}

TEST_F(SetColorTest, FadesThatCannotRunChangeNothing) {
  // A time of 0 ends before the call returns; two materials or no renderer start nothing.
  struct Case {
    const char* name;
    int materials;
    float time;
    int events;
  };
  for (const Case& c : {Case{"zero time", 1, 0.0f, 1}, Case{"negative time", 1, -1.0f, 1},
                        Case{"two materials", 2, 0.5f, 0}, Case{"no renderer", -1, 0.5f, 0}}) {
    SCOPED_TRACE(c.name);
    SetColor* s = nullptr;
    if (c.materials < 0) {
      s = &world.CreateObject("Bare").AddComponent<SetColor>();
    } else {
      s = &Make(c.materials);
    }
    const int before = events.count();
    const Renderer* r = s->GetComponent<Renderer>();
    const std::optional<Color> slot0 = r != nullptr ? SlotOverride(*r, 0) : std::nullopt;
    s->Color1 = kTarget;
    s->DoChangeColor(c.time);
    EXPECT_EQ(events.count(), before + c.events);
    Ticks(6);
    EXPECT_EQ(events.count(), before + c.events);
    if (r != nullptr) {
      EXPECT_EQ(SlotOverride(*r, 0), slot0);
    }
  }
}

TEST_F(SetColorTest, DeactivatingTheObjectEndsTheFadeWithoutTheEvent) {
  SetColor& s = Make(1);
  s.Color1 = kTarget;
  s.DoChangeColor(0.5f);
  Ticks(2);
  const std::optional<Color> frozen = SlotOverride(RendererOf(s), 0);
  s.gameObject().SetActive(false);
  Ticks(2);
  s.gameObject().SetActive(true);
  Ticks(6);
  EXPECT_EQ(SlotOverride(RendererOf(s), 0), frozen);
  EXPECT_NE(frozen, kTarget);
  EXPECT_EQ(events.count(), 0);
}

TEST_F(SetColorTest, FlashTintsOnlySlot0AndReturnsToColor1) {
  SetColor& s = Make(2);
  s.Color1 = kTarget;
  s.flashColor = Color::White();
  s.DoFlash(0.25f);
  Ticks(2);
  EXPECT_EQ(SlotOverride(RendererOf(s), 0), Color::White());
  Ticks(1);
  EXPECT_NE(SlotOverride(RendererOf(s), 0), kTarget);
  EXPECT_EQ(events.count(), 0);
  Ticks(1);
  EXPECT_EQ(SlotOverride(RendererOf(s), 0), kTarget);
  EXPECT_EQ(SlotOverride(RendererOf(s), 1), kSecond);
  Ticks(1);
  EXPECT_EQ(events.count(), 1);
  Ticks(3);
  EXPECT_EQ(events.count(), 1);
}

TEST_F(SetColorTest, FadeOnASlotNobodyWroteStartsFromTheColourShown) {
  // The setter woke before its renderer had a material, so slot 0 has no override yet.
  GameObject& o = world.CreateObject("Late");
  MeshRenderer& r = AddBox(o, {});
  SetColor& s = o.AddComponent<SetColor>();
  r.materials = {MakeMaterial("Grey", Color{0.5f, 0.5f, 0.5f, 1})};
  s.Color1 = Color::White();
  s.DoChangeColor(0.5f);
  Ticks(1);
  EXPECT_EQ(SlotOverride(r, 0), (Color{0.625f, 0.625f, 0.625f, 1}));  // a quarter of the way from grey
}

TEST_F(SetColorTest, RandomColourOnStartIsOpaqueWithHueFromCyanToRed) {
  Random::Seed(11);
  std::vector<SetColor*> setters;
  for (int i = 0; i < 24; ++i) {
    SetColor& s = Make(1);
    s.SetRandomOnStart = true;
    setters.push_back(&s);
  }
  world.Tick(0.0f);
  for (SetColor* s : setters) {
    EXPECT_NE(s->Color1, kStart);
    EXPECT_EQ(s->Color1.a, 1.0f);
    // Hues 0.5..1 run cyan, blue, magenta, red: green is never the strongest channel.
    EXPECT_LE(s->Color1.g, std::max(s->Color1.r, s->Color1.b) + 1e-6f);
    EXPECT_EQ(SlotOverride(RendererOf(*s), 0), s->Color1);
  }
}

}  // namespace
}  // namespace qd
