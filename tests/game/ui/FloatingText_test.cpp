#include "game/ui/FloatingText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/game/ui/FloatingTextFixture.h"

namespace qd::floating_test {
namespace {

void ExpectNear(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST_F(FloatingTextTest, PoolsGrowPerTypeReuseTheFirstFreeTextAndNeverShrink) {
  StartManager(2);
  for (int type : {0, 1}) {
    ASSERT_EQ(PoolCount(type), 2);
    EXPECT_EQ(ShownCount(type), 0);
  }
  EXPECT_EQ(Holder(0).parent(), &manager->transform());

  for (int i = 0; i < 3; ++i) manager->InitializeScriptableText(0, {0, 0, 10}, "+50");
  EXPECT_EQ(PoolCount(0), 3);  // the third made one more
  EXPECT_EQ(ShownCount(0), 3);
  EXPECT_EQ(PoolCount(1), 2);  // other types keep their own pools
  EXPECT_EQ(ShownCount(1), 0);
  EXPECT_NE(TextObject(0, 2).GetComponent<FloatingTextComponent>(), nullptr);

  // Every text but the last one made of each type is hidden; the last keeps going.
  manager->DisableAll();
  EXPECT_FALSE(TextObject(0, 0).activeSelf());
  EXPECT_FALSE(TextObject(0, 1).activeSelf());
  EXPECT_TRUE(TextObject(0, 2).activeSelf());
  manager->InitializeScriptableText(0, {0, 0, 10}, "a");
  manager->InitializeScriptableText(0, {0, 0, 10}, "b");
  EXPECT_EQ(LabelOf(0, 0).text, "a");  // the first free ones, from the start of the list
  EXPECT_EQ(LabelOf(0, 1).text, "b");
  EXPECT_EQ(PoolCount(0), 3);
  manager->InitializeScriptableText(0, {0, 0, 10}, "c");
  EXPECT_EQ(PoolCount(0), 4);
  EXPECT_EQ(LabelOf(0, 3).text, "c");

  Advance(1.5f);  // all lifetimes over: everything free, nothing removed
  EXPECT_EQ(ShownCount(0), 0);
  EXPECT_EQ(PoolCount(0), 4);
  manager->InitializeScriptableText(0, {0, 0, 10}, "d");
  EXPECT_EQ(LabelOf(0, 0).text, "d");
  EXPECT_EQ(PoolCount(0), 4);
}

TEST_F(FloatingTextTest, InstanceIsTheFirstManagerToStartUntilItIsDestroyed) {
  FloatingText& first = MakeManager("First");
  EXPECT_FALSE(FloatingText::instance);  // set when it starts, not when it is made
  world.Tick(kFrameSec);
  EXPECT_EQ(FloatingText::instance.Get(), &first);

  FloatingText& second = MakeManager("Second");
  world.Tick(kFrameSec);
  EXPECT_EQ(FloatingText::instance.Get(), &first);
  EXPECT_EQ(Holder(0, &second).childCount(), 2);  // a later manager still builds its pools

  world.Destroy(first.gameObject());
  world.Tick(kFrameSec);
  EXPECT_FALSE(FloatingText::instance);
  FloatingText& third = MakeManager("Third");
  world.Tick(kFrameSec);
  EXPECT_EQ(FloatingText::instance.Get(), &third);
}

// The level, the player and the enemies ask for texts by event: it reaches the manager
// callers use, hidden or not, as a call on FloatingText::instance would, and no other.
TEST_F(FloatingTextTest, ATextAskedForByEventGoesToTheInstanceOnly) {
  FloatingText& first = MakeManager("First");
  FloatingTextEvents::OnTextAsked.Raise(0, {0, 0, 10}, "early");  // no manager has started
  world.Tick(kFrameSec);
  FloatingText& second = MakeManager("Second");
  world.Tick(kFrameSec);
  manager = &first;
  EXPECT_EQ(ShownCount(0), 0);

  FloatingTextEvents::OnTextAsked.Raise(1, {0, 0, 10}, "+30");
  EXPECT_EQ(ShownCount(1), 1);
  {
    // Hidden, the instance still hears it (and declines, saying so); the other never does.
    first.gameObject().SetActive(false);
    LogCapture log;
    FloatingTextEvents::OnTextAsked.Raise(1, {0, 0, 10}, "+10");
    EXPECT_TRUE(log.Contains("'First' is inactive: '+10' not shown"));
    first.gameObject().SetActive(true);
  }
  manager = &second;
  EXPECT_EQ(ShownCount(1), 0);

  world.Destroy(first.gameObject());
  world.Tick(kFrameSec);
  FloatingTextEvents::OnTextAsked.Raise(1, {0, 0, 10}, "+50");  // the instance is gone
  EXPECT_EQ(ShownCount(1), 0);
}

TEST_F(FloatingTextTest, OnScreenStyleIgnoresSpawnPointOffsetAndScatter) {
  Setting<bool>(Style(1), "onScreen") = true;
  Setting<float>(Style(1), "xAxis") = 0.25f;
  Setting<float>(Style(1), "yAxis") = 0.75f;
  Setting<Vec2>(Style(1), "offset") = {5, 5};
  Setting<Vec2>(Style(1), "min") = {-3, -3};
  Setting<Vec2>(Style(1), "max") = {3, 3};
  StartManager(3);
  const Vec3 spawns[] = {{0, 0, 10}, {40, -7, 3}, {0, 0, -20}};  // the last one behind the camera
  for (const Vec3& p : spawns) manager->InitializeScriptableText(1, p, "!");
  Advance(0.5f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(TextObject(1, i).activeSelf()) << i;
    ExpectNear(TextObject(1, i).transform().position(), {90, 480, 0});
  }
}

TEST_F(FloatingTextTest, WorldTextSitsOverItsPointMovedByTheOffsetAndFollowsTheCamera) {
  Setting<Vec2>(Style(0), "offset") = {1, 2};
  Setting<Vec2>(Style(0), "min") = {0.5f, -0.25f};  // min equal to max: a fixed shift
  Setting<Vec2>(Style(0), "max") = {0.5f, -0.25f};
  StartManager();
  const Vec3 point{0, 0, 10};
  const Vec3 shown = point + Vec3{1.5f, 1.75f, 0};
  manager->InitializeScriptableText(0, point, "+50");
  ExpectNear(TextObject(0, 0).transform().position(), camera->WorldToScreenPoint(shown));

  camera->transform().SetPosition({2, 0, 0});
  world.Tick(kFrameSec);
  ExpectNear(TextObject(0, 0).transform().position(), camera->WorldToScreenPoint(shown));
  EXPECT_NEAR(TextObject(0, 0).transform().position().z, 10, 1e-3f);  // depth in front of the camera
}

TEST_F(FloatingTextTest, ScatterStaysInsideItsBox) {
  Setting<Vec2>(Style(0), "min") = {-1, 0};
  Setting<Vec2>(Style(0), "max") = {1, 2};
  StartManager(1);
  const Vec3 lo = camera->WorldToScreenPoint({-1, 0, 10}), hi = camera->WorldToScreenPoint({1, 2, 10});
  float spreadX = 0;
  for (int i = 0; i < 40; ++i) {
    manager->InitializeScriptableText(0, {0, 0, 10}, "x");
    const Vec3 p = TextObject(0, i).transform().position();
    EXPECT_GE(p.x, lo.x - 1e-3f);
    EXPECT_LE(p.x, hi.x + 1e-3f);
    EXPECT_GE(p.y, lo.y - 1e-3f);
    EXPECT_LE(p.y, hi.y + 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-3f);  // no scatter in depth
    spreadX = std::max(spreadX, std::abs(p.x - 180));
  }
  EXPECT_GT(spreadX, 5);  // it does scatter
}

TEST_F(FloatingTextTest, WorldTextBehindTheCameraFreesItsSlotAFrameLater) {
  StartManager(1);
  manager->InitializeScriptableText(0, {0, 0, -5}, "behind");
  EXPECT_TRUE(TextObject(0, 0).activeSelf());
  world.Tick(kFrameSec);
  EXPECT_FALSE(TextObject(0, 0).activeSelf());

  // The freed text, still placed behind the camera, is taken for a text in front of it:
  // that one shows for its whole lifetime.
  manager->InitializeScriptableText(0, {0, 0, 5}, "front");
  EXPECT_EQ(PoolCount(0), 1);
  Advance(0.75f);
  EXPECT_TRUE(TextObject(0, 0).activeSelf());
  EXPECT_EQ(LabelOf(0, 0).text, "front");

  // A point that moves behind the camera (the camera turns round) frees the text as well.
  camera->transform().SetEulerAngles({0, 180, 0});
  world.Tick(kFrameSec);
  world.Tick(kFrameSec);
  EXPECT_FALSE(TextObject(0, 0).activeSelf());
}

// The text over its lifetime, in normal time and in slow motion.
TEST_F(FloatingTextTest, AnimationFollowsTheCurvesOverItsLifetimeInScaledTime) {
  ScriptableText& s = Style(0);
  Setting<AnimationCurve>(s, "animCurveX") = AnimationCurve::Linear(0, 0, 1, 1);  // x drift done after 1 s
  Setting<AnimationCurve>(s, "animCurveY") = AnimationCurve::Linear(0, 0, 2, 1);  // lifetime 2 s
  Setting<Vec2>(s, "animationDirection") = {100, 40};
  Setting<int>(s, "fontSize") = 20;
  Setting<int>(s, "increaseAmount") = 10;
  Setting<AnimationCurve>(s, "fontSizeAnimation") = AnimationCurve::Linear(0, 0, 1, 1);
  const Color from{1, 0, 0, 1}, to{0, 0, 1, 0};
  Setting<Gradient>(s, "colorGradient") = Gradient::Blend(from, to);
  Setting<int>(Style(1), "fontSize") = 20;  // type 1 does not grow (increaseAmount 0)
  const Color iconColor{0.2f, 0.4f, 0.6f, 1};
  textTemplate->transform().Find("Icon")->GetComponent<Image>()->color = iconColor;

  for (float timeScale : {1.0f, 0.5f}) {
    SCOPED_TRACE(timeScale);
    if (manager == nullptr) StartManager(1);
    Time::SetTimeScale(timeScale);
    world.Tick(kFrameSec);  // this frame's scaled delta is the first step's
    manager->InitializeScriptableText(0, {0, 0, 10}, "+10");
    manager->InitializeScriptableText(1, {0, 0, 10}, "-");
    FloatingTextComponent& c = TextOf(0, 0);
    EXPECT_FLOAT_EQ(c.animDuration, 2);
    Text& label = LabelOf(0, 0);
    const Image& icon = *TextObject(0, 0).GetComponentInChildren<Image>(true);
    int frame = 0;
    for (float t = 0; t < 2; t = static_cast<float>(++frame) * kFrameSec * timeScale) {  // game seconds
      SCOPED_TRACE(t);
      ASSERT_TRUE(TextObject(0, 0).activeSelf());
      EXPECT_EQ(label.fontSize, static_cast<int>(20 + 10 * std::min(t, 1.0f)));
      EXPECT_EQ(LabelOf(1, 0).fontSize, 20);
      ExpectNear(label.transform().localPosition(), {100 * std::min(t, 1.0f), 40 * t / 2, 0});
      EXPECT_TRUE(NearlyEqual(label.color, Lerp(from, to, t), 1e-4f));
      EXPECT_TRUE(NearlyEqual(icon.color, Color{iconColor.r, iconColor.g, iconColor.b, Lerp(from, to, t).a}, 1e-4f));
      world.Tick(kFrameSec);
    }
    EXPECT_EQ(frame, timeScale == 1.0f ? 16 : 32);  // slow motion: twice the frames
    EXPECT_FALSE(TextObject(0, 0).activeSelf());  // over at 2 game seconds: freed and tidied up
    EXPECT_FALSE(label.enabled());
    ExpectNear(label.transform().localPosition(), {0, 0, 0});
  }
  Time::SetTimeScale(1);
}

TEST_F(FloatingTextTest, StyleSetsOutlineIconFontAndText) {
  ScriptableText& lined = Style(0);
  lined.useOutline = true;
  lined.outlineColor = {1, 1, 0, 1};
  lined.outlineEffectDistance = {3, -2};
  Setting<bool>(lined, "useIcon") = true;
  Setting<Vec2>(lined, "iconPosition") = {-40, 6};
  Setting<Vec2>(lined, "iconSize") = {32, 24};
  Setting<int>(lined, "fontSize") = 33;
  const std::shared_ptr<const Font> bold = Font::Find("DejaVuSans-Bold");
  ASSERT_NE(bold, nullptr) << "content/fonts/DejaVuSans-Bold.ttf is missing";
  Setting<std::shared_ptr<const Font>>(lined, "font") = bold;
  StartManager(1);

  manager->InitializeScriptableText(0, {0, 0, 10}, "+50");
  Outline& outline = *TextObject(0, 0).GetComponentInChildren<Outline>(true);
  Image& icon = *TextObject(0, 0).GetComponentInChildren<Image>(true);
  Text& label = LabelOf(0, 0);
  EXPECT_TRUE(outline.enabled());
  EXPECT_EQ(outline.effectColor, (Color{1, 1, 0, 1}));
  EXPECT_EQ(outline.effectDistance, (Vec2{3, -2}));
  EXPECT_TRUE(icon.enabled());
  ExpectNear(icon.transform().localPosition(), {-40, 6, 0});
  EXPECT_EQ(icon.rectTransform().sizeDelta, (Vec2{32, 24}));
  EXPECT_EQ(label.font, bold);
  EXPECT_EQ(label.fontSize, 33);
  EXPECT_EQ(label.text, "+50");

  // The next style on the same object: no outline; without useIcon the icon stays as it was.
  Advance(1.25f);
  ASSERT_FALSE(TextObject(0, 0).activeSelf());
  icon.SetEnabled(false);
  styles->scriptableText[0] = PlainStyle("Gain");
  manager->InitializeScriptableText(0, {0, 0, 10}, "100");
  EXPECT_FALSE(outline.enabled());
  EXPECT_FALSE(icon.enabled());
  EXPECT_EQ(label.font, nullptr);
  EXPECT_EQ(label.text, "100");
}

TEST_F(FloatingTextTest, StyleWhoseCurvesEndAtZeroShowsNothing) {
  Setting<AnimationCurve>(Style(0), "animCurveX") = AnimationCurve{};
  Setting<AnimationCurve>(Style(0), "animCurveY") = AnimationCurve::Constant(0, 0, 1);
  StartManager(1);
  manager->InitializeScriptableText(0, {0, 0, 10}, "gone");
  EXPECT_FALSE(TextObject(0, 0).activeSelf());
  EXPECT_FALSE(LabelOf(0, 0).enabled());
}

TEST_F(FloatingTextTest, ConfigurationMistakesAreLoggedAndShowNothing) {
  Setting<bool>(Style(1), "onScreen") = true;
  StartManager(1);
  LogCapture log;
  manager->InitializeScriptableText(2, {0, 0, 10}, "x");
  manager->InitializeScriptableText(-1, {0, 0, 10}, "x");
  EXPECT_EQ(log.CountContaining("no text type"), 2);

  camera->gameObject().SetActive(false);  // no camera: world texts cannot be placed
  manager->InitializeScriptableText(0, {0, 0, 10}, "x");
  EXPECT_TRUE(log.Contains("no camera"));
  EXPECT_EQ(ShownCount(0), 0);
  manager->InitializeScriptableText(1, {0, 0, 10}, "on screen");  // needs none
  EXPECT_EQ(ShownCount(1), 1);

  // A template without a FloatingTextComponent makes no texts, and says so once.
  GameObject& bare = world.CreateTemplate("Bare");
  FloatingText& broken = MakeManager("Broken", 2);
  Setting<Ref<GameObject>>(broken, "objectToPool") = &bare;
  world.Tick(kFrameSec);
  broken.InitializeScriptableText(1, {0, 0, 10}, "x");
  world.Tick(kFrameSec);  // the failed copies are gone at the end of the frame
  EXPECT_EQ(log.CountContaining("has no FloatingTextComponent"), 1);
  EXPECT_EQ(Holder(1, &broken).childCount(), 0);
}

TEST_F(FloatingTextTest, TextsCutShortByADeactivationAreFreedWhenTheManagerReturns) {
  StartManager(2);
  manager->InitializeScriptableText(0, {0, 0, 10}, "a");
  manager->InitializeScriptableText(0, {0, 0, 10}, "b");
  manager->gameObject().SetActive(false);
  world.Tick(kFrameSec);
  manager->gameObject().SetActive(true);
  EXPECT_EQ(ShownCount(0), 0);
  manager->InitializeScriptableText(0, {0, 0, 10}, "c");
  EXPECT_EQ(PoolCount(0), 2);
  Advance(0.5f);
  EXPECT_EQ(ShownCount(0), 1);
}

// Texts asked for together at one spot (a kill's "+50" and the level's "100" on the same
// screen point) stand one above the other; a text whose time is over pushes nothing.
TEST_F(FloatingTextTest, ATextOverOneStillShowingIsLiftedClearOfIt) {
  for (int type : {0, 1}) {
    Setting<bool>(Style(type), "onScreen") = true;
    Setting<float>(Style(type), "xAxis") = 0.5f;
    Setting<float>(Style(type), "yAxis") = 0.5f;
    Setting<int>(Style(type), "fontSize") = 20;
  }
  StartManager(3);
  struct Case {
    const char* what;
    float waitBeforeSec;  // game time between the first text and the second
    int secondType;
    bool lifted;
  };
  const Case cases[] = {
      {"same spot, same time, other type", 0, 1, true},
      {"same spot, same type", 0, 0, true},
      {"after the first is over", 1.25f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Advance(2);  // everything from the case before is over
    manager->InitializeScriptableText(0, {0, 0, 10}, "+50");
    FloatingTextComponent& first = TextOf(0, 0);
    const Vec2 firstAt = first.ScreenCentre();
    Advance(c.waitBeforeSec);
    const int index = c.secondType == 0 ? 1 : 0;
    manager->InitializeScriptableText(c.secondType, {0, 0, 10}, "100");
    FloatingTextComponent& second = TextOf(c.secondType, index);
    const float gap = second.ScreenCentre().y - firstAt.y;
    if (c.lifted) {
      EXPECT_GE(gap, (first.ScreenSize().y + second.ScreenSize().y) / 2 - 1e-3f);
      EXPECT_NEAR(second.ScreenCentre().x, firstAt.x, 1e-3f);
      world.Tick(kFrameSec);  // and it stays lifted as it drifts
      EXPECT_NEAR(second.ScreenCentre().y - first.ScreenCentre().y, gap, 1e-3f);
    } else {
      EXPECT_NEAR(gap, 0, 1e-3f);
    }
  }
}

// A third text at a spot two already share goes above both.
TEST_F(FloatingTextTest, ThreeTextsAtOneSpotStackWithoutCovering) {
  Setting<bool>(Style(0), "onScreen") = true;
  Setting<int>(Style(0), "fontSize") = 30;
  StartManager(3);
  for (const char* msg : {"+50", "100", "+50"}) manager->InitializeScriptableText(0, {0, 0, 10}, msg);
  for (int a = 0; a < 3; ++a) {
    for (int b = a + 1; b < 3; ++b) {
      const float dy = std::abs(TextOf(0, a).ScreenCentre().y - TextOf(0, b).ScreenCentre().y);
      EXPECT_GE(dy, TextOf(0, a).ScreenSize().y - 1e-3f) << a << " and " << b;
    }
  }
}

}  // namespace
}  // namespace qd::floating_test
