#include "game/audio/AudioManager.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/audio/GameSettings.h"

namespace qd {

void AudioManager::Sound::DescribeFields(FieldList<Sound>& f) {
  f.Add("name", &Sound::name).Add("clip", &Sound::clip);
}

void AudioManager::DescribeFields(FieldList<AudioManager>& f) {
  f.Add("poolSize", &AudioManager::poolSize).Limit(0, 64).Add("sounds", &AudioManager::sounds).MaxCount(1000);
}

void AudioManager::CheckContent(const AudioManager& self, ContentProblems& problems) {
  for (std::size_t i = 0; i < self.sounds.size(); ++i) {
    if (self.sounds[i].clip != nullptr) continue;
    problems.Report("sounds/" + std::to_string(i) + "/clip",
                    "sounds[" + std::to_string(i) + "] ('" + self.sounds[i].name.substr(0, 40) +
                        "'): no clip, so sound " + std::to_string(i) + " would play nothing");
  }
}

void AudioManager::Awake() {
  instance = this;
  GameSettings::ApplyStoredSound();  // the player's sound switch holds from the first sound
}

void AudioManager::OnEnable() {
  // Back from a deactivation: the releases that were pending ended with it, so the
  // objects they would have freed are freed now instead of staying busy for good.
  for (const Ref<GameObject>& entry : audioPool) {
    if (GameObject* pooled = entry.Get()) pooled->SetActive(false);
  }
}

void AudioManager::OnDisable() {
  // Merely disabling the component would leave its routines running; end them as a
  // deactivation does, so that OnEnable never frees an object a release still waits on.
  StopAllCoroutines();
}

void AudioManager::Start() {
  audioPool.reserve(static_cast<std::size_t>(std::max(poolSize, 0)));
  for (int i = 0; i < poolSize; ++i) {
    GameObject& pooled = MakeClipObject();
    pooled.SetActive(false);
    audioPool.emplace_back(pooled);
  }
  // Ready every clip for the device now, so that no sound converts (allocates) in play.
  if (AudioSystem* audio = world().GetSystem<AudioSystem>()) {
    for (const Sound& sound : sounds) {
      if (sound.clip != nullptr) audio->backend().Prepare(*sound.clip);
    }
  }
}

void AudioManager::PlayClip(int index, Vec3 /*position*/) {
  if (index < 0 || static_cast<std::size_t>(index) >= sounds.size()) {
    Log::Error(ContentPlaceOf(*this, "sounds") + "AudioManager on '" + gameObject().name + "': no sound " + std::to_string(index) +
               " in a list of " + std::to_string(sounds.size()) + "; add it to 'sounds'");
    return;
  }
  const std::shared_ptr<const AudioClip>& clip = sounds[static_cast<std::size_t>(index)].clip;
  if (clip == nullptr) {
    Log::Error(ContentPlaceOf(*this, "sounds/" + std::to_string(index) + "/clip") + "AudioManager on '" +
               gameObject().name + "': sound " + std::to_string(index) + " ('" +
               sounds[static_cast<std::size_t>(index)].name + "') has no clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioManager on '" + gameObject().name + "' is inactive or disabled: sound " +
                 std::to_string(index) + " not played");
    return;
  }
  GameObject& gbj = OneShotObject();
  AudioSource* source = gbj.GetComponent<AudioSource>();
  if (source == nullptr) source = &gbj.AddComponent<AudioSource>();
  source->clip = clip;
  source->Play();
  StartCoroutine(BackToPool(gbj, clip->length()));
}

GameObject& AudioManager::OneShotObject() {
  for (Ref<GameObject>& entry : audioPool) {
    GameObject* pooled = entry.Get();
    if (pooled == nullptr) {
      // Something destroyed this pooled object; a fresh one takes its place in the list.
      GameObject& fresh = MakeClipObject();
      entry = fresh;
      return fresh;
    }
    if (!pooled->activeInHierarchy()) {
      pooled->SetActive(true);
      return *pooled;
    }
  }
  GameObject& grown = MakeClipObject();
  audioPool.emplace_back(grown);
  return grown;
}

Routine AudioManager::BackToPool(Ref<GameObject> gbj, float length) {
  // Scaled time on purpose: in slow motion the object stays busy longer than its sound.
  co_await WaitForSeconds(length);
  if (GameObject* pooled = gbj.Get()) pooled->SetActive(false);
}

GameObject& AudioManager::MakeClipObject() {
  GameObject& clipObject = world().CreateObject("Clip", &transform());
  clipObject.AddComponent<AudioSource>();
  return clipObject;
}

}  // namespace qd
