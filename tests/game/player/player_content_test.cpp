// The player as the game's content builds it: the rig loads, runs with its animator,
// falls as a ragdoll on the ground and stands in its pose again after the reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/register_components.h"
#include "engine/animation/animator.h"
#include "engine/content/content.h"
#include "engine/core/prefs.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/player_register.h"

namespace qd {
namespace {

class PlayerContent : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllComponents();
    RegisterPlayerGameComponents();
    Content::SetRoot(std::string(std::getenv("QD_SOURCE_DIR")) + "/content");
    Prefs::OpenInMemory();
    GameObject& ground = world.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {20, 1, 200};
    LoadResult result;
    GameObject* tpl = Content::LoadTemplate(world, "Player", result);
    ASSERT_TRUE(result.ok) << (result.errors.empty() ? "" : result.errors[0].ToString());
    ASSERT_NE(tpl, nullptr);
    player = world.Instantiate(*tpl).GetComponent<PlayerCtrl>();
    ASSERT_NE(player, nullptr);
  }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
  }

  [[nodiscard]] Transform& Bone(const char* path) const { return *player->transform().Find(path); }

  World world;
  PlayerCtrl* player = nullptr;
};

TEST_F(PlayerContent, RigRunsAnimatedAndTheWeaponPointsForward) {
  EXPECT_TRUE(player->CompareTag("Player"));
  Run(1.0f);
  EXPECT_NEAR(player->transform().position().z, 10, 0.05f);
  const Animator* anim = player->anim.Get();
  ASSERT_NE(anim, nullptr);
  EXPECT_FLOAT_EQ(anim->GetFloat("Run"), 10);
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Run"));
  const Transform* weapon = player->weapon.Get();
  ASSERT_TRUE(weapon != nullptr && weapon->childCount() > 0);
  // The first child points along the weapon; the weapon leans with the running body.
  EXPECT_EQ(weapon->GetChild(0).localRotation(), Quat(1, 0, 0, 0));
  EXPECT_GT(glm::dot(weapon->forward(), Vec3{0, 0, 1}), 0.95f);
}

TEST_F(PlayerContent, RagdollFallsAndTheResetRestoresTheStandingPose) {
  Run(0.5f);
  const Vec3 hipsStanding = Bone("Character/Hips").localPosition();
  player->Ragdoll(true);
  Run(1.5f);
  EXPECT_LT(Bone("Character/Hips").position().y, 0.6f);  // down on the ground
  EXPECT_GT(Bone("Character/Hips").position().y, 0.0f);  // and not through it
  Run(1.8f);  // reset at 3 s, then the animator's crossfade back into the run
  EXPECT_FALSE(player->isDead());
  EXPECT_NEAR(glm::length(Bone("Character/Hips").localPosition() - hipsStanding), 0, 0.08f);
  EXPECT_NEAR(Bone("Character/Hips/Spine/Head").localPosition().y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace qd
