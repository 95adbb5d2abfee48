#pragma once
// One-shot sounds by number. Each sound plays on a pooled child object named "Clip" that
// carries an AudioSource; the object is busy (active) for the clip's length in scaled game
// seconds and free (inactive) again afterwards. The pool starts with `poolSize` objects,
// grows by one whenever every object is busy, and never shrinks.
//
// Callers reach the manager through `AudioManager::instance`:
//   AudioManager::instance->PlayClip(1, transform().position());
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace qd {

class AudioManager final : public Component {
  QD_COMPONENT(AudioManager)

 public:
  // One entry of the sound list; its index in `sounds` is the sound's number.
  struct Sound {
    static constexpr std::string_view TypeName() { return "Sound"; }
    std::string name;  // a label for the people who fill the list
    std::shared_ptr<const AudioClip> clip;
    static void DescribeFields(FieldList<Sound>& f);
  };

  // The scene's manager: the latest one to wake up. Reads empty once it is destroyed.
  static inline Ref<AudioManager> instance;

  int poolSize = 0;  // pooled objects made at start
  std::vector<Sound> sounds;

  static void DescribeFields(FieldList<AudioManager>& f);
  // At load: every sound of the list has a clip.
  static void CheckContent(const AudioManager& self, ContentProblems& problems);

  // Plays sound number `index` once on a free pooled object. `position` (world) is
  // accepted for the callers' sake and not used: the sound comes from the pooled object.
  // An index outside the list, or an entry without a clip, logs an error and plays nothing.
  void PlayClip(int index, Vec3 position);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  // A free pooled object, made busy; a new one when every object is busy.
  GameObject& OneShotObject();
  // Frees `gbj` after `length` seconds of scaled game time.
  Routine BackToPool(Ref<GameObject> gbj, float length);
  GameObject& MakeClipObject();

  std::vector<Ref<GameObject>> audioPool;  // in the order of making
};

}  // namespace qd
