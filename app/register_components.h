#pragma once

#include <filesystem>

namespace qd::app {
// ./content when it exists, else the content folder of the source tree this was built from.
[[nodiscard]] std::filesystem::path DefaultContentDir();

// Makes every engine and game component class known by name to the content loader.
// Safe to call more than once.
void RegisterAllComponents();
}  // namespace qd::app
