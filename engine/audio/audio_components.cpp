/*
 * Links sound descriptions to clip synthesis and registers the audio source component, so that
 * content files can name both.
 */
#include "engine/audio/audio_components.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/assets.h"

namespace qd {
namespace {

// Sounds described in content files, synthesised when they load.
void RegisterAudioAssets() {
  Assets::RegisterKind<SoundDesc, AudioClip>([](const SoundDesc& d, AssetContext& ctx) -> std::shared_ptr<const AudioClip> {
    // Checked first because SynthesizeClip throws on a bad description; here the problem becomes a
    // content error instead.
    if (auto problem = FindSoundDescError(d)) {
      ctx.Error("", *problem);
      return nullptr;
    }
    return std::make_shared<const AudioClip>(SynthesizeClip(d));
  });
}

}  // namespace

void RegisterAudioComponents() {
  RegisterAudioAssets();
  RegisterComponent<AudioSource>();
}

}  // namespace qd
