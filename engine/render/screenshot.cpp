/*
 * Turns RGBA pixels into a PNG file. SaveScreenshot reads the pixels back from the backend and
 * passes them to WritePng, which checks their size, encodes them in memory and then writes the
 * file. Each failure is logged and returns false.
 */
#include "engine/render/screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace qd {

bool WritePng(const std::string& path, const PixelImage& image) {
  // Four bytes a pixel with no row padding: 720×1280 needs exactly 3,686,400 bytes. The encoder
  // reads that many, so a shorter buffer would be read past its end.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::Error("render: no picture to write to '" + path + "'");
    return false;
  }
  // Encoded in memory first, so a failed encode leaves a file already at the path as it was.
  std::vector<unsigned char> png;
  auto append = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
  };
  if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    Log::Error("render: could not encode the PNG file '" + path + "'");
    return false;
  }
  // Every step checked: a full disk shows only at a write or at the close.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    Log::Error("render: could not write the PNG file '" + path + "' (" + std::strerror(errno) +
               "; check that its folder exists and is writable)");
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // Kept at once, since fclose may change errno.
  int error = written ? 0 : errno;
  // The close comes first in the condition so that it runs even after a failed write, whose error
  // is then the one reported.
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    // Nothing cut off is left to pass for the picture; a device such as /dev/full stays.
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    const bool full = error == ENOSPC || error == EDQUOT;
    Log::Error("render: could not write the PNG file '" + path + "' (" + std::strerror(error) +
               (full ? "; the disk is full" : "") + "); no screenshot was kept");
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
