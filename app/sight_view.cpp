#include "app/sight_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qd::app {

namespace {

// The interface's reference canvas.
constexpr float kCanvasW = 720, kCanvasH = 1280;
// Sizes on that canvas, in its pixels.
constexpr float kReticleSide = 20;
constexpr float kCrosshairSide = 44;
constexpr float kAdvertCloseSide = 88;
constexpr float kAdvertCloseInset = 24;
// The spot under the reticle glows: this share of the ring around it is warm, and it is
// warmer by this share than while the laser was far from it.
constexpr float kWarmShare = 1.0f / 6;
constexpr float kWarmGain = 1.0f / 8;
// The aim's picture settles (zoom, colour filter) this many frames after the reticle shows.
constexpr int kSteadyAimFrames = 36;
constexpr int kAimGoneFrames = 10;
// A cell of the coarse picture whose colour moved this much (sum over red, green, blue).
constexpr float kChangedCell = 0.006f;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

Rgb PixelAt(const PixelImage& f, int x, int y) {
  const uint8_t* p = f.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x)) * 4;
  return {p[0], p[1], p[2]};
}

// The interface's white, drawn over the scene after its colour effects.
bool White(Rgb c) { return std::min({c.r, c.g, c.b}) >= 205 && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) <= 40; }

// The warm glow an enemy takes while the laser is on him: a saturated yellow to orange,
// not the flat yellow of the heads-up display. (The fog's orange may pass: what was warm
// already while the laser was away does not count.)
bool Lit(Rgb c) {
  const bool hudYellow = std::abs(c.r - 255) <= 12 && std::abs(c.g - 210) <= 14 && std::abs(c.b - 63) <= 14;
  return !hudYellow && c.r >= 90 && c.g * 100 >= c.r * 38 && c.g * 100 <= c.r * 95 && c.b * 100 <= c.g * 55;
}

bool Near(Rgb c, Rgb want, int tolerance) {
  return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance && std::abs(c.b - want.b) <= tolerance;
}

// A filled square of the given side (reference pixels) at the frame's scale.
bool SquareOf(int w, int h, int count, float side, float unit, float lowShare, float highShare) {
  const float want = side * unit;
  const float low = std::max(2.0f, want * lowShare), high = want * highShare + 1.5f;
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  if (fw < low || fh < low || fw > high || fh > high) return false;
  if (std::abs(fw - fh) > std::max(1.5f, 0.3f * want)) return false;
  return static_cast<float>(count) >= 0.7f * fw * fh;
}

}  // namespace

void SightReader::FindBlobs(const PixelImage& frame) {
  const int w = frame.width, h = frame.height;
  label_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
  blobs_.clear();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      if (label_[at] != -1) continue;
      if (!White(PixelAt(frame, x, y))) {
        label_[at] = -2;
        continue;
      }
      // A new patch of white: flood it.
      const auto id = static_cast<int32_t>(blobs_.size());
      Blob blob{x, y, x, y, 0, {0, 0, 0}};
      stack_.clear();
      stack_.push_back(static_cast<int32_t>(at));
      label_[at] = id;
      while (!stack_.empty()) {
        const int32_t p = stack_.back();
        stack_.pop_back();
        const int px = p % w, py = p / w;
        ++blob.count;
        blob.minX = std::min(blob.minX, px);
        blob.maxX = std::max(blob.maxX, px);
        blob.minY = std::min(blob.minY, py);
        blob.maxY = std::max(blob.maxY, py);
        const std::array<std::array<int, 2>, 4> around{{{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}};
        for (const auto& n : around) {
          if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
          const size_t q = static_cast<size_t>(n[1]) * static_cast<size_t>(w) + static_cast<size_t>(n[0]);
          if (label_[q] != -1) continue;
          if (!White(PixelAt(frame, n[0], n[1]))) {
            label_[q] = -2;
            continue;
          }
          label_[q] = id;
          stack_.push_back(static_cast<int32_t>(q));
        }
      }
      blobs_.push_back(blob);
    }
  }
}

float SightReader::WarmAround(const PixelImage& frame, Vec2 centre, float unit) {
  // The ring just outside the reticle (and its outline): what it sits on.
  const float side = kReticleSide * unit;
  const float inner = 0.5f * side + std::max(1.0f, 4 * unit), outer = inner + std::max(2.0f, 1.2f * side);
  int warm = 0, seen = 0;
  const int x0 = std::max(0, static_cast<int>(centre.x - outer)), x1 = std::min(frame.width - 1, static_cast<int>(centre.x + outer));
  const int y0 = std::max(0, static_cast<int>(centre.y - outer)), y1 = std::min(frame.height - 1, static_cast<int>(centre.y + outer));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float d = std::max(std::abs(static_cast<float>(x) - centre.x), std::abs(static_cast<float>(y) - centre.y));
      if (d < inner || d > outer) continue;
      ++seen;
      warm += Lit(PixelAt(frame, x, y)) ? 1 : 0;
    }
  }
  return seen > 0 ? static_cast<float>(warm) / static_cast<float>(seen) : 0.0f;
}

void SightReader::KeepReferences(const PixelImage& frame, const SightView& view) {
  if (!view.reticle) {
    if (++goneFrames_ > kAimGoneFrames) {
      aimFrames_ = 0;
      first_.kept = farthest_.kept = false;
    }
    return;
  }
  goneFrames_ = 0;
  ++aimFrames_;
  if (aimFrames_ == kSteadyAimFrames) {
    first_.frame.width = frame.width;
    first_.frame.height = frame.height;
    first_.frame.rgba.assign(frame.rgba.begin(), frame.rgba.end());
    first_.reticleAt = view.reticleAt;
    first_.kept = true;
    farthest_.kept = false;
    return;
  }
  if (!first_.kept) return;
  const float away = glm::distance(view.reticleAt, first_.reticleAt);
  if (farthest_.kept && away <= glm::distance(farthest_.reticleAt, first_.reticleAt)) return;
  farthest_.frame.width = frame.width;
  farthest_.frame.height = frame.height;
  farthest_.frame.rgba.assign(frame.rgba.begin(), frame.rgba.end());
  farthest_.reticleAt = view.reticleAt;
  farthest_.kept = true;
}

bool SightReader::FindAdvert(const PixelImage& frame, SightView& view) const {
  // A full-screen dark panel with a yellow poster in the middle and a grey X at the top right.
  const int w = frame.width, h = frame.height;
  const Rgb panel{20, 23, 31}, poster{242, 191, 51}, closeFace{77, 82, 92};
  int dark = 0;
  for (int i = 0; i < 8; ++i) {
    dark += Near(PixelAt(frame, 1 + i * (w - 2) / 8, h - 2), panel, 14) ? 1 : 0;
    dark += Near(PixelAt(frame, 1, 1 + (i + 2) * (h - 2) / 12), panel, 14) ? 1 : 0;
  }
  if (dark < 14 || !Near(PixelAt(frame, w / 2, h / 2), poster, 40)) return false;
  // The X: the grey face's extent in the top-right corner.
  const float unit = std::min(static_cast<float>(w) / kCanvasW, static_cast<float>(h) / kCanvasH);
  const int reach = static_cast<int>((kAdvertCloseSide + 2 * kAdvertCloseInset) * unit) + 2;
  int minX = w, minY = h, maxX = -1, maxY = -1;
  for (int y = 0; y < std::min(h, reach); ++y) {
    for (int x = std::max(0, w - reach); x < w; ++x) {
      if (!Near(PixelAt(frame, x, y), closeFace, 18)) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  if (maxX < 0) return false;
  view.advert = true;
  view.advertCloseAt = Vec2{0.5f * static_cast<float>(minX + maxX), 0.5f * static_cast<float>(minY + maxY)};
  return true;
}

SightView SightReader::Read(const PixelImage& frame) {
  SightView view;
  view.width = frame.width;
  view.height = frame.height;
  if (frame.width < 16 || frame.height < 16 || frame.rgba.size() < static_cast<size_t>(frame.width * frame.height) * 4) {
    return view;
  }
  const float unit = std::min(static_cast<float>(frame.width) / kCanvasW, static_cast<float>(frame.height) / kCanvasH);

  // The coarse picture: the 3D view between the heads-up display and the prompt line.
  const int top = frame.height / 8, bottom = frame.height * 9 / 10;
  for (int gy = 0; gy < SightView::kGridH; ++gy) {
    for (int gx = 0; gx < SightView::kGridW; ++gx) {
      const int x0 = gx * frame.width / SightView::kGridW, x1 = (gx + 1) * frame.width / SightView::kGridW;
      const int y0 = top + gy * (bottom - top) / SightView::kGridH, y1 = top + (gy + 1) * (bottom - top) / SightView::kGridH;
      Vec3 sum{0, 0, 0};
      int n = 0;
      for (int y = y0; y < y1; y += 2) {
        for (int x = x0; x < x1; x += 2) {
          const Rgb c = PixelAt(frame, x, y);
          sum += Vec3{static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
          ++n;
        }
      }
      view.grid[static_cast<size_t>(gy * SightView::kGridW + gx)] = n > 0 ? sum / (255.0f * static_cast<float>(n)) : sum;
    }
  }

  if (FindAdvert(frame, view)) return view;

  FindBlobs(frame);
  float bestReticle = 1e9f;
  for (const Blob& b : blobs_) {
    const int bw = b.maxX - b.minX + 1, bh = b.maxY - b.minY + 1;
    if (SquareOf(bw, bh, b.count, kCrosshairSide, unit, 0.7f, 1.3f)) {
      ++view.crosshairs;
      continue;
    }
    if (!SquareOf(bw, bh, b.count, kReticleSide, unit, 0.55f, 1.4f)) continue;
    // Of several candidates the one closest to the reticle's size.
    const float miss = std::abs(static_cast<float>(bw + bh) * 0.5f - kReticleSide * unit);
    if (miss >= bestReticle) continue;
    bestReticle = miss;
    view.reticle = true;
    view.reticleAt = Vec2{0.5f * static_cast<float>(b.minX + b.maxX), 0.5f * static_cast<float>(b.minY + b.maxY)};
  }
  if (view.reticle) {
    // Warm around the reticle now, and not so where the laser was far away.
    const float now = WarmAround(frame, view.reticleAt, unit);
    const Reference* before = nullptr;
    for (const Reference* r : {&first_, &farthest_}) {
      if (!r->kept || r->frame.width != frame.width || r->frame.height != frame.height) continue;
      if (before == nullptr || glm::distance(r->reticleAt, view.reticleAt) > glm::distance(before->reticleAt, view.reticleAt)) before = r;
    }
    const float clear = kReticleSide * unit * 2.5f;
    if (before != nullptr && glm::distance(before->reticleAt, view.reticleAt) > clear) {
      view.onEnemy = now >= kWarmShare && now - WarmAround(before->frame, view.reticleAt, unit) >= kWarmGain;
    } else {
      view.onEnemy = now >= kWarmShare;
    }
  }
  KeepReferences(frame, view);
  return view;
}

float SightReader::Motion(const SightView& a, const SightView& b) {
  // The share of the picture that changed: the whole view slides while the runner runs,
  // while a standing one changes only where somebody moves.
  int changed = 0;
  for (size_t i = 0; i < a.grid.size(); ++i) {
    const Vec3 d = glm::abs(a.grid[i] - b.grid[i]);
    changed += d.x + d.y + d.z > kChangedCell ? 1 : 0;
  }
  return static_cast<float>(changed) / static_cast<float>(a.grid.size());
}

}  // namespace qd::app
