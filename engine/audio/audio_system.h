#pragma once
// The world's sound output. The app adds one, with the backend it picked, to each world
// that should be heard; audio sources in a world without one play nothing but still keep
// their timing.
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/core/world.h"

namespace qd {

class AudioSystem final : public WorldSystem {
 public:
  // A null backend is replaced by a SilentAudioBackend.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);

  [[nodiscard]] AudioBackend& backend() const { return *backend_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace qd
