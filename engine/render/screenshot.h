#pragma once
// PNG files of drawn frames.
#include <string>

#include "engine/render/render_backend.h"

namespace qd {

class RenderSystem;

// Writes RGBA pixels (rows from the top) as a PNG; false, with the reason logged, when the
// file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image);

// Reads back the frame the render system last drew and writes it as a PNG. Call it after
// the frame is drawn and before the window shows it (swaps buffers). False with a logged
// reason when the backend keeps no pixels (the null renderer) or the file fails.
bool SaveScreenshot(RenderSystem& render, const std::string& path);

}  // namespace qd
