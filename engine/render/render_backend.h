#pragma once
// Where frames go: a GPU backend (OpenGL, made by the Window) or the NullRenderer, which
// draws nothing but counts what it was given, so headless runs and tests need no display.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/frame.h"

namespace qd {

// Pixels of a drawn frame: RGBA, rows from the top.
struct PixelImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  [[nodiscard]] Color At(int x, int yFromBottom) const;  // black outside
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  [[nodiscard]] virtual std::string_view name() const = 0;
  virtual void DrawFrame(const FrameData& frame) = 0;
  // The frame last drawn (before it is shown); false when the backend keeps no pixels.
  virtual bool ReadPixels(PixelImage& out) = 0;
  [[nodiscard]] const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;  // of the last frame; `frames` counts every frame drawn
};

class NullRenderer final : public RenderBackend {
 public:
  [[nodiscard]] std::string_view name() const override { return "null"; }
  void DrawFrame(const FrameData& frame) override;
  bool ReadPixels(PixelImage& /*out*/) override { return false; }
};

}  // namespace qd
