#pragma once

namespace qd {
// Makes the audio module known to the content loader: its components by name, and the
// sound asset kind described in content files.
void RegisterAudioComponents();
}  // namespace qd
