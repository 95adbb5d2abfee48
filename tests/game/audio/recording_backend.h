#pragma once
// A sound device for tests: records the names of the clips it was asked to play and ready.
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace qd::audiotest {

class RecordingBackend final : public AudioBackend {
 public:
  bool Play(const AudioClip& clip, float /*volume*/) override {
    plays.push_back(clip.name());
    return true;
  }
  [[nodiscard]] bool IsSilent() const override { return false; }
  void Prepare(const AudioClip& clip) override { prepared.push_back(clip.name()); }

  std::vector<std::string> plays;
  std::vector<std::string> prepared;
};

}  // namespace qd::audiotest
