// The prototype weapons in their test scene: the laser sight's line and reticle, the click
// laser's beam, damage and texts, and the damage zone's ticks at a 0.02 s physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/content/scene_manager.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/enemies/Health.h"
#include "game/ui/FloatingText.h"
#include "game/weapons/Attack.h"
#include "game/weapons/LaserScript.h"
#include "game/weapons/OnTrigger.h"
#include "tests/game/services/services_content.h"

namespace qd {
namespace {

constexpr float kStep = 0.02f;  // one frame, one physics step

// Member order matters: content is built before world, so the temporary root is in place when
// SetUp loads the scene, and it is destroyed after world, so the files outlive the objects loaded
// from them.
class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    Prefs::OpenInMemory();
    // A fixed seed makes the random draws repeat from run to run, which the counts over many shots
    // rely on.
    Random::Seed(11);
    RenderSystem::Of(world).SetScreenSize(720, 1280);
    ASSERT_TRUE(SceneManager::LoadScene("Weapons").ok);
    // This tick is step 1 for the tests below; the zone test starts counting at step 2 because of
    // it.
    world.Tick(kStep);
  }

  // Returns the first object with the name, skipping empty slots in the world's list. A missing
  // name throws, which fails the running test instead of handing back a null reference.
  GameObject& Object(const char* name) const {
    for (const auto& o : world.objects()) {
      if (o != nullptr && o->name == name) return *o;
    }
    throw std::runtime_error(std::string("no object ") + name);
  }
  template <class T>
  T& Get(const char* name) const {
    T* c = Object(name).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error(std::string("no component on ") + name);
    return *c;
  }
  // The texts of one floating-text type now on the screen.
  std::vector<const Text*> Shown(const char* typeName) const {
    std::vector<const Text*> out;
    const Transform* holder = FloatingText::instance->transform().Find(std::string(typeName) + "Parent");
    // A type without a holder gives an empty list, so callers have to check the size before
    // indexing.
    if (holder == nullptr) return out;
    for (const Transform* t : holder->children()) {
      if (t->gameObject().activeSelf()) out.push_back(t->gameObject().GetComponentInChildren<Text>(true));
    }
    return out;
  }
  // The release comes after the tick, so on return the world is still in the state of the shot's
  // own frame and the beam and texts can be inspected.
  void Shoot() {
    world.input().PointerDown({10, 10});
    world.Tick(kStep);
    world.input().PointerUp({10, 10});
  }

  servicestest::ContentRoot content;
  World world;
};

TEST_F(Weapons, SightEndsItsLineAtTheHitAndColoursTheReticleByWhatItHits) {
  LineRenderer& line = Get<LineRenderer>("Sight");
  Image& reticle = Get<Image>("Reticle");
  // The part's near face is 5.5 units along the sight's left axis.
  EXPECT_NEAR(line.GetPosition(1).x, -5.5f, 1e-3f);
  EXPECT_FLOAT_EQ(line.GetPosition(1).y, 0);
  EXPECT_EQ(reticle.color, Color::Red());
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  // The same hit point in world space: 5.5 units on the sight's left axis is z = 5.5 here.
  const Vec3 screen = cam->WorldToScreenPoint({3, 1, 5.5f});
  EXPECT_NEAR(reticle.transform().position().x, screen.x, 0.5f);
  EXPECT_NEAR(reticle.transform().position().y, screen.y, 0.5f);

  GameObject& part = Object("Marked Part");
  part.tag = "Untagged";
  // The near face lies half a unit before the centre, so a centre at z = 9 puts the line's end at
  // 8.5.
  part.transform().SetPosition({3, 1, 9});
  world.Tick(kStep);
  EXPECT_NEAR(line.GetPosition(1).x, -8.5f, 1e-3f);
  EXPECT_EQ(reticle.color, Color::White());

  // Nothing in the way: the line and the reticle stay as they were.
  part.tag = "Target";
  // With the tag back to "Target", a sight that still hit the part would turn the reticle red, so
  // white shows that nothing was hit.
  part.SetActive(false);
  world.Tick(kStep);
  EXPECT_NEAR(line.GetPosition(1).x, -8.5f, 1e-3f);
  EXPECT_EQ(reticle.color, Color::White());
}

TEST_F(Weapons, EachShotDealsABigHitOrOneHundredTo1999AndShowsIt) {
  LineRenderer& beam = Get<LineRenderer>("Laser Gun");
  Health& dummy = Get<Health>("Dummy");
  EXPECT_FALSE(beam.enabled());

  // Full health before every shot keeps the sums exact in single precision.
  constexpr float kFull = 100000;
  dummy.currentHealth = kFull;
  Shoot();
  EXPECT_TRUE(beam.enabled());
  EXPECT_EQ(beam.GetPosition(0), (Vec3{-3, 1, 0.5f}));
  EXPECT_NEAR(beam.GetPosition(1).z, 7.5f, 1e-3f);
  const float firstLoss = kFull - dummy.currentHealth;
  // The shot may be ordinary or big, and each kind has its own text type, so both lists are joined
  // and must hold one text between them.
  std::vector<const Text*> texts = Shown("Hit");
  for (const Text* t : Shown("StrongHit")) texts.push_back(t);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text, std::to_string(static_cast<int>(firstLoss)));
  world.Tick(kStep);
  EXPECT_FALSE(beam.enabled()) << "the beam lasts one frame";

  // The extremes start beyond the expected range on the wrong side, so the first ordinary shot
  // replaces both.
  int big = 0, ordinary = 0, lowest = 1 << 30, highest = 0;
  for (int i = 0; i < 3000; ++i) {
    dummy.currentHealth = kFull;
    Shoot();
    const int loss = static_cast<int>(kFull - dummy.currentHealth);
    // Big hits are counted apart, since their fixed amount would distort the range measured for
    // ordinary ones.
    if (loss == Attack::kBigHit) {
      ++big;
      continue;
    }
    ++ordinary;
    lowest = std::min(lowest, loss);
    highest = std::max(highest, loss);
  }
  EXPECT_EQ(big + ordinary, 3000);
  // About 1,000 of 3,000 shots should be big; the tolerance accepts roughly 910 to 1,090, some
  // three and a half standard deviations either way.
  EXPECT_NEAR(big / 3000.0, 1.0 / 3, 0.03);
  EXPECT_GE(lowest, 100);
  EXPECT_LE(highest, 1999);
  // The two checks above only bound the range; these two show that the draws also come close to
  // both of its ends.
  EXPECT_LE(lowest, 105);
  EXPECT_GE(highest, 1990);
}

TEST_F(Weapons, AShotAtNothingShowsMissAtTheAttacker) {
  GameObject& gun = Object("Laser Gun");
  // A quarter turn about Y swings the gun's forward from +Z to +X, so the beam's start, half a
  // unit ahead of x = -3, moves to x = -2.5.
  gun.transform().SetRotation(Quat(glm::radians(Vec3{0, 90, 0})));
  Shoot();
  LineRenderer& beam = Get<LineRenderer>("Laser Gun");
  const Vec3 from = beam.GetPosition(0);
  EXPECT_NEAR(from.x, -2.5f, 1e-3f);
  // With nothing hit, the beam runs its full 50 units, ending near x = 47.5.
  EXPECT_NEAR(glm::distance(beam.GetPosition(1), from + Vec3{50, 0, 0}), 0, 1e-3f);
  const std::vector<const Text*> miss = Shown("Miss");
  ASSERT_EQ(miss.size(), 1u);
  EXPECT_EQ(miss[0]->text, "miss");
  // On the screen it stands over the attacker, far from where the ray ended.
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const float textX = miss[0]->transform().position().x;
  EXPECT_NEAR(textX, cam->WorldToScreenPoint(gun.transform().position()).x, 60);
}

TEST_F(Weapons, ZoneTicksEveryFourteenStepsForThePlayerLayerOnly) {
  const OnTrigger& zone = Get<OnTrigger>("Zone");
  // Step 1 was the entry; stays gather 13 × 0.02 s (past 0.25), the 14th stay ticks.
  std::vector<int> ticks;
  float last = zone.elapsed();
  for (int step = 2; step <= 45; ++step) {
    world.Tick(kStep);
    // Elapsed time only falls when a tick takes the gathered time away, so a drop marks the step
    // of a tick.
    if (zone.elapsed() < last) ticks.push_back(step);
    if (ticks.size() == 1 && ticks[0] == step) {
      const std::vector<const Text*> heal = Shown("Gain");
      const std::vector<const Text*> hurt = Shown("Loss");
      ASSERT_EQ(heal.size(), 1u);
      ASSERT_EQ(hurt.size(), 1u);
      ASSERT_EQ(heal[0]->text.size(), 2u) << "one digit: 0 to 9";
      EXPECT_EQ(heal[0]->text[0], '+');
      // Healing and damage show the same number with opposite signs: "+4" goes with "-4".
      EXPECT_EQ(hurt[0]->text, "-" + heal[0]->text.substr(1));
    }
    last = zone.elapsed();
  }
  // The ticks are 14 steps apart; the next would come at step 57, after the loop ends.
  EXPECT_EQ(ticks, (std::vector<int>{15, 29, 43}));

  // Off the player layer nothing gathers.
  Object("Walker").layer = 0;
  // Two steps let the layer change take effect before the held value is read.
  world.Tick(kStep);
  world.Tick(kStep);
  const float held = zone.elapsed();
  // Thirty steps are two full 14-step periods plus two, so a timer still running would not land
  // back on the held value.
  for (int i = 0; i < 30; ++i) world.Tick(kStep);
  EXPECT_FLOAT_EQ(zone.elapsed(), held);
}

}  // namespace
}  // namespace qd
