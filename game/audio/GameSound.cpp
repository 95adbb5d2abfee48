#include "game/audio/GameSound.h"

#include <array>
#include <cstddef>

#include "engine/core/world.h"
#include "game/audio/AudioManager.h"

namespace qd {

namespace {
// Frame in which each number last started; frame counts only grow within a world.
std::array<long long, GameSound::kCount> g_startedInFrame = [] {
  std::array<long long, GameSound::kCount> frames{};
  frames.fill(-1);
  return frames;
}();
// The manager the frames above belong to; a new one (or a new scene's) starts afresh.
Ref<AudioManager> g_manager;
}  // namespace

void PlayGameSound(int index, Vec3 position) {
  AudioManager* manager = AudioManager::instance.Get();
  if (manager == nullptr || index < 0 || static_cast<std::size_t>(index) >= manager->sounds.size()) return;
  if (g_manager.Get() != manager) {
    g_manager = manager;
    g_startedInFrame.fill(-1);
  }
  const auto frame = static_cast<long long>(manager->world().time().frameCount);
  if (index < GameSound::kCount) {
    long long& last = g_startedInFrame[static_cast<std::size_t>(index)];
    if (last == frame) return;
    last = frame;
  }
  manager->PlayClip(index, position);
}

}  // namespace qd
