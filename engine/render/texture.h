#pragma once
// Textures: 8-bit RGBA pixels, rows from the top. Used for interface sprites and the
// font atlases. Changes move version() on so a GPU backend uploads again.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

class Texture {
 public:
  static constexpr std::string_view kAssetKind = "texture";

  Texture();
  // A width × height texture filled with `rgba` (0xRRGGBBAA).
  Texture(int width, int height, uint32_t rgba = 0xffffffffu);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }  // width*height*4
  [[nodiscard]] uint64_t id() const { return id_; }
  [[nodiscard]] uint64_t version() const { return version_; }

  // Writes a block of RGBA pixels at (x, y) (from the top-left); clipped to the texture.
  void SetPixels(int x, int y, int blockWidth, int blockHeight, const uint8_t* rgba);
  void SetPixel(int x, int y, uint32_t rgba);
  [[nodiscard]] uint32_t GetPixel(int x, int y) const;  // 0 outside
  // New size; the old pixels stay at the top-left, the rest is transparent.
  void Resize(int width, int height);

 private:
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace qd
