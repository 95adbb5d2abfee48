/*
 * Runs AudioManager in a real World whose audio system plays into a RecordingBackend, so a test
 * can read the names of the clips that reached the device. AudioScene builds that world, and its
 * MakeManager ticks once so that the pool exists before a test plays sounds by index. Pool state
 * is read from the manager's child objects: an active child is busy, an inactive one is free. Time
 * moves only through World::Tick, which makes clip lengths and release times countable in frames.
 * The current manager and the master volume are static, so they are not tied to one AudioScene.
 */
#include "game/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "game/audio/GameSettings.h"
#include "tests/game/audio/recording_backend.h"

namespace qd {
namespace {

using audiotest::RecordingBackend;

// The shortest clip here lasts 0.1 s, ten of these frames, so a release that is one frame late
// stays well inside the waits.
constexpr float kFrameSec = 0.01f;

// The name matters: it is what RecordingBackend stores, so tests recognise a clip by it.
std::shared_ptr<const AudioClip> ClipOf(const std::string& name, float lengthSec) {
  SoundDesc desc;
  desc.name = name;
  desc.durationSec = lengthSec;
  return std::make_shared<const AudioClip>(SynthesizeClip(desc));
}

// A world that can be heard, and managers in it.
struct AudioScene {
  AudioScene() {
    // The raw pointer is taken before the move, since the audio system owns the backend
    // afterwards. `device` is valid only as long as that system lives.
    auto backend = std::make_unique<RecordingBackend>();
    device = backend.get();
    world.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
  }

  // A started manager with one sound per length ("sound 0", ...); 0 makes an entry without a clip.
  AudioManager& MakeManager(int poolSize, const std::vector<float>& lengthsSec) {
    AudioManager& manager = world.CreateObject("Audio").AddComponent<AudioManager>();
    // Pool size and sounds have to be set before the tick below, because Start reads the size
    // there.
    manager.poolSize = poolSize;
    for (std::size_t i = 0; i < lengthsSec.size(); ++i) {
      const std::string name = "sound " + std::to_string(i);
      manager.sounds.push_back({name, lengthsSec[i] > 0 ? ClipOf(name, lengthsSec[i]) : nullptr});
    }
    world.Tick(kFrameSec);  // Start makes the pool
    return manager;
  }

  void Advance(float seconds) {
    // Runs whole frames until at least `seconds` have passed. Rounding in the float sum can add a
    // frame, so callers wait clearly longer than the clip, such as 0.3 s for 0.2 s.
    for (float t = 0; t < seconds; t += kFrameSec) world.Tick(kFrameSec);
  }

  World world;
  RecordingBackend* device = nullptr;
};

// The pooled objects in the order they were made, and which of them are busy.
std::vector<bool> Busy(const AudioManager& manager) {
  std::vector<bool> busy;
  for (const Transform* child : manager.transform().children()) {
    busy.push_back(child->gameObject().activeSelf());
  }
  return busy;
}

const AudioClip* ClipOn(const AudioManager& manager, int child) {
  // `child` must be an existing index and the object must carry an AudioSource; neither is
  // checked.
  return manager.transform().GetChild(child).gameObject().GetComponent<AudioSource>()->clip.get();
}

TEST(AudioManager, StartsWithPoolSizeFreeObjectsGrowsWhenAllAreBusyAndNeverShrinks) {
  AudioScene scene;
  AudioManager& manager = scene.MakeManager(2, {0.2f});
  ASSERT_EQ(Busy(manager), (std::vector<bool>{false, false}));
  for (const Transform* child : manager.transform().children()) {
    EXPECT_EQ(child->gameObject().name, "Clip");
    EXPECT_NE(child->gameObject().GetComponent<AudioSource>(), nullptr);
  }
  // One entry although the pool has two objects: the clip is prepared per sound, not per pooled
  // object.
  EXPECT_EQ(scene.device->prepared, std::vector<std::string>{"sound 0"});

  // The same sound three times in one frame: three objects, the third one new.
  for (int i = 0; i < 3; ++i) manager.PlayClip(0, Vec3(4, 0, 9));
  EXPECT_EQ(Busy(manager), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(scene.device->plays, (std::vector<std::string>{"sound 0", "sound 0", "sound 0"}));

  scene.Advance(0.3f);
  EXPECT_EQ(Busy(manager), (std::vector<bool>{false, false, false}));
  // Three plays fit the grown pool exactly. Had it shrunk or ignored its free objects, the list
  // would differ in length or in its flags.
  for (int i = 0; i < 3; ++i) manager.PlayClip(0, Vec3(0));
  EXPECT_EQ(Busy(manager), (std::vector<bool>{true, true, true}));
}

TEST(AudioManager, ReusesTheFirstFreeObjectInListOrder) {
  AudioScene scene;
  AudioManager& manager = scene.MakeManager(3, {1.0f, 0.1f});
  manager.PlayClip(0, Vec3(0));
  manager.PlayClip(1, Vec3(0));
  manager.PlayClip(1, Vec3(0));
  // After 0.2 s the 0.1 s sounds are over and the 1 s sound still holds child 0, which leaves
  // children 1 and 2 free.
  scene.Advance(0.2f);
  ASSERT_EQ(Busy(manager), (std::vector<bool>{true, false, false}));

  manager.PlayClip(0, Vec3(0));
  EXPECT_EQ(Busy(manager), (std::vector<bool>{true, true, false}));
  // Child 1 last played sound 1, so this also shows that a reused object is given the new clip.
  EXPECT_EQ(ClipOn(manager, 1), manager.sounds[0].clip.get());
  manager.PlayClip(1, Vec3(0));
  EXPECT_EQ(Busy(manager), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(ClipOn(manager, 2), manager.sounds[1].clip.get());
}

TEST(AudioManager, ObjectIsFreedAfterTheClipLengthInScaledTime) {
  struct Case {
    float timeScale;
    float freedAfterRealSec;  // < 0: never
  };
  constexpr float kLengthSec = 0.2f;
  // The expected real time is length divided by scale: 0.2 / 0.5 = 0.4 s and 0.2 / 2 = 0.1 s. At
  // scale 0 scaled time stands still and the object stays busy.
  for (const Case& c : {Case{1.0f, 0.2f}, Case{0.5f, 0.4f}, Case{2.0f, 0.1f}, Case{0.0f, -1.0f}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.timeScale));
    AudioScene scene;
    AudioManager& manager = scene.MakeManager(1, {kLengthSec});
    scene.world.time().timeScale = c.timeScale;
    manager.PlayClip(0, Vec3(0));
    // The references stay usable across the ticks because a release deactivates the object and
    // does not destroy it.
    const AudioSource& source = *manager.transform().GetChild(0).gameObject().GetComponent<AudioSource>();
    const GameObject& pooled = source.gameObject();

    float realSec = 0;
    float soundEndedSec = -1;
    // The 1 s limit ends the loop for scale 0, where the object is never freed.
    while (pooled.activeSelf() && realSec < 1.0f) {
      scene.world.Tick(kFrameSec);
      realSec += kFrameSec;
      if (soundEndedSec < 0 && !source.isPlaying()) soundEndedSec = realSec;
    }
    if (c.freedAfterRealSec < 0) {
      EXPECT_TRUE(pooled.activeSelf());
      continue;
    }
    EXPECT_FALSE(pooled.activeSelf());
    EXPECT_GE(realSec, c.freedAfterRealSec - 1e-3f);
    // The release can only be seen at a frame's end, hence one frame of slack; the extra
    // millisecond covers float rounding.
    EXPECT_LE(realSec, c.freedAfterRealSec + kFrameSec + 1e-3f);
    // In slow motion the sound (real time) ends before its object is freed.
    if (c.timeScale < 1.0f) {
      EXPECT_LT(soundEndedSec, realSec - 0.1f);
    }
  }
}

TEST(AudioManager, LatestManagerIsTheInstanceUntilItIsDestroyed) {
  AudioScene scene;
  AudioManager& first = scene.MakeManager(0, {});
  EXPECT_EQ(AudioManager::instance.Get(), &first);
  AudioManager& second = scene.MakeManager(0, {});
  EXPECT_EQ(AudioManager::instance.Get(), &second);
  // `first` is still alive here, so the empty instance below is not due to a lack of managers.
  scene.world.Destroy(second.gameObject());
  scene.world.Tick(kFrameSec);
  // No search for another manager: the field simply reads empty.
  EXPECT_EQ(AudioManager::instance.Get(), nullptr);
}

TEST(AudioManager, SettingsAreCopiedWithTheTemplate) {
  AudioScene scene;
  GameObject& tpl = scene.world.CreateTemplate("Audio");
  AudioManager& stored = tpl.AddComponent<AudioManager>();
  stored.poolSize = 2;
  stored.sounds = {{"click", ClipOf("click", 0.1f)}, {"blast", ClipOf("blast", 0.3f)}};

  // The tick after instantiation starts the copy, whose pool of two and playable "blast" must come
  // from the template's settings.
  AudioManager& manager = *scene.world.Instantiate(tpl).GetComponent<AudioManager>();
  scene.world.Tick(kFrameSec);
  EXPECT_EQ(Busy(manager), (std::vector<bool>{false, false}));
  manager.PlayClip(1, Vec3(0));
  EXPECT_EQ(scene.device->plays, std::vector<std::string>{"blast"});
  EXPECT_EQ(manager.sounds[0].name, "click");
}

TEST(AudioManager, UnplayableSoundLogsAnErrorAndTakesNoObject) {
  struct Case {
    int index;
    const char* says;
  };
  // -1 and 2 lie just outside the valid indexes 0 and 1; index 1 is valid, but its length of 0
  // gave it a null clip.
  for (const Case& c : {Case{-1, "no sound -1 in a list of 2"}, Case{2, "no sound 2 in a list of 2"},
                        Case{1, "sound 1 ('sound 1') has no clip"}}) {
    SCOPED_TRACE(c.index);
    AudioScene scene;
    AudioManager& manager = scene.MakeManager(1, {0.1f, 0.0f});
    // Capturing starts after the setup, so the single expected line can only come from PlayClip.
    LogCapture log;
    manager.PlayClip(c.index, Vec3(0));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(c.says)) << log.Lines()[0].text;
    EXPECT_EQ(Busy(manager), std::vector<bool>{false});
    EXPECT_TRUE(scene.device->plays.empty());
  }
}

TEST(AudioManager, ObjectsWhoseReleaseWasCutOffAreFreedWhenTheManagerComesBack) {
  struct Case {
    const char* name;
    void (*leave)(AudioManager&);
    void (*comeBack)(AudioManager&);
  };
  for (const Case& c : {Case{"object deactivated", [](AudioManager& m) { m.gameObject().SetActive(false); },
                             [](AudioManager& m) { m.gameObject().SetActive(true); }},
                        Case{"component disabled", [](AudioManager& m) { m.SetEnabled(false); },
                             [](AudioManager& m) { m.SetEnabled(true); }}}) {
    SCOPED_TRACE(c.name);
    AudioScene scene;
    AudioManager& manager = scene.MakeManager(2, {0.5f});
    manager.PlayClip(0, Vec3(0));
    manager.PlayClip(0, Vec3(0));
    c.leave(manager);
    // Twice the clip length passes while the manager is away, so both releases fall due in its
    // absence.
    scene.Advance(1.0f);
    {
      LogCapture log;
      manager.PlayClip(0, Vec3(0));  // a manager that is away plays nothing
      EXPECT_EQ(log.CountContaining("is inactive or disabled: sound 0 not played"), 1);
    }
    EXPECT_EQ(scene.device->plays.size(), 2u);

    c.comeBack(manager);
    // No tick runs between the return and this check: coming back must itself free the objects.
    EXPECT_EQ(Busy(manager), (std::vector<bool>{false, false}));
    manager.PlayClip(0, Vec3(0));
    EXPECT_EQ(Busy(manager), (std::vector<bool>{true, false}));
    // A sound played after the return is released by time again, 0.6 s being past its 0.5 s.
    scene.Advance(0.6f);
    EXPECT_EQ(Busy(manager), (std::vector<bool>{false, false}));
  }
}

TEST(AudioManager, DestroyedPooledObjectIsReplacedInItsPlace) {
  AudioScene scene;
  AudioManager& manager = scene.MakeManager(1, {0.1f});
  scene.world.Destroy(manager.transform().GetChild(0).gameObject());
  scene.world.Tick(kFrameSec);
  ASSERT_EQ(manager.transform().childCount(), 0);

  manager.PlayClip(0, Vec3(0));
  EXPECT_EQ(Busy(manager), std::vector<bool>{true});
  EXPECT_EQ(scene.device->plays.size(), 1u);
  // The 0.1 s clip is over by now. A pool that failed to reuse the replacement would show two
  // children below.
  scene.Advance(0.2f);
  manager.PlayClip(0, Vec3(0));
  EXPECT_EQ(Busy(manager), std::vector<bool>{true});  // the replacement was reused
}

TEST(AudioManager, TheSoundSwitchSilencesThePoolAndHoldsFromTheNextManager) {
  // Opened before the switch is touched, so that the setting is kept in memory for this test.
  Prefs::OpenInMemory();
  AudioScene scene;
  AudioManager& manager = scene.MakeManager(1, {0.2f});
  GameSettings::SetSoundOn(false);
  manager.PlayClip(0, Vec3(0));
  EXPECT_TRUE(scene.device->plays.empty());
  EXPECT_EQ(Busy(manager), std::vector<bool>{true});  // the pool keeps its timing

  // Any source of the world goes through the same master volume.
  AudioSource& other = scene.world.CreateObject("Other").AddComponent<AudioSource>();
  other.PlayOneShot(manager.sounds[0].clip);
  EXPECT_TRUE(scene.device->plays.empty());

  // The stored switch is what a manager that wakes up later puts into effect.
  AudioListener::SetVolume(1);
  scene.MakeManager(1, {0.2f});
  EXPECT_EQ(AudioListener::volume(), 0.0f);

  // Also turns the static master volume back up before the test ends.
  GameSettings::SetSoundOn(true);
  // Only one frame has passed since the muted play took the single object, so this play needs a
  // new one.
  manager.PlayClip(0, Vec3(0));
  EXPECT_EQ(scene.device->plays, std::vector<std::string>{"sound 0"});
  Prefs::Close();
}

}  // namespace
}  // namespace qd
