// Animation curves and colour gradients, also as content files fill them.
#include <gtest/gtest.h>

#include <limits>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/gradient.h"

namespace qd {
namespace {

TEST(AnimationCurve, HelpersAndClampingOutsideTheKeys) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float t, expected;
  };
  const Case cases[] = {
      {"linear", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
      {"linear before", AnimationCurve::Linear(0, 0, 1, 1), -1, 0},
      {"linear after", AnimationCurve::Linear(0, 0, 1, 1), 2, 1},
      {"linear sloped", AnimationCurve::Linear(1, 10, 3, 20), 2.5f, 17.5f},
      {"ease in-out middle", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},  // 3s^2 - 2s^3
      {"constant", AnimationCurve::Constant(0, 1, 3), 0.7f, 3},
      {"empty", AnimationCurve(), 0.5f, 0},
      {"one key", AnimationCurve({{2, 7}}), 0, 7},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
  EXPECT_EQ(AnimationCurve::Linear(0, 0, 1.5f, 1).lastKeyTime(), 1.5f);
}

TEST(AnimationCurve, TangentsGivenOrSmoothOrStepped) {
  // Given: leaves 0 rising at slope 2 and comes back into 0 falling at -2.
  AnimationCurve bump({{0, 0, 0, 2}, {1, 0, -2, 0}});
  EXPECT_NEAR(bump.Evaluate(0.5f), 0.5f, 1e-5f);
  // Bare keys: two make a straight line; an inner key gets the slope through its neighbours.
  EXPECT_NEAR(AnimationCurve({{0, 0}, {2, 4}}).Evaluate(0.5f), 1, 1e-5f);
  AnimationCurve hill({{0, 0}, {1, 1}, {2, 0}});
  EXPECT_NEAR(hill.Evaluate(1), 1, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(0.5f), hill.Evaluate(1.5f), 1e-6f);
  EXPECT_GT(hill.Evaluate(0.9f), hill.Evaluate(0.5f));
  EXPECT_LE(hill.Evaluate(0.95f), 1.0f);  // flat at the top, no overshoot
  // An infinite tangent holds the value until the next key.
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({{0, 1, 0, inf}, {1, 5, inf, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1);
  EXPECT_EQ(step.Evaluate(1), 5);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
  Gradient g;
  g.colorKeys = {{Color::Red(), 0.2f}, {Color::Green(), 0.8f}};
  g.alphaKeys = {{1, 0}, {0, 1}};
  EXPECT_TRUE(NearlyEqual(g.Evaluate(0.1f), {1, 0, 0, 0.9f}));
  EXPECT_TRUE(NearlyEqual(g.Evaluate(0.5f), {0.5f, 0.5f, 0, 0.5f}));
  EXPECT_TRUE(NearlyEqual(g.Evaluate(0.9f), {0, 1, 0, 0.1f}));
  EXPECT_TRUE(NearlyEqual(g.Evaluate(3), {0, 1, 0, 0}));  // time clamped to 0..1
  EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White());
  EXPECT_TRUE(NearlyEqual(Gradient::Blend({1, 1, 1, 1}, {0, 0, 1, 0}).Evaluate(0.25f), {0.75f, 0.75f, 1, 0.75f}));
}

// Content files reach the keys only through the field descriptions.
void* Field(const TypeDesc& type, void* owner, std::string_view name) {
  for (const FieldDesc& f : type.fields) {
    if (f.name == name) return f.access(owner);
  }
  ADD_FAILURE() << "no field " << name << " in " << type.name;
  return nullptr;
}

TEST(CurveContent, KeysAreFilledThroughTheFieldDescriptions) {
  const TypeDesc& curveType = TypeOf<AnimationCurve>();
  EXPECT_EQ(curveType.kind, FieldKind::Record);
  AnimationCurve curve;
  const TypeDesc& keysType = TypeOf<std::vector<CurveKey>>();
  void* keys = Field(curveType, &curve, "keys");
  ASSERT_NE(keys, nullptr);
  keysType.resize(keys, 2);
  const float values[2][2] = {{0, 10}, {2, 30}};  // time, value; tangents left out
  for (size_t i = 0; i < 2; ++i) {
    void* key = keysType.at(keys, i);
    *static_cast<float*>(Field(*keysType.element, key, "time")) = values[i][0];
    *static_cast<float*>(Field(*keysType.element, key, "value")) = values[i][1];
  }
  EXPECT_NEAR(curve.Evaluate(1), 20, 1e-5f);

  Gradient gradient;
  const TypeDesc& alphaKeysType = TypeOf<std::vector<GradientAlphaKey>>();
  void* alphaKeys = Field(TypeOf<Gradient>(), &gradient, "alphaKeys");
  ASSERT_NE(alphaKeys, nullptr);
  alphaKeysType.resize(alphaKeys, 1);
  *static_cast<float*>(Field(*alphaKeysType.element, alphaKeysType.at(alphaKeys, 0), "alpha")) = 0.25f;
  EXPECT_NE(Field(TypeOf<Gradient>(), &gradient, "colorKeys"), nullptr);
  EXPECT_FLOAT_EQ(gradient.Evaluate(0.5f).a, 0.25f);
}

}  // namespace
}  // namespace qd
