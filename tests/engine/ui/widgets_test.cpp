// Sliders, images, text layout, outlines, canvas groups and what is not drawn.
#include <gtest/gtest.h>

#include "engine/core/assets.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qd {
namespace {

// The screen box around the overlay's vertices.
Rect Bounds(const OverlayList& o, size_t firstVertex = 0, size_t count = SIZE_MAX) {
  const auto& v = o.vertices();
  // Capping count first keeps the sum from wrapping: 6 + SIZE_MAX would come out as 5 and cut the
  // range to nothing.
  const size_t end = std::min(v.size(), firstVertex + std::min(count, v.size()));
  // An empty range leaves these as they are and gives a box of width -2e9, so callers check the
  // vertex count first.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (size_t i = firstVertex; i < end; ++i) {
    lo = glm::min(lo, v[i].position);
    hi = glm::max(hi, v[i].position);
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Alpha sits in the lowest byte of a packed colour: 0x80 there gives 128 / 255, about 0.502.
float AlphaOf(uint32_t rgba) { return static_cast<float>(rgba & 0xffu) / 255.0f; }

TEST_F(UiTest, SliderClampsRoundsAndFollowsItsRange) {
  Slider& s = Widget("bar", {0, 0}, {0, 0}, {0, 0}, {200, 20}).AddComponent<Slider>();
  s.SetMaxValue(10);
  s.SetValue(12);
  EXPECT_EQ(s.value(), 10);
  s.SetValue(-3);
  EXPECT_EQ(s.value(), 0);
  s.SetValue(2.6f);
  EXPECT_FLOAT_EQ(s.value(), 2.6f);
  s.SetWholeNumbers(true);
  // Turning whole numbers on rounds the value already held, 2.6 to 3, without another SetValue.
  EXPECT_EQ(s.value(), 3);
  s.SetValue(7.4f);
  EXPECT_EQ(s.value(), 7);
  // The fraction comes from the rounded value: (7 - 0) / 10, not 0.74.
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.7f);
  s.SetMaxValue(5);  // the value moves into the new range
  EXPECT_EQ(s.value(), 5);
  s.SetMinValue(2.4f);
  // With whole numbers on, the limits are rounded too: 2.4 becomes 2.
  EXPECT_EQ(s.minValue(), 2);
  s.SetValue(s.value() - 10);  // a boss bar hit below zero stays at the minimum
  EXPECT_EQ(s.value(), 2);
  s.SetMinValue(4);
  s.SetMaxValue(4);
  // With both limits at 4 the range is zero wide, and the fraction must be a plain 0 rather than 0
  // / 0.
  EXPECT_EQ(s.normalizedValue(), 0);
}

// Writing through the field table goes past the setters, as loading content does, so 9.7 stays
// above the maximum of 4 until the template is instantiated. The copy must then hold 4.
TEST_F(UiTest, SliderValuesFromContentAreClampedWhenTheCopyWakes) {
  GameObject& tpl = world.CreateTemplate("SliderTemplate");
  Slider& s = tpl.AddComponent<Slider>();
  const ComponentType& type = ComponentTypeOf<Slider>();
  *static_cast<float*>(type.FindField("maxValue")->access(&s)) = 4.0f;
  *static_cast<float*>(type.FindField("value")->access(&s)) = 9.7f;
  *static_cast<bool*>(type.FindField("wholeNumbers")->access(&s)) = true;
  GameObject& copy = world.Instantiate(tpl, &canvas->transform());
  EXPECT_EQ(copy.GetComponent<Slider>()->value(), 4);
  EXPECT_EQ(copy.GetComponent<Slider>()->maxValue(), 4);
}

// A quad is six vertices, so twelve are the background followed by the fill. The bar spans 0 to
// 200 by 80 to 120 canvas units, which at scale 0.5 is 100 × 20 pixels from (0, 40); a value of 1
// out of 4 fills 25 of them.
TEST_F(UiTest, SliderDrawsBackgroundAndFillOrDrivesItsFillRect) {
  GameObject& o = Widget("bar", {0, 0}, {0, 0}, {100, 100}, {200, 40});
  Slider& s = o.AddComponent<Slider>();
  s.SetMaxValue(4);
  s.SetValue(1);
  const OverlayList& ov = Draw();
  ASSERT_EQ(ov.vertices().size(), 12u);
  const Rect back = Bounds(ov, 0, 6), fill = Bounds(ov, 6, 6);
  ExpectRect(back, 0, 40, 100, 20);
  ExpectRect(fill, 0, 40, 25, 20);

  // With a fill rectangle the slider leaves drawing to it and stretches it to the value.
  GameObject& fillObj = Widget("fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &o.transform());
  Image& fillImage = fillObj.AddComponent<Image>();
  fillImage.color = Color::Red();
  s.fillRect = fillObj.GetComponent<RectTransform>();
  // Setting the value moves the fill rectangle's right anchor at once, to 3 / 4, before any frame
  // runs. The six vertices drawn next are the fill image's own, 75 pixels wide.
  s.SetValue(3);
  EXPECT_FLOAT_EQ(fillObj.GetComponent<RectTransform>()->anchorMax.x, 0.75f);
  const OverlayList& ov2 = Draw();
  ASSERT_EQ(ov2.vertices().size(), 6u);
  ExpectRect(Bounds(ov2), 0, 40, 75, 20);
}

TEST_F(UiTest, ImageFillCoversOnlyItsLeftPart) {
  Image& img = Widget("img", {0, 0}, {0, 0}, {100, 100}, {200, 100}).AddComponent<Image>();
  img.fillAmount = 0.5f;
  const OverlayList& ov = Draw();
  ASSERT_EQ(ov.vertices().size(), 6u);
  // The whole image would be 100 × 50 pixels from (0, 25); a fill of 0.5 keeps the left 50.
  ExpectRect(Bounds(ov), 0, 25, 50, 50);
  float maxU = 0;
  for (const auto& v : ov.vertices()) maxU = std::max(maxU, v.uv.x);
  EXPECT_FLOAT_EQ(maxU, 0.5f);  // the sprite is cut, not squeezed
  img.fillAmount = 0;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(UiTest, CanvasGroupsMultiplyAndHiddenWidgetsAreSkipped) {
  GameObject& panel = Widget("panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = Widget("inner", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &panel.transform());
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  Image& img = inner.AddComponent<Image>();
  img.color = Color{1, 1, 1, 0.8f};
  const OverlayList& ov = Draw();
  ASSERT_EQ(ov.vertices().size(), 6u);
  // The image's own alpha is multiplied by both groups above it: 0.8 × 0.5 × 0.5 = 0.2. The
  // tolerance is one step of an 8-bit channel.
  EXPECT_NEAR(AlphaOf(ov.vertices()[0].rgba), 0.2f, 1.0f / 255);

  panel.GetComponent<CanvasGroup>()->SetEnabled(false);  // a disabled group has no effect
  EXPECT_NEAR(AlphaOf(Draw().vertices()[0].rgba), 0.4f, 1.0f / 255);
  img.SetEnabled(false);
  EXPECT_TRUE(Draw().empty());
  // Each switch is turned back on before the next goes off, so an empty frame can be put down to
  // one cause.
  img.SetEnabled(true);
  panel.SetActive(false);
  EXPECT_TRUE(Draw().empty());
  panel.SetActive(true);
  canvas->SetEnabled(false);
  EXPECT_TRUE(Draw().empty());
}

// Three quads are expected: blue from the canvas with order 5, then red and its child green from
// the canvas with order 10. Creation order alone would suggest the opposite, since the blue canvas
// is made last.
TEST_F(UiTest, ChildrenDrawAfterTheirParentsAndLaterCanvasesOnTop) {
  GameObject& back = Widget("back", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  back.AddComponent<Image>().color = Color::Red();
  Widget("front", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &back.transform()).AddComponent<Image>().color = Color::Green();
  GameObject& top = world.CreateObject("TopCanvas");
  top.AddComponent<Canvas>().sortingOrder = 5;
  GameObject& blue = world.CreateObject("blue", &top.transform());
  blue.AddComponent<Image>().color = Color::Blue();
  canvas->sortingOrder = 10;  // now the first canvas draws last
  const auto& v = Draw().vertices();
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[0].rgba, PackColor(Color::Blue()));
  EXPECT_EQ(v[6].rgba, PackColor(Color::Red()));
  EXPECT_EQ(v[12].rgba, PackColor(Color::Green()));
}

TEST_F(UiTest, WorldSpaceCanvasesAreSeenThroughTheMainCamera) {
  GameObject& camObj = world.CreateObject("Cam");
  camObj.tag = "MainCamera";
  Camera& cam = camObj.AddComponent<Camera>();
  // The fixture's screen canvas is switched off so that only the world-space one can draw.
  canvas->SetEnabled(false);
  GameObject& label = world.CreateObject("FloorLabel");
  label.SetActive(false);  // set up before it wakes, as a loaded scene would be
  label.AddComponent<RectTransform>().sizeDelta = {2, 1};
  label.AddComponent<Canvas>().worldSpace = true;
  label.transform().SetPosition({0, 0, 10});
  label.SetActive(true);
  GameObject& o = Widget("plate", {0, 0}, {1, 1}, {0, 0}, {0, 0}, &label.transform());
  o.AddComponent<Image>();
  ExpectRect(o.GetComponent<RectTransform>()->screenRect(), -1, -0.5f, 2, 1);  // world units here
  const OverlayList& ov = Draw();
  ASSERT_EQ(ov.vertices().size(), 6u);
  // Half the screen is 320 pixels high and, with a half angle of 30 degrees, covers 10 × tan 30°,
  // about 5.77 world units at that depth. One unit is then about 55.4 pixels, and the 2 × 1 label
  // is about 110.9 × 55.4 around the screen centre (180, 320).
  const float unit = 320.0f / (10.0f * std::tan(30.0f * kDeg2Rad));  // pixels per world unit at 10
  ExpectRect(Bounds(ov), 180 - unit, 320 - 0.5f * unit, 2 * unit, unit, 0.05f);
  // The camera looks along +z, so from z = 20 the label at z = 10 is behind it and must not be
  // projected.
  cam.transform().SetPosition({0, 0, 20});  // now the label is behind the camera
  EXPECT_TRUE(Draw().empty());
}

class TextTest : public UiTest {
 protected:
  // Skipping in SetUp keeps the test body from running, so a missing font file shows up as skipped
  // tests rather than failed ones.
  void SetUp() override {
    if (Font::Default()->AtlasFor(16) == nullptr) GTEST_SKIP() << "content/fonts/DejaVuSans.ttf cannot be read";
  }
};

TEST_F(TextTest, AlignmentPlacesTheBlockInItsRectangle) {
  struct Case {
    const char* name;
    Vec2 alignment;
    int expectX, expectY;  // -1 hugs the low edge, 0 centred, 1 the high edge
  };
  const Case cases[] = {
      {"upper left", TextAnchor::UpperLeft, -1, 1},     {"upper right", TextAnchor::UpperRight, 1, 1},
      {"middle centre", TextAnchor::MiddleCenter, 0, 0}, {"lower left", TextAnchor::LowerLeft, -1, -1},
      {"lower centre", TextAnchor::LowerCenter, 0, -1},  {"middle right", TextAnchor::MiddleRight, 1, 0},
  };
  GameObject& o = Widget("label", {0, 0}, {0, 0}, {360, 640}, {600, 400});
  Text& t = o.AddComponent<Text>();
  t.text = "Score";
  t.fontSize = 60;
  const Rect box = o.GetComponent<RectTransform>()->screenRect();  // (30, 220) 300 × 200
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.alignment = c.alignment;
    const OverlayList& ov = Draw();
    // Five letters make five quads, so the count also shows that none was dropped or drawn twice.
    ASSERT_EQ(ov.vertices().size(), 5u * 6);
    const Rect b = Bounds(ov);
    EXPECT_GE(b.x, box.x - 1);
    EXPECT_LE(b.x + b.width, box.x + box.width + 1);
    EXPECT_GT(b.width, 60);  // five glyphs of a 30-pixel font
    // These are the four gaps between the letters and the rectangle. Screen y grows upwards, so
    // the low edge is the bottom and upper left means small gaps on the left and above.
    const float left = b.x - box.x, right = box.x + box.width - (b.x + b.width);
    const float below = b.y - box.y, above = box.y + box.height - (b.y + b.height);
    // A hugged edge must have a gap under 10 pixels, while a centred block needs its two opposite
    // gaps to agree within 8.
    auto check = [](int expect, float low, float high) {
      // The font's line box is a little taller than its letters.
      if (expect < 0) {
        EXPECT_LT(low, 10);
      } else if (expect > 0) {
        EXPECT_LT(high, 10);
      } else {
        EXPECT_NEAR(low, high, 8);
      }
    };
    check(c.expectX, left, right);
    check(c.expectY, below, above);
  }
}

TEST_F(TextTest, LinesStackDownwardsAndEmptyTextDrawsNothing) {
  GameObject& o = Widget("label", {0, 0}, {0, 0}, {360, 640}, {600, 600});
  Text& t = o.AddComponent<Text>();
  t.fontSize = 40;
  t.text = "LEVEL";
  const float oneLine = Bounds(Draw()).height;
  const Vec2 oneBlock = t.preferredSize(0.5f);
  t.text = "LEVEL\nLEVEL\nLEVEL";
  const OverlayList& ov = Draw();
  // Three lines of five letters give 15 quads; the line breaks add none.
  EXPECT_EQ(ov.vertices().size(), 15u * 6);
  EXPECT_GT(Bounds(ov).height, 2.5f * oneLine);
  EXPECT_EQ(ov.commands().size(), 1u);  // one atlas, one draw
  EXPECT_NEAR(t.preferredSize(0.5f).y, 3 * oneBlock.y, 0.1f * oneBlock.y);
  EXPECT_NEAR(t.preferredSize(0.5f).x, oneBlock.x, 1e-3);
  t.lineSpacing = 2;
  // Only the two steps between lines are stretched: 1 + 2 × 2 = 5 line heights, where normal
  // spacing gives 1 + 2 = 3.
  EXPECT_NEAR(t.preferredSize(0.5f).y, 5 * oneBlock.y, 0.2f * oneBlock.y);
  t.text = "";
  EXPECT_TRUE(Draw().empty());
  // Spaces and line breaks take up room but have no quads.
  t.text = " \n ";
  EXPECT_TRUE(Draw().empty());
}

TEST_F(TextTest, OutlineDrawsFourShiftedCopiesUnderneath) {
  GameObject& o = Widget("label", {0, 0}, {0, 0}, {360, 640}, {600, 200});
  Text& t = o.AddComponent<Text>();
  t.text = "A";
  t.fontSize = 60;
  t.color = Color::White();
  Outline& outline = o.AddComponent<Outline>();
  outline.effectColor = Color{0, 0, 0, 1};
  outline.effectDistance = {4, -4};  // canvas units: 2 pixels here
  const OverlayList& ov = Draw();
  ASSERT_EQ(ov.vertices().size(), 5u * 6);
  // Four copies take vertices 0 to 23, so the sixth quad group of the letter itself starts at 24.
  const Rect glyph = Bounds(ov, 24, 6);
  EXPECT_EQ(ov.vertices()[24].rgba, PackColor(Color::White()));  // the text itself comes last
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(ov.vertices()[static_cast<size_t>(k) * 6].rgba, PackColor(Color::Black()));
    const Rect copy = Bounds(ov, static_cast<size_t>(k) * 6, 6);
    // Comparing absolute shifts leaves the order of the four corners open; each copy must still be
    // 2 pixels off along both axes.
    EXPECT_NEAR(std::abs(copy.x - glyph.x), 2, 1e-3);
    EXPECT_NEAR(std::abs(copy.y - glyph.y), 2, 1e-3);
  }
  outline.SetEnabled(false);
  EXPECT_EQ(Draw().vertices().size(), 6u);
}

// What a stack of overlay quads leaves on a grey pixel at `p` (screen pixels), blended
// as the backend blends them; the quads are axis-aligned here.
float CompositeAt(const OverlayList& o, Vec2 p) {
  // The quads are applied in draw order over mid grey. Black at alpha 0.5 turns 0.5 into 0.25, and
  // white at alpha 0.4 over that gives 0.4 + 0.25 × 0.6 = 0.55.
  float dst = 0.5f;
  const auto& v = o.vertices();
  for (size_t q = 0; q + 6 <= v.size(); q += 6) {
    const Rect r = Bounds(o, q, 6);
    if (p.x < r.x || p.x > r.x + r.width || p.y < r.y || p.y > r.y + r.height) continue;
    // One colour channel, the top byte, is enough because the test using this draws only black and
    // white.
    const float a = AlphaOf(v[q].rgba), c = static_cast<float>(v[q].rgba >> 24) / 255.0f;
    dst = c * a + dst * (1 - a);
  }
  return dst;
}

// The outline of a plain rectangle may be cut into separate cells, so the number of quads is left
// open. What must match is the blended colour at each sample, compared with a reference that lays
// four shifted copies over one another. In the second case a 3-pixel wide copy moves 4 pixels
// sideways and misses the fill entirely.
TEST_F(UiTest, PlainRectangleOutlineBlendsLikeFourShiftedCopies) {
  struct Case {
    Vec2 size, distance;
    float outlineAlpha, fillAlpha;
  };
  const Case cases[] = {
      {{200, 40}, {4, -4}, 0.5f, 1.0f},
      {{6, 40}, {8, 8}, 0.5f, 0.4f},      // thinner than the offset: no copy in its middle
      {{200, 40}, {0, 6}, 0.75f, 0.4f},   // copies on top of each other along x
      {{120, 30}, {-3, 5}, 0.9f, 0.15f},  // a see-through fill shows every cell
  };
  for (const Case& k : cases) {
    GameObject& o = Widget("panel", {0, 0}, {0, 0}, {360, 640}, k.size);
    Image& image = o.AddComponent<Image>();
    image.color = Color{1, 1, 1, k.fillAlpha};
    Outline& outline = o.AddComponent<Outline>();
    outline.effectColor = Color{0, 0, 0, k.outlineAlpha};
    outline.effectDistance = k.distance;
    const OverlayList& ov = Draw();
    ASSERT_GE(ov.vertices().size(), 12u);
    // The fill is drawn last, on top of the outline, so its quad is the final six vertices.
    const Rect fill = Bounds(ov, ov.vertices().size() - 6, 6);
    const float scale = fill.width / k.size.x;
    // The copies take all four sign combinations, so the sign of the distance makes no difference.
    const Vec2 d = glm::abs(k.distance) * scale;
    // The reference: the four copies one over another (their alpha times the fill's), then
    // the fill.
    const float copyAlpha = AlphaOf(PackColor(Color{0, 0, 0, k.outlineAlpha * k.fillAlpha}));
    const float fa = AlphaOf(PackColor(Color{1, 1, 1, k.fillAlpha}));
    auto expected = [&](Vec2 p) {
      float dst = 0.5f;
      for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}}) {
        if (p.x >= fill.x + off.x && p.x <= fill.x + fill.width + off.x && p.y >= fill.y + off.y &&
            p.y <= fill.y + fill.height + off.y) {
          // A black copy only darkens what is below. With both copies along x in one place and
          // alpha 0.75 × 0.4 = 0.3, the background keeps 0.7 × 0.7 = 0.49.
          dst *= 1 - copyAlpha;
        }
      }
      const bool inFill = p.x >= fill.x && p.x <= fill.x + fill.width && p.y >= fill.y && p.y <= fill.y + fill.height;
      return inFill ? fa + dst * (1 - fa) : dst;
    };
    // Starting 1.25 pixels outside and stepping by 0.5 keeps the samples a quarter pixel from the
    // quad edges, which lie on half or whole pixels from the fill's corner. On an edge, two
    // touching quads would both count.
    for (float y = fill.y - d.y - 1.25f; y <= fill.y + fill.height + d.y + 1.25f; y += 0.5f) {
      for (float x = fill.x - d.x - 1.25f; x <= fill.x + fill.width + d.x + 1.25f; x += 0.5f) {
        ASSERT_NEAR(CompositeAt(ov, {x, y}), expected({x, y}), 2.5f / 255)
            << "size " << k.size.x << "x" << k.size.y << " distance " << k.distance.x << "," << k.distance.y
            << " at " << x - fill.x << "," << y - fill.y;
      }
    }
    // Every pixel of the outline is filled once: its quads do not overlap.
    for (size_t a = 0; a + 6 < ov.vertices().size(); a += 6) {
      // Both loops stop before the last quad, since the fill is allowed to cover the outline.
      for (size_t b = a + 6; b + 6 < ov.vertices().size(); b += 6) {
        const Rect ra = Bounds(ov, a, 6), rb = Bounds(ov, b, 6);
        // The overlap is negative when the quads are apart and zero when they share an edge; it
        // takes a positive width and height to fail.
        const float w = std::min(ra.x + ra.width, rb.x + rb.width) - std::max(ra.x, rb.x);
        const float h = std::min(ra.y + ra.height, rb.y + rb.height) - std::max(ra.y, rb.y);
        EXPECT_FALSE(w > 1e-3f && h > 1e-3f) << "outline quads " << a / 6 << " and " << b / 6 << " overlap";
      }
    }
    // Hidden before the next case, or this panel would be drawn along with the next one.
    o.SetActive(false);
  }
}

TEST_F(TextTest, FontsAreFoundByFileNameAndNeverOutsideTheFontFolder) {
  RegisterFonts();
  EXPECT_EQ(Font::Find("DejaVuSans"), Font::Default());
  auto bold = Font::Find("DejaVuSans-Bold");
  ASSERT_NE(bold, nullptr);
  // Finding a font by name also makes it available as an asset, and both lookups give the same
  // object.
  EXPECT_EQ(Assets::Get<Font>("DejaVuSans-Bold"), bold);
  EXPECT_NE(bold->AtlasFor(20), nullptr);
  for (const char* bad : {"../../../etc/passwd", "/etc/passwd", "sub/DejaVuSans", "", "NoSuchFont"}) {
    // A name with a slash in it gives null just like one that matches no font.
    EXPECT_EQ(Font::Find(bad), nullptr) << bad;
  }
}

TEST(Utf8, DecodesAndReplacesBadBytes) {
  std::vector<char32_t> out;
  // The sequences are one to four bytes long. The second, C3 A9, carries 3 × 64 + 41 = 233, which
  // is U+00E9.
  DecodeUtf8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", out);
  EXPECT_EQ(out, (std::vector<char32_t>{U'A', U'\u00e9', U'\u20ac', U'\U0001F600'}));
  // The literal is split because a hex escape runs on through hex digits, and b would be read as
  // part of it. The stray FF and the cut-off C3 become one replacement character apiece, and the
  // earlier output is replaced, not added to.
  DecodeUtf8("a\xFF" "b\xC3", out);
  EXPECT_EQ(out, (std::vector<char32_t>{U'a', 0xFFFD, U'b', 0xFFFD}));
  DecodeUtf8("\xE2\x28\xA1", out);
  // E2 needs a continuation byte, and 28 is not one. Only the first result is checked, which
  // leaves open how the rest is split up.
  EXPECT_EQ(out.front(), 0xFFFDu);
}

}  // namespace
}  // namespace qd
