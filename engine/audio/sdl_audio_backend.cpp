// SdlAudioBackend: the only file of the audio module that names SDL.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"

namespace qd {
namespace {

constexpr int kDeviceRateHz = 44100;
constexpr int kDeviceChannels = 2;         // stereo
constexpr int kDeviceChunkSamples = 1024;  // about 23 ms of latency

bool g_deviceOpen = false;

// A clip in the device's format. SDL_mixer's chunk points into `pcm`, which it does not own.
struct DeviceClip {
  std::vector<Uint8> pcm;
  Mix_Chunk* chunk = nullptr;
};

}  // namespace

struct SdlAudioBackend::Impl {
  int rateHz = 0;
  Uint16 format = 0;
  int channels = 0;
  std::unordered_map<uint64_t, DeviceClip> clips;  // by AudioClip::id()

  ~Impl() {
    Mix_HaltChannel(-1);
    for (auto& [id, clip] : clips) Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceOpen = false;
  }

  // The chunk for `clip`, converting it on first use; null if SDL cannot convert it.
  Mix_Chunk* ChunkFor(const AudioClip& clip) {
    if (auto found = clips.find(clip.id()); found != clips.end()) return found->second.chunk;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, 1, clip.sampleRate(), format,
                                                 static_cast<Uint8>(channels), rateHz);
    if (stream == nullptr) return Fail(clip);
    const auto inputBytes = static_cast<int>(clip.sampleCount() * sizeof(float));
    DeviceClip converted;
    if (SDL_AudioStreamPut(stream, clip.samples().data(), inputBytes) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
      converted.pcm.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)));
      const int got =
          SDL_AudioStreamGet(stream, converted.pcm.data(), static_cast<int>(converted.pcm.size()));
      converted.pcm.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    SDL_FreeAudioStream(stream);
    if (converted.pcm.empty()) return Fail(clip);

    converted.chunk =
        Mix_QuickLoad_RAW(converted.pcm.data(), static_cast<Uint32>(converted.pcm.size()));
    if (converted.chunk == nullptr) return Fail(clip);
    return clips.emplace(clip.id(), std::move(converted)).first->second.chunk;
  }

  static Mix_Chunk* Fail(const AudioClip& clip) {
    Log::Warning("audio: cannot convert clip \"" + clip.name() +
                 "\" for the device: " + SDL_GetError());
    return nullptr;
  }
};

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open() {
  if (g_deviceOpen) {
    Log::Warning("audio: the sound device is open already; this backend stays silent");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() +
                 "); sound is off. Without a sound card set SDL_AUDIODRIVER=dummy");
    return nullptr;
  }
  if (Mix_OpenAudio(kDeviceRateHz, AUDIO_S16SYS, kDeviceChannels, kDeviceChunkSamples) != 0) {
    Log::Warning(std::string("audio: cannot open the sound device (") + Mix_GetError() +
                 "); sound is off");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  g_deviceOpen = true;
  auto impl = std::make_unique<Impl>();  // from here on its destructor closes the device
  Mix_QuerySpec(&impl->rateHz, &impl->format, &impl->channels);
  Mix_AllocateChannels(kChannelCount);
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(impl)));
}

SdlAudioBackend::SdlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlAudioBackend::~SdlAudioBackend() = default;

void SdlAudioBackend::Prepare(const AudioClip& clip) {
  if (!clip.empty()) (void)impl_->ChunkFor(clip);
}

bool SdlAudioBackend::Play(const AudioClip& clip, float volume) {
  if (clip.empty()) return false;
  Mix_Chunk* chunk = impl_->ChunkFor(clip);
  if (chunk == nullptr) return false;
  const int channel = Mix_GroupAvailable(-1);
  if (channel < 0) return false;
  // The volume goes on the channel, not the shared chunk, so overlapping plays keep their own.
  const float level = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as silence
  Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
  return Mix_PlayChannel(channel, chunk, 0) == channel;
}

std::size_t SdlAudioBackend::convertedClipCount() const { return impl_->clips.size(); }

}  // namespace qd
