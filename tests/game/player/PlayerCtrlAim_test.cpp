// The aim cycle on a player made in code: the three presses with their sweeps and screen
// effects, marking by the weapon's ray, the crosshair icons, the dead-eye sequence and its
// timing, the miss, and the order of a press and a release that come in one frame.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/tween/tweens.h"
#include "tests/game/player/aim_scene.h"

namespace qd {
namespace {

using playertest::AimScene;
using playertest::kGun;
using playertest::Signed;

struct Counts {
  Counts() {
    PlayerCtrl::OnPlayerMissedTarget.Add<&Counts::Missed>(this);
    EnemyScript::OnEnemyDead.Add<&Counts::Died>(this);
  }
  ~Counts() {
    PlayerCtrl::OnPlayerMissedTarget.Remove<&Counts::Missed>(this);
    EnemyScript::OnEnemyDead.Remove<&Counts::Died>(this);
  }
  Counts(const Counts&) = delete;
  Counts& operator=(const Counts&) = delete;
  void Missed() { ++misses; }
  void Died(bool /*boss*/) { ++deaths; }
  int misses = 0;
  int deaths = 0;
};

class Aim : public ::testing::Test, protected AimScene {
 protected:
  Counts counts;
};

TEST_F(Aim, ReleasesAfterTheFirstAndSecondPressFireNothing) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  Stand();
  Tap();
  EXPECT_TRUE(player().aiming);
  EXPECT_EQ(player().tapCount(), 1);
  Tap();  // marks the chest in the ray, and the release leaves it at that
  EXPECT_EQ(player().tapCount(), 2);
  EXPECT_EQ(player().targets.size(), 1u);
  Play(1.0f);
  EXPECT_TRUE(player().aiming);
  EXPECT_FALSE(player().deadeye);
  EXPECT_FALSE(enemy.aimed);
  EXPECT_EQ(counts.misses, 0);

  Tap();  // the third release fires
  EXPECT_TRUE(player().deadeye);
  Play(1.5f);  // one shot: 0.6 s of game time at half speed
  EXPECT_TRUE(enemy.aimed);
  EXPECT_EQ(counts.deaths, 1);
  EXPECT_FALSE(player().aiming);
  EXPECT_EQ(player().tapCount(), 0);
}

TEST_F(Aim, PressIsHandledBeforeTheReleaseAndTheRayAfterIt) {
  EnemyScript& down = AddEnemy("Down", {"Chest"});
  EnemyScript& standing = AddEnemy("Standing", {"Chest"});
  PartInRay(standing, -1);
  Stand();
  down.aimed = true;
  PressAndReleaseInOneFrame();
  EXPECT_EQ(player().tapCount(), 1);
  EXPECT_TRUE(player().aiming);
  PressAndReleaseInOneFrame();  // the ray hits the downed enemy: the mark is used up
  EXPECT_EQ(player().tapCount(), 2);
  EXPECT_EQ(reticle->color, Color::Red());
  PartInRay(down, -1);
  PartInRay(standing, 0);
  Play(0.1f);
  EXPECT_TRUE(player().targets.empty());
  // The third press arms a mark with a standing part in the ray, but the release of the
  // same frame comes before the ray: nothing is marked yet, a miss.
  PressAndReleaseInOneFrame();
  EXPECT_EQ(counts.misses, 1);
  EXPECT_TRUE(player().isDead());
  EXPECT_TRUE(player().targets.empty());
  // The canvas holds the reticle and the hidden spare crosshairs made at the start.
  int shown = 0;
  for (const Transform* child : canvas->children()) shown += child->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1) << "no crosshair was shown";
  EXPECT_FALSE(standing.aimed);
}

TEST_F(Aim, FiringReleaseStillResolvesTheMarkButShootsOnlyWhatWasMarkedBefore) {
  EnemyScript& first = AddEnemy("First", {"Chest"});
  EnemyScript& second = AddEnemy("Second", {"Chest"});
  PartInRay(second, -1);
  Stand();
  Tap();
  Tap();  // marks the first enemy
  PartInRay(first, -1);
  PartInRay(second, 0);
  PressAndReleaseInOneFrame();
  EXPECT_TRUE(player().deadeye);
  ASSERT_EQ(player().targets.size(), 2u);
  EXPECT_EQ(player().crossList.size(), 2u);
  EXPECT_EQ(player().targets[1].Get(), Part(second, "Chest"));
  Play(1.5f);
  EXPECT_TRUE(first.aimed);
  EXPECT_FALSE(second.aimed) << "marked after the sequence was built: no shot";
  EXPECT_EQ(counts.deaths, 1);
  EXPECT_TRUE(player().targets.empty());
  EXPECT_TRUE(player().crossList.empty());
}

TEST_F(Aim, SamePartAtTheSecondAndThirdPressIsMarkedOnce) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  Stand();
  Tap();
  Tap();
  Tap();
  EXPECT_TRUE(player().deadeye);
  EXPECT_EQ(player().targets.size(), 1u);
  EXPECT_EQ(player().crossList.size(), 1u);
  Play(1.5f);
  EXPECT_TRUE(enemy.aimed);
  // Three presses and one shot.
  EXPECT_EQ(Haptics(HapticType::Selection), 4u);
  EXPECT_EQ(Haptics(HapticType::Success), 1u);
}

TEST_F(Aim, TwoPartsOfOneEnemyAreShotTheLaterMarkedFirst) {
  player().slowMotionScale = 1;  // scaled time is real time here
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest", "Belly"});
  Stand();
  Tap();
  Tap();  // the chest
  PartInRay(enemy, 1);
  Tap();  // the belly
  ASSERT_EQ(player().targets.size(), 2u);
  Rigidbody* chest = Part(enemy, "Chest")->gameObject().GetComponent<Rigidbody>();
  Rigidbody* belly = Part(enemy, "Belly")->gameObject().GetComponent<Rigidbody>();

  Play(0.3f, 0.05f);  // past the first hit at 0.25 s
  EXPECT_TRUE(enemy.aimed);
  EXPECT_NEAR(belly->velocity().z, 40, 0.5f) << "the standing enemy's hit";
  EXPECT_NEAR(chest->velocity().z, 0, 0.5f);
  EXPECT_EQ(CrossAlpha(1), 0);
  EXPECT_GT(CrossAlpha(0), 0);

  Play(0.6f, 0.05f);  // past the second hit at 0.85 s
  EXPECT_NEAR(chest->velocity().z, 50, 0.5f) << "the push of a part of an enemy that is down";
  EXPECT_EQ(counts.deaths, 1);
}

TEST_F(Aim, DownedEnemyCannotBeMarkedButABombCan) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  EnemyScript& bomb = AddBomb();
  Stand();
  enemy.aimed = true;  // down, and its chest is in front of the bomb
  Tap();
  Tap();
  EXPECT_TRUE(player().targets.empty());
  EXPECT_EQ(reticle->color, Color::Red()) << "the ray did hit a part";
  // That hit used the mark up: the bomb coming into the ray is not marked until press 3.
  PartInRay(enemy, -1);
  Play(0.2f);
  EXPECT_TRUE(player().targets.empty());
  Tap();
  ASSERT_EQ(player().targets.size(), 1u);
  EXPECT_EQ(player().targets[0].Get(), Part(bomb, "Lid"));
  EXPECT_FALSE(reticle->enabled()) << "off while a part is marked";
}

TEST_F(Aim, CrosshairsAppearAtTheMarkedPartsAndFollowThem) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  EnemyScript& next = AddEnemy("Next", {"Chest"});
  PartInRay(next, -1);
  Stand();
  Tap();
  Tap();
  ASSERT_EQ(player().crossList.size(), 1u);
  Transform* cross = player().crossList[0].Get();
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->parent(), canvas);
  Transform* chest = Part(enemy, "Chest");
  EXPECT_NEAR(glm::length(cross->position() - cam->WorldToScreenPoint(chest->position())), 0, 0.01f);
  enemy.transform().SetPosition(enemy.transform().position() + Vec3{1, 0.5f, 0});
  Frame();
  EXPECT_NEAR(glm::length(cross->position() - cam->WorldToScreenPoint(chest->position())), 0, 0.01f);

  Tap();
  Play(1.5f);
  EXPECT_TRUE(player().crossList.empty());
  int shown = 0;
  for (const Transform* child : canvas->children()) shown += child->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1) << "only the reticle is left";
  EXPECT_FALSE(cross->gameObject().activeSelf());

  // The next cycle's mark shows the same icon again, in the template's colour.
  PartInRay(enemy, -1);
  PartInRay(next, 0);
  Play(2.0f);  // past the enemies' first 3 s, when they cannot be marked
  Tap();
  Tap();
  ASSERT_EQ(player().crossList.size(), 1u);
  EXPECT_EQ(player().crossList[0].Get(), cross);
  EXPECT_TRUE(cross->gameObject().activeSelf());
  EXPECT_GT(cross->gameObject().GetComponent<Image>()->color.a, 0.5f);
  Transform* nextChest = Part(next, "Chest");
  EXPECT_NEAR(glm::length(cross->position() - cam->WorldToScreenPoint(nextChest->position())), 0, 0.01f);
}

TEST_F(Aim, ShotsRunOnTheirTimeline) {
  player().slowMotionScale = 1;
  EnemyScript& first = AddEnemy("First", {"Chest"});
  EnemyScript& second = AddEnemy("Second", {"Chest"});
  PartInRay(second, -1);
  Stand();
  Tap();
  Tap();
  PartInRay(first, -1);
  PartInRay(second, 0);
  Press();  // marks the second enemy
  scene.animator->ResetTrigger("Shoot");
  const Vec3 secondAt = second.transform().position();
  Release();  // 0.02 s into the sequence: the second enemy's shot has begun
  EXPECT_TRUE(scene.animator->GetBool("Shoot"));
  EXPECT_EQ(Haptics(HapticType::Selection), 4u);
  scene.animator->ResetTrigger("Shoot");

  struct Step {
    float at;  // seconds into the sequence
    bool flash;
    size_t successes;
    bool secondDown, firstDown;
  };
  float t = 0.02f;
  for (const Step s : {Step{0.10f, false, 0, false, false}, Step{0.20f, true, 1, false, false},
                       Step{0.30f, true, 1, true, false}, Step{0.55f, true, 1, true, false},
                       Step{0.65f, false, 1, true, false}, Step{0.80f, true, 2, true, false},
                       Step{0.90f, true, 2, true, true}}) {
    Play(s.at - t, 0.01f);
    t = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_EQ(flash->activeSelf(), s.flash);
    EXPECT_EQ(Haptics(HapticType::Success), s.successes);
    EXPECT_EQ(second.aimed, s.secondDown);
    EXPECT_EQ(first.aimed, s.firstDown);
    if (s.at < 0.5f) {
      // The weapon faced the second enemy at once, whose crosshair is gone after its hit.
      const Transform& gun = *player().weapon.Get();
      const Vec3 toSecond = glm::normalize(secondAt - gun.position());
      EXPECT_GT(glm::dot(gun.forward(), toSecond), 0.999f);
      EXPECT_EQ(CrossAlpha(1) == 0, s.secondDown);
    }
  }
  EXPECT_TRUE(scene.animator->GetBool("Shoot")) << "the second shot";
  EXPECT_EQ(Haptics(HapticType::Selection), 5u);
  EXPECT_TRUE(player().deadeye);
  Play(0.35f, 0.01f);  // the sequence ends at 1.2 s
  EXPECT_FALSE(player().deadeye);
  EXPECT_FALSE(player().aiming);
  EXPECT_EQ(player().tapCount(), 0);
  EXPECT_FALSE(flash->activeSelf());
}

TEST_F(Aim, FinishedCyclesLeaveNoTweensBehind) {
  EnemyScript& first = AddEnemy("First", {"Chest"});
  EnemyScript& second = AddEnemy("Second", {"Chest"});
  PartInRay(second, -1);
  Stand();
  Play(1.0f);
  const int idle = Tweens::ActiveCount();
  int cycle = 0;
  for (EnemyScript* enemy : {&first, &second}) {
    SCOPED_TRACE(enemy->gameObject().name);
    PartInRay(*enemy, 0);
    Tap();
    Tap();
    Tap();
    Play(3.0f);  // the shot, then the weapon's turn back to rest
    EXPECT_EQ(counts.deaths, ++cycle);
    PartInRay(*enemy, -1);
    EXPECT_EQ(Tweens::ActiveCount(), idle) << "the sweeps and slides paused at the second press are gone";
  }
}

TEST_F(Aim, SequenceEndsWithThePlayer) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  Stand();
  Tap();
  Tap();
  Tap();
  ASSERT_TRUE(player().deadeye);
  scene.world.Destroy(player().gameObject());
  Play(0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "the sequence and the aim's slides went with the player";
  Play(2.0f);
  EXPECT_FALSE(enemy.aimed) << "no shot after the player is gone";
}

TEST_F(Aim, MissLetsTheEnemiesFireAndTheResetStartsACycleAfresh) {
  EnemyScript& enemy = AddEnemy("Enemy", {"Chest"});
  PartInRay(enemy, -1);
  Stand();
  Tap();
  Tap();
  Press();
  EXPECT_EQ(counts.misses, 0);
  Release();
  EXPECT_EQ(counts.misses, 1);
  EXPECT_TRUE(player().isDead());
  EXPECT_FALSE(player().aiming);
  EXPECT_FALSE(player().deadeye);
  EXPECT_EQ(player().tapCount(), 0);
  EXPECT_FALSE(reticle->enabled());
  EXPECT_EQ(reticle->color.a, 0);
  Play(0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  // Waiting for the enemies' fire: presses are ignored.
  Tap();
  EXPECT_EQ(player().tapCount(), 0);
  EXPECT_FALSE(player().aiming);

  player().Ragdoll(true);  // an enemy's shot
  Play(3.02f);
  EXPECT_FALSE(player().isDead());
  EXPECT_GT(player().moveSpeed, 0);
  SectionStop::OnEnteredSection.Raise();
  Frame();
  Press();
  EXPECT_EQ(player().tapCount(), 1);
  EXPECT_TRUE(player().aiming);
  EXPECT_EQ(counts.misses, 1);
}

TEST_F(Aim, PressesAreIgnoredWhileRunning) {
  Frame();
  Tap();
  EXPECT_EQ(player().tapCount(), 0);
  EXPECT_FALSE(player().aiming);
}

TEST_F(Aim, ScreenEffectsComeWithTheAimAndGoWithIt) {
  Stand();
  const Color start = Filter();
  Press();
  EXPECT_TRUE(scene.animator->GetBool("Aim"));
  EXPECT_TRUE(reticle->enabled());
  EXPECT_EQ(reticle->color, Color::White());
  // The filter is drawn 20 % of its remaining way each frame, whatever the frame's length.
  const Color target = player().deadEyeColor;
  const float startGap = start.b - target.b;
  for (int frame = 1; frame <= 21; ++frame) {
    Frame(frame % 2 == 0 ? 0.01f : 0.03f);
    const float gap = Filter().b - target.b;
    EXPECT_NEAR(gap / startGap, std::pow(0.8f, static_cast<float>(frame)), 1e-4f) << frame;
  }
  Play(0.5f);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  EXPECT_FLOAT_EQ(volume->profile().vignette.intensity, 0.4f);

  Release();
  Tap();
  Tap();  // nothing marked: a miss ends the aim
  EXPECT_EQ(counts.misses, 1);
  Play(1.0f);
  EXPECT_FALSE(scene.animator->GetBool("Aim"));
  EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(volume->profile().vignette.intensity, 0);
  EXPECT_NEAR(Filter().b, 1, 1e-3f);
}

TEST_F(Aim, SecondPressSoonAfterTheFirstFreezesTheSlowMotionPartWay) {
  Stand();
  Press();
  Frame(0.05f);
  Release();
  Press();  // 0.09 s after the first: the time-scale slide stops where it is
  const float frozen = Time::timeScale();
  EXPECT_GT(frozen, 0.5f);
  EXPECT_LT(frozen, 1.0f);
  Play(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), frozen);
  Release();
  Press();  // the third slides from 1 again
  Play(0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(Aim, SweepsTurnTheWeaponAndTheSecondPressPausesOnlyTheAimsTweens) {
  player().slowMotionScale = 1;
  player().minRotateY = -23;
  player().maxRotateY = 23;
  player().maxRotateX = 10;
  Stand();
  Play(1.0f);  // the turn to the rest yaw
  EXPECT_NEAR(WeaponAngles().y, -23, 0.01f);
  Tap();
  Play(0.48f);  // half of the linear sweep from -23 to 23
  EXPECT_NEAR(WeaponAngles().y, 0, 1.5f);
  Play(0.6f);  // there and back again
  EXPECT_NEAR(WeaponAngles().y, 23 - 0.12f * 46, 1.5f);

  float other = 0;
  Tweens::To([] { return 0.0f; }, [&other](float x) { other = x; }, 1, 10);
  Frame();
  const float otherBefore = other;
  Press();
  const float yaw = WeaponAngles().y;
  Release();
  Play(0.26f);  // the vertical sweep waits 0.3 s
  EXPECT_NEAR(WeaponAngles().x, 0, 0.01f);
  EXPECT_NEAR(WeaponAngles().y, yaw, 0.01f);
  Play(0.75f);  // half way up (1.5 s a half cycle)
  EXPECT_NEAR(WeaponAngles().x, 5, 0.3f);
  EXPECT_NEAR(WeaponAngles().y, yaw, 0.01f);
  EXPECT_GT(other, otherBefore + 0.05f) << "a tween the aim does not own stopped at the second press";

  Press();  // held: the release would fire
  const float pitch = WeaponAngles().x;
  Play(0.5f);
  EXPECT_NEAR(WeaponAngles().x, pitch, 0.01f);
}

}  // namespace
}  // namespace qd
