#include "app/register_components.h"

#include <cctype>
#include <string>
#include <string_view>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animation_components.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content.h"
#include "engine/core/assets.h"
#include "engine/audio/audio_components.h"
#include "engine/physics/physics.h"
#include "engine/render/register.h"
#include "engine/services/register.h"
#include "engine/ui/register.h"
#include "game/audio/register.h"
#include "game/effects/register.h"
#include "game/enemies/enemies_register.h"
#include "game/flow/flow_register.h"
#include "game/player/player_register.h"
#include "game/services/services_register.h"
#include "game/ui/floating_text_register.h"
#include "game/ui/menu_register.h"

namespace qd::app {

namespace {

// The builders of clips and controllers name the place of a problem in words
// ("tracks[0] ('Hips') rotation[2]: ..."); as a path below the description
// ("tracks/0/rotation/2") the loader reports it with its JSON pointer and line.
std::string PlaceInMessage(std::string_view message) {
  const size_t colon = message.find("': ");
  if (colon != std::string_view::npos) message.remove_prefix(colon + 3);  // after "clip 'Name': "
  std::string place;
  size_t i = 0;
  while (i < message.size()) {
    size_t start = i;
    while (i < message.size() && (std::isalnum(static_cast<unsigned char>(message[i])) || message[i] == '_')) ++i;
    if (i == start) break;
    const std::string_view word = message.substr(start, i - start);
    if (!place.empty()) place += '/';
    place += word;
    if (i < message.size() && message[i] == '[') {
      const size_t close = message.find(']', i);
      if (close == std::string_view::npos) break;
      place += "/" + std::string(message.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      break;  // a field named alone ends the place
    }
    if (message.substr(i, 3) == " ('") {  // the element's name
      const size_t end = message.find("')", i);
      if (end == std::string_view::npos) break;
      i = end + 2;
    }
    if (i < message.size() && message[i] == ' ') {
      ++i;
    } else {
      break;
    }
  }
  // Only a list element makes a place; a sentence's first word is not one.
  return place.find('/') == std::string::npos ? std::string() : place;
}

// Asset kinds that content files describe: sounds, animation clips and controllers (the
// render module registers meshes and materials itself).
void RegisterAssetKinds() {

  Assets::RegisterKind<SoundDesc, AudioClip>([](const SoundDesc& d, AssetContext& ctx) -> std::shared_ptr<const AudioClip> {
    if (auto problem = FindSoundDescError(d)) {
      ctx.Error("", *problem);
      return nullptr;
    }
    return std::make_shared<const AudioClip>(SynthesizeClip(d));
  });
  Assets::RegisterKind<AnimationClipDesc, AnimationClip>(
      [](const AnimationClipDesc& d, AssetContext& ctx) -> std::shared_ptr<const AnimationClip> {
        std::string error;
        auto clip = BuildClip(d, &error);
        if (!clip) ctx.Error(PlaceInMessage(error), error);
        return clip;
      });
  Assets::RegisterKind<AnimatorControllerDesc, AnimatorController>(
      [](const AnimatorControllerDesc& d, AssetContext& ctx) -> std::shared_ptr<const AnimatorController> {
        LoadResult clipLoads;
        auto findClip = [&clipLoads](std::string_view name) { return Content::LoadAsset<AnimationClip>(name, clipLoads); };
        std::string error;
        auto controller = BuildController(d, findClip, &error);
        for (const ContentError& e : clipLoads.errors) ctx.Error("", e.ToString());
        if (!controller) ctx.Error(PlaceInMessage(error), error);
        return controller;
      });
}

}  // namespace

std::filesystem::path DefaultContentDir() {
  std::error_code ec;
  if (std::filesystem::is_directory("content", ec)) return "content";
  return std::filesystem::path(QD_SOURCE_CONTENT_DIR);
}

void RegisterAllComponents() {
  RegisterAssetKinds();
  RegisterAnimationComponents();
  RegisterAudioComponents();
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
  RegisterServicesComponents();
  RegisterAudioGameComponents();
  RegisterEffectsGameComponents();
  RegisterEnemiesGameComponents();
  RegisterFlowGameComponents();
  RegisterFloatingTextGameComponents();
  RegisterMenuGameComponents();
  RegisterPlayerGameComponents();
  RegisterServicesGameComponents();
}

}  // namespace qd::app
