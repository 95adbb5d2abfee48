#pragma once
// Makes the audio and haptics components known to the content loader by name.

namespace qd {

void RegisterAudioGameComponents();

}  // namespace qd
