// Widget rectangles from anchors, pivots and the canvas's scale.
#include "engine/ui/rect_transform.h"

#include "tests/engine/ui/ui_fixture.h"

namespace qd {
namespace {

// Places widgets on a 360×640 screen under a canvas laid out for 720×1280, and compares their
// rectangles with ones worked out by hand. Canvas units are multiplied by the scale factor, here
// 0.5, to give screen pixels, with y growing upwards from the bottom edge. The tests go from the
// canvas scale to single widgets, then to nested, moved, resized and turned ones. Most expected
// numbers depend on that screen size, so changing it in the fixture would change them too.
TEST_F(UiTest, CanvasScalesItsReferenceLayoutToTheScreen) {
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_EQ(canvas->size(), (Vec2{720, 1280}));
  ExpectRect(canvas->GetComponent<RectTransform>()->screenRect(), 0, 0, 360, 640);
  canvas->referenceResolution = {0, 0};
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  canvas->referenceResolution = {360, 1280};
  canvas->matchWidthOrHeight = 0;  // follow the width
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
  canvas->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
}

TEST_F(UiTest, ScreenRectsFollowAnchorsPivotAndSize) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchored, size;
    Rect expected;  // screen pixels (canvas units × 0.5)
  };
  // In the bottom-right case the anchor is (360, 0) and the offset (-100, 50) halves to (-50, 25),
  // so the pivot lands at (310, 25) and a centred 100×50 box starts at (260, 0). Where the anchors
  // span the parent, the size is added to that span: 720 - 40 = 680 units, or 340 pixels.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {130, 295, 100, 50}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {200, 100}, {10, 580, 100, 50}},
      {"bottom-right, centre pivot", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-100, 50}, {200, 100}, {260, 0, 100, 50}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {10, 10, 340, 620}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 590, 360, 50}},
  };
  for (const Case& c : cases) {
    GameObject& o = Widget(c.what, c.anchorMin, c.anchorMax, c.anchored, c.size, nullptr, c.pivot);
    SCOPED_TRACE(c.what);
    const Rect& e = c.expected;
    ExpectRect(o.GetComponent<RectTransform>()->screenRect(), e.x, e.y, e.width, e.height);
  }
}

TEST_F(UiTest, ChildrenAreLaidOutInTheirParentsRectangle) {
  GameObject& panel = Widget("panel", {0, 0}, {0, 0}, {100, 200}, {400, 300}, nullptr, {0, 0});
  GameObject& bar = Widget("bar", {0, 0}, {1, 0}, {0, 10}, {-20, 40}, &panel.transform(), {0.5f, 0});
  // The rectangle is relative to the bar's own pivot, at the middle of its bottom edge: 400 - 20 =
  // 380 wide, from -190 to 190.
  ExpectRect(bar.GetComponent<RectTransform>()->rect(), -190, 0, 380, 40);
  ExpectRect(bar.GetComponent<RectTransform>()->screenRect(), 55, 105, 190, 20);
  // A punch on the parent's scale grows the child about the parent's pivot.
  panel.transform().SetLocalScale({2, 2, 1});
  // The bar's left edge is 10 units from the panel's pivot and becomes 20, so it lands at (100 +
  // 20) × 0.5 = 60.
  ExpectRect(bar.GetComponent<RectTransform>()->screenRect(), 60, 110, 380, 40);
}

TEST_F(UiTest, MovingTheTransformMovesTheWidgetAndItsAnchoredPosition) {
  GameObject& cross = Widget("crosshair", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
  cross.transform().SetPosition({300, 100, 0});  // a screen point, in pixels
  RectTransform& r = *cross.GetComponent<RectTransform>();
  ExpectRect(r.screenRect(), 290, 90, 20, 20);
  // Pixels from the screen centre are doubled back into canvas units: 120 becomes 240.
  EXPECT_NEAR(r.anchoredPosition().x, (300 - 180) * 2, 1e-3);
  EXPECT_NEAR(r.anchoredPosition().y, (100 - 320) * 2, 1e-3);
}

TEST_F(UiTest, AResizedScreenKeepsAnchoredPositions) {
  GameObject& corner = Widget("score", {1, 1}, {1, 1}, {-50, -50}, {100, 100});
  Draw();
  RenderSystem::Of(world).SetScreenSize(720, 1280);  // scale 1 now
  Draw();
  RectTransform& r = *corner.GetComponent<RectTransform>();
  EXPECT_NEAR(r.anchoredPosition().x, -50, 1e-3);
  // The centre stays 50 units inside the top-right corner, now 50 pixels, so the left edge is 720
  // - 50 - 50 = 620.
  ExpectRect(r.screenRect(), 620, 1180, 100, 100);
}

TEST_F(UiTest, CornersTurnWithTheTransform) {
  GameObject& o = Widget("turned", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 20});
  o.transform().SetLocalEulerAngles({0, 0, 90});
  Vec3 c[4];
  o.GetComponent<RectTransform>()->GetWorldCorners(c);
  // Bottom-left of the unturned box (-50, -10) turned a quarter about Z, then scaled 0.5.
  const Vec3 bl = c[0] - Vec3{180, 320, 0};
  // Absolute values accept a turn in either direction, (5, -25) or (-5, 25).
  EXPECT_NEAR(std::abs(bl.x), 5, 1e-3);
  EXPECT_NEAR(std::abs(bl.y), 25, 1e-3);
  ExpectRect(o.GetComponent<RectTransform>()->screenRect(), 175, 295, 10, 50);
}

}  // namespace
}  // namespace qd
