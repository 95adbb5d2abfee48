// The game's sounds by number: one start per number and frame, silence where the scene's
// list stops short, and the sounds the game's events call for (the fall once per death, the
// boss's entrance, the cheer, button clicks).
#include "game/audio/GameSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSoundCues.h"
#include "game/flow/GameMgr.h"
#include "game/flow/SectionData.h"
#include "game/flow/SectionStop.h"
#include "game/player/PlayerCtrl.h"
#include "tests/game/audio/recording_backend.h"

namespace qd {
namespace {

constexpr float kFrameSec = 0.01f;

// A world that is heard, with a manager whose list holds one short clip per game sound,
// each named after its number.
struct SoundScene {
  explicit SoundScene(int listLength = GameSound::kCount) {
    auto backend = std::make_unique<audiotest::RecordingBackend>();
    device = backend.get();
    world.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    GameObject& object = world.CreateObject("Audio");
    manager = &object.AddComponent<AudioManager>();
    manager->poolSize = 4;
    for (int i = 0; i < listLength; ++i) {
      SoundDesc desc;
      desc.name = std::to_string(i);
      desc.durationSec = 0.05f;
      manager->sounds.push_back({desc.name, std::make_shared<const AudioClip>(SynthesizeClip(desc))});
    }
    cues = &object.AddComponent<GameSoundCues>();
    world.Tick(kFrameSec);
  }
  World world;
  audiotest::RecordingBackend* device = nullptr;
  AudioManager* manager = nullptr;
  GameSoundCues* cues = nullptr;
};

using Plays = std::vector<std::string>;

TEST(GameSound, OneStartPerNumberAndFrameAndSilenceBeyondTheList) {
  SoundScene scene;
  PlayGameSound(GameSound::kBodyHit, {});
  PlayGameSound(GameSound::kBodyHit, {});  // a blast hitting a second part in the same frame
  PlayGameSound(GameSound::kHeadHit, {});
  EXPECT_EQ(scene.device->plays, (Plays{"8", "9"}));
  scene.world.Tick(kFrameSec);
  PlayGameSound(GameSound::kBodyHit, {});
  EXPECT_EQ(scene.device->plays, (Plays{"8", "9", "8"}));

  SoundScene small(4);  // the pool's first four only
  const LogCapture log;
  PlayGameSound(GameSound::kGunshot, {});
  PlayGameSound(GameSound::kBlast, {});
  EXPECT_EQ(small.device->plays, (Plays{"1"}));
  EXPECT_TRUE(log.Lines().empty()) << "a short list is no error";
}

TEST(GameSound, CuesFollowTheGameEvents) {
  SoundScene scene;
  // Two enemies fire, each killing the player: one fall. Standing up again and the next
  // death: another.
  PlayerCtrl::OnPlayerDead.Raise(true);
  scene.world.Tick(kFrameSec);
  PlayerCtrl::OnPlayerDead.Raise(true);
  PlayerCtrl::OnPlayerDead.Raise(false);
  scene.world.Tick(kFrameSec);
  PlayerCtrl::OnPlayerDead.Raise(true);
  EXPECT_EQ(scene.device->plays, (Plays{"11", "11"}));

  // A stop in the boss section, not in another one.
  GameObject& plain = scene.world.CreateObject("Section");
  GameObject& boss = scene.world.CreateObject("Boss Section");
  boss.tag = "BossSection";
  GameMgr::CurrentSectionData = &plain.AddComponent<SectionData>();
  SectionStop::OnEnteredSection.Raise();
  GameMgr::CurrentSectionData = &boss.AddComponent<SectionData>();
  SectionStop::OnEnteredSection.Raise();
  scene.world.Tick(kFrameSec);
  GameMgr::OnLevelSolved.Raise();
  scene.world.Tick(kFrameSec);
  Clickable::OnAnyClick.Raise();
  EXPECT_EQ(scene.device->plays, (Plays{"11", "11", "13", "12", "14"}));
  GameMgr::CurrentSectionData = nullptr;

  // Gone with its object: no more cues.
  scene.cues->SetEnabled(false);
  Clickable::OnAnyClick.Raise();
  EXPECT_EQ(scene.device->plays.size(), 5u);
}

}  // namespace
}  // namespace qd
