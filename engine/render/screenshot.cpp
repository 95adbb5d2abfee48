/*
 * Reads a drawn frame back from the backend and writes it to disk as a PNG, logging the reason for
 * each failure.
 */
#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace qd {

bool WritePng(const std::string& path, const PixelImage& image) {
  // The encoder gets no buffer length, so the size must match exactly: a 2×2 image needs 16 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::Error("render: no picture to write to '" + path + "'");
    return false;
  }
  // The last argument is the row stride in bytes; rows are tightly packed. Zero means failure.
  if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    Log::Error("render: could not write the PNG file '" + path + "' (check that its folder exists and is writable)");
    return false;
  }
  return true;
}

bool SaveScreenshot(RenderSystem& render, const std::string& path) {
  PixelImage image;
  if (!render.backend().ReadPixels(image)) {
    Log::Error("render: the " + std::string(render.backend().name()) +
               " backend keeps no pixels, so no screenshot was written to '" + path + "'");
    return false;
  }
  return WritePng(path, image);
}

}  // namespace qd
