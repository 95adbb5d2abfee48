#pragma once
// Where frames go: a GPU backend (OpenGL, made by the Window) or the NullRenderer, which
// draws nothing but counts what it was given, so headless runs and tests need no display.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/frame.h"

namespace qd {

class Material;
class Mesh;
class Texture;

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
  // Readies whatever drawing frames like `like` with these materials will need, so that
  // no frame of play has to (a GL driver builds a program's code for the state it is first
  // drawn in, which takes thousands of allocations and many milliseconds). Called while a
  // scene loads and again when the fog or the materials change; shows nothing (what it
  // draws, if anything, the next frame covers) and leaves stats() as they were.
  virtual void Prepare(const FrameData& /*like*/, const std::vector<const Material*>& /*materials*/) {}
  // Puts the mesh where it is drawn from (a GPU buffer), unless it is there already: done
  // for the meshes of every object as the object comes, not at its first showing.
  virtual void Upload(const Mesh& /*mesh*/) {}
  // The same for a texture (a font atlas, an image's sprite); one that changed since goes
  // up again.
  virtual void Upload(const Texture& /*texture*/) {}
  [[nodiscard]] virtual bool preparesAhead() const { return false; }  // Prepare and Upload do something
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
