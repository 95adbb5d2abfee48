#pragma once
// What one drawn frame shows to a player who only looks at it: the aim's reticle and
// whether it sits on an enemy, the crosshairs of marked parts, an advertisement and its X,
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
  // The laser's end is on an enemy: the enemy lit up around the reticle. It is told from
  // how that spot looked while the laser was far from it (the aim's first steady frame, or
  // the frame with the laser farthest from there): a warm glow that came with the laser.
  bool onEnemy = false;
  // Crosshair icons over marked parts.
  int crosshairs = 0;
  // An advertisement covers the screen; where its X is.
  bool advert = false;
  Vec2 advertCloseAt{0, 0};
  // The mean colour of each cell of a coarse grid over the 3D view, for telling motion.
  static constexpr int kGridW = 12, kGridH = 20;
  std::array<Vec3, kGridW * kGridH> grid{};
};

// Reads the frames of one run, one after another: it keeps two earlier frames of the
// current aim to compare the spot under the reticle with. Its buffers are reused from
// frame to frame.
class SightReader {
 public:
  [[nodiscard]] SightView Read(const PixelImage& frame);

  // The share of the coarse picture that differs between two views, 0 (none) to 1 (all).
  [[nodiscard]] static float Motion(const SightView& a, const SightView& b);

 private:
  struct Blob {
    int minX = 0, minY = 0, maxX = 0, maxY = 0, count = 0;
    Vec3 sum{0, 0, 0};
  };
  void FindBlobs(const PixelImage& frame);
  [[nodiscard]] bool FindAdvert(const PixelImage& frame, SightView& view) const;
  // The share of the ring around `centre` that glows warm in `frame`.
  [[nodiscard]] static float WarmAround(const PixelImage& frame, Vec2 centre, float unit);
  void KeepReferences(const PixelImage& frame, const SightView& view);

  // The aim's earlier frames: the first steady one, and the one with the reticle farthest
  // from where it was then.
  struct Reference {
    PixelImage frame;
    Vec2 reticleAt{0, 0};
    bool kept = false;
  };
  Reference first_, farthest_;
  int aimFrames_ = 0;    // frames in a row with the reticle on the screen
  int goneFrames_ = 0;   // frames in a row without it

  std::vector<int32_t> label_;
  std::vector<int32_t> stack_;
  std::vector<Blob> blobs_;
};

}  // namespace qd::app
