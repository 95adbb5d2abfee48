/*
 * Builds a small world in code around PlayerCtrl, which a test then adjusts through the public
 * pointers and advances with Run. The constructor first sets the process-wide saves, random seed
 * and haptics, then makes the objects, and adds PlayerCtrl last. EventLog stands apart from the
 * scene: it hears PlayerCtrl's static events from its construction on, whichever player raises
 * them. As the haptics are shared by the process, two scenes alive at once would disturb each
 * other.
 */
#pragma once
// A player made in code: a kinematic body tagged "Player" on layer 9 with PlayerCtrl, a
// skeleton of kinematic bone bodies under "Skin", a weapon pivot with a child pointing
// forward and an animator; the haptics record their calls and events are logged in order.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/services/haptics.h"
#include "game/audio/NiceVibrationsMgr.h"
#include "game/player/PlayerCtrl.h"

namespace qd::playertest {

// Records the player's events in the order they come.
struct EventLog {
  EventLog() {
    PlayerCtrl::OnPlayerDead.Add<&EventLog::Dead>(this);
    PlayerCtrl::OnPlayerReseted.Add<&EventLog::Reseted>(this);
  }
  ~EventLog() {
    // The events are static and hold this log's address, so without the removal a later raise
    // would write into a destroyed object.
    PlayerCtrl::OnPlayerDead.Remove<&EventLog::Dead>(this);
    PlayerCtrl::OnPlayerReseted.Remove<&EventLog::Reseted>(this);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  void Dead(bool state) { lines.push_back(state ? "dead" : "standing"); }
  void Reseted() { lines.push_back("reseted"); }
  std::vector<std::string> lines;
};

class PlayerScene {
 public:
  explicit PlayerScene(int bones = 3, bool withBody = true) {
    Prefs::OpenInMemory();
    Random::Seed(3);
    auto null = std::make_unique<NullHaptics>();
    // The pointer is taken before the move, because Haptics owns the object afterwards; it is
    // usable only while Haptics keeps that instance.
    haptics = null.get();
    Haptics::Set(std::move(null));
    world.CreateObject("Haptics").AddComponent<NiceVibrationsMgr>();

    GameObject& p = world.CreateObject("Player");
    p.tag = "Player";
    p.layer = 9;
    p.transform().SetPosition({0, 0, -5});
    if (withBody) {
      body = &p.AddComponent<Rigidbody>();
      body->isKinematic = true;
      body->useGravity = false;
      p.AddComponent<CapsuleCollider>();
    }
    GameObject& model = world.CreateObject("Model", &p.transform());
    animator = &model.AddComponent<Animator>();
    animator->controller = Controller();
    GameObject& skin = world.CreateObject("Skin", &model.transform());
    for (int i = 0; i < bones; ++i) {
      GameObject& bone = world.CreateObject("Bone" + std::to_string(i), &skin.transform());
      // The default three bones sit at local heights 1.0, 1.4 and 1.8.
      bone.transform().SetLocalPosition({0, 1.0f + 0.4f * static_cast<float>(i), 0});
      Rigidbody& rb = bone.AddComponent<Rigidbody>();
      rb.isKinematic = true;
      rb.mass = 2;
      bone.AddComponent<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
      bones_.push_back(&rb);
    }
    GameObject& pivot = world.CreateObject("Weapon", &p.transform());
    pivot.transform().SetLocalPosition({0.3f, 1.4f, 0.2f});
    world.CreateObject("Barrel", &pivot.transform());

    // The fields below are filled after AddComponent returns, so code that runs while the
    // component is being added cannot rely on them; they are set before the first Tick. Without a
    // body, myRigidbody keeps its default.
    player = &p.AddComponent<PlayerCtrl>();
    player->anim = animator;
    if (withBody) player->myRigidbody = body;
    player->skinRoot = &skin.transform();
    player->weapon = &pivot.transform();
  }
  ~PlayerScene() { Haptics::Set(nullptr); }

  // The player's four parameters on one clip-less state.
  static std::shared_ptr<const AnimatorController> Controller() {
    AnimatorControllerDesc desc;
    desc.name = "TestPlayer";
    desc.parameters = {{"Run", "float", 0, false}, {"Aim", "bool", 0, false}, {"Shoot", "trigger", 0, false},
                       {"Won", "trigger", 0, false}};
    AnimatorStateDesc idle;
    idle.name = "Idle";
    idle.loop = true;
    desc.states = {idle};
    return BuildController(desc, [](std::string_view) { return nullptr; });
  }
  PlayerScene(const PlayerScene&) = delete;
  PlayerScene& operator=(const PlayerScene&) = delete;

  // Frames of 0.02 s (one physics step each) for `seconds` of game time.
  void Run(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so a float quotient of 149.99 gives 150 frames, not
    // 149; less than half a frame of time runs none.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    for (int i = 0; i < frames; ++i) world.Tick(0.02f);
  }

  [[nodiscard]] size_t Failures() const {
    size_t n = 0;
    for (const HapticRequest& r : haptics->calls()) n += r == HapticRequest::Pattern(HapticType::Failure) ? 1 : 0;
    return n;
  }

  World world;
  NullHaptics* haptics = nullptr;
  Rigidbody* body = nullptr;
  Animator* animator = nullptr;
  std::vector<Rigidbody*> bones_;
  PlayerCtrl* player = nullptr;
};

}  // namespace qd::playertest
