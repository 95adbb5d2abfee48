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

// The reticle's colour while the laser is on a standing enemy or a bomb: the game's cyan
// (#33e6ff), drawn over the colour effects like the rest of the interface.
bool Cue(Rgb c) { return std::abs(c.r - 0x33) <= 40 && std::abs(c.g - 0xe6) <= 40 && std::abs(c.b - 0xff) <= 40; }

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
  // A patch is white or cue-coloured throughout.
  auto kind = [&](int x, int y) {
    const Rgb c = PixelAt(frame, x, y);
    return White(c) ? 1 : Cue(c) ? 2 : 0;
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      if (label_[at] != -1) continue;
      const int patch = kind(x, y);
      if (patch == 0) {
        label_[at] = -2;
        continue;
      }
      // A new patch: flood it.
      const auto id = static_cast<int32_t>(blobs_.size());
      Blob blob{x, y, x, y, 0, patch == 2};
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
          if (kind(n[0], n[1]) != patch) continue;  // left for a patch of its own
          label_[q] = id;
          stack_.push_back(static_cast<int32_t>(q));
        }
      }
      blobs_.push_back(blob);
    }
  }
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

bool SightReader::FindConsent(const PixelImage& frame, SightView& view) {
  // A wide blue button on the dialog's dark panel, in the lower half of the screen.
  const int w = frame.width, h = frame.height;
  const Rgb button{51, 140, 242}, panel{33, 36, 43};
  int minX = w, minY = h, maxX = -1, maxY = -1, count = 0;
  for (int y = h / 2; y < h; y += 2) {
    for (int x = 0; x < w; x += 2) {
      if (!Near(PixelAt(frame, x, y), button, 14)) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      ++count;
    }
  }
  if (maxX < 0) return false;
  const int bw = maxX - minX + 2, bh = maxY - minY + 2;
  if (bw < w * 3 / 10 || bh < h / 40 || bh > h / 6) return false;
  if (static_cast<float>(count) * 4 < 0.75f * static_cast<float>(bw * bh)) return false;  // a solid button
  const int cx = (minX + maxX) / 2, above = minY - h / 20;
  if (above < 0 || !Near(PixelAt(frame, cx, above), panel, 16)) return false;
  view.consent = true;
  view.consentAcceptAt = Vec2{static_cast<float>(cx), 0.5f * static_cast<float>(minY + maxY)};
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

  // The coarse picture: the 3D view between the heads-up display and the prompt line (which
  // pulses), so that only the scene's own motion counts.
  const int top = frame.height / 4, bottom = frame.height * 78 / 100;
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

  if (FindAdvert(frame, view) || FindConsent(frame, view)) return view;

  FindBlobs(frame);
  float bestReticle = 1e9f;
  for (const Blob& b : blobs_) {
    const int bw = b.maxX - b.minX + 1, bh = b.maxY - b.minY + 1;
    if (!b.cue && SquareOf(bw, bh, b.count, kCrosshairSide, unit, 0.7f, 1.3f)) {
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
    view.onEnemy = b.cue;
  }
  return view;
}

float SightReader::Motion(const SightView& a, const SightView& b) {
  // The share of the picture that changed: the whole view slides while the runner runs,
  // while a standing one changes only where somebody moves.
  // The runner's own figure (bottom middle) breathes and turns while he stands: left out.
  int changed = 0, cells = 0;
  for (int gy = 0; gy < SightView::kGridH; ++gy) {
    for (int gx = 0; gx < SightView::kGridW; ++gx) {
      if (gy >= SightView::kGridH / 2 && gx >= SightView::kGridW / 3 && gx < SightView::kGridW * 2 / 3) continue;
      const size_t i = static_cast<size_t>(gy * SightView::kGridW + gx);
      const Vec3 d = glm::abs(a.grid[i] - b.grid[i]);
      changed += d.x + d.y + d.z > kChangedCell ? 1 : 0;
      ++cells;
    }
  }
  return static_cast<float>(changed) / static_cast<float>(cells);
}

}  // namespace qd::app
