#pragma once
// What one drawn frame shows to a player who only looks at it: the aim's reticle and
// whether it sits on an enemy, the crosshairs of marked parts, an advertisement and its X,
// the privacy question and its Accept button,
// and a coarse picture of the whole screen to tell a still view from a moving one.
//
// It reads nothing but the pixels (RGBA, rows from the top, as the framebuffer is read
// back) and knows of the game only how its screen is drawn: the interface is laid out on a
// 720×1280 reference canvas scaled to the frame, so sizes below are reference pixels.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/render_backend.h"

namespace qd::app {

struct SightView {
  int width = 0, height = 0;  // of the frame
  // The reticle: the small square where the laser ends (on the screen's edge while the end
  // is off the screen). Pixels from the frame's top-left.
  bool reticle = false;
  Vec2 reticleAt{0, 0};
  // The laser's end is on an enemy (or a bomb): the reticle has turned cyan.
  bool onEnemy = false;
  // Crosshair icons over marked parts.
  int crosshairs = 0;
  // An advertisement covers the screen; where its X is.
  bool advert = false;
  Vec2 advertCloseAt{0, 0};
  // The privacy question (a dark panel with a blue Accept button); where the button is.
  bool consent = false;
  Vec2 consentAcceptAt{0, 0};
  // The mean colour of each cell of a coarse grid over the 3D view, for telling motion.
  static constexpr int kGridW = 12, kGridH = 20;
  std::array<Vec3, kGridW * kGridH> grid{};
};

// Reads one frame. Its buffers are reused from frame to frame (no allocation once they
// have the frame's size).
class SightReader {
 public:
  [[nodiscard]] SightView Read(const PixelImage& frame);

  // The share of the coarse picture that differs between two views, 0 (none) to 1 (all).
  [[nodiscard]] static float Motion(const SightView& a, const SightView& b);

 private:
  struct Blob {
    int minX = 0, minY = 0, maxX = 0, maxY = 0, count = 0;
    bool cue = false;  // of the on-enemy colour rather than white
  };
  void FindBlobs(const PixelImage& frame);
  [[nodiscard]] bool FindAdvert(const PixelImage& frame, SightView& view) const;
  [[nodiscard]] static bool FindConsent(const PixelImage& frame, SightView& view);
  std::vector<int32_t> label_;
  std::vector<int32_t> stack_;
  std::vector<Blob> blobs_;
};

}  // namespace qd::app
