#pragma once

namespace qd {
// Makes the audio components known by name to the content loader.
void RegisterAudioComponents();
}  // namespace qd
