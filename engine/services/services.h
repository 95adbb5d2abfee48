#pragma once
// Wiring the process-wide analytics and social SDKs to the game's data folder. The app calls
// OpenEventQueue once the data folder is known; until then both queue in memory.
#include <filesystem>

namespace qd::Services {

// <dataDir>/events.sqlite
[[nodiscard]] std::filesystem::path EventQueueFile(const std::filesystem::path& dataDir);

// Puts fresh, not yet started analytics and social SDKs in place, both queueing in `file`
// (empty: in memory).
void OpenEventQueue(const std::filesystem::path& file);

}  // namespace qd::Services
