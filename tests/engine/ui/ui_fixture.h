/*
 * Gives each test a fresh world whose screen size is set before its canvas is created. Widget
 * hangs a rectangle under that canvas or another parent, placed and sized in canvas units, and
 * Draw ticks one frame and returns its overlay, so that tests can check the result in screen
 * pixels.
 */
#pragma once
// A world with a 360×640 screen and one canvas laid out for 720×1280 (scale 0.5).
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace qd {

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    RenderSystem::Of(world).SetScreenSize(360, 640);
    GameObject& c = world.CreateObject("Canvas");
    canvas = &c.AddComponent<Canvas>();
  }
  // A child widget of `parent` (the canvas by default).
  GameObject& Widget(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 anchored, Vec2 size,
                     Transform* parent = nullptr, Vec2 pivot = {0.5f, 0.5f}) {
    GameObject& o = world.CreateObject(name, parent != nullptr ? parent : &canvas->transform());
    RectTransform& r = o.AddComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = size;
    r.SetAnchoredPosition(anchored);
    return o;
  }
  // The reference points into the renderer's last frame, so read what you need from it before
  // drawing again.
  const OverlayList& Draw() {
    world.Tick(1.0f / 60);
    return RenderSystem::Of(world).lastFrame().overlay;
  }
  World world;
  Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h, float eps = 1e-3f) {
  EXPECT_NEAR(r.x, x, eps);
  EXPECT_NEAR(r.y, y, eps);
  EXPECT_NEAR(r.width, w, eps);
  EXPECT_NEAR(r.height, h, eps);
}

}  // namespace qd
