#pragma once
// The player of PlayerScene standing in a section with what its aim needs: a main camera,
// a post volume, a screen canvas with the reticle, a crosshair template and a muzzle flash.
// Enemies and bombs are added by the tests.
#include <initializer_list>
#include <string>

#include "engine/core/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/post_process.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/enemies/EnemyScript.h"
#include "game/flow/SectionData.h"
#include "game/flow/SectionStop.h"
#include "tests/game/player/player_scene.h"

namespace qd::playertest {

constexpr int kPartLayer = 10;
// Where PlayerScene puts the weapon pivot; with still sweeps the ray runs from here along +Z.
constexpr Vec3 kGun{0.3f, 1.4f, -4.8f};

inline float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

// The player standing in a section with its camera, post volume, canvas, reticle,
// crosshair template and muzzle flash; enemies are added by the tests. The sweeps are
// still unless a test gives them room, so the ray points straight ahead and the tests move
// the parts into it.
class AimScene {
 public:
  AimScene() {
    World& w = scene.world;
    RenderSystem::Of(w).SetScreenSize(640, 360);
    GameObject& camObj = w.CreateObject("Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0, 3, -10});
    cam = &camObj.AddComponent<Camera>();
    cam->fieldOfView = 60;
    volume = &w.CreateObject("Post").AddComponent<PostProcessVolume>();
    GameObject& canvasObj = w.CreateObject("Canvas");
    canvasObj.AddComponent<Canvas>().referenceResolution = {0, 0};
    canvas = &canvasObj.transform();
    GameObject& ret = w.CreateObject("Reticle", canvas);
    ret.AddComponent<RectTransform>();
    reticle = &ret.AddComponent<Image>();
    GameObject& cross = w.CreateTemplate("Cross");
    cross.AddComponent<RectTransform>();
    cross.AddComponent<Image>().color = Color::Red();
    flash = &w.CreateObject("Flash", scene.player->weapon.Get());
    flash->SetActive(false);
    section = &w.CreateObject("Section");
    section->AddComponent<SectionData>();

    PlayerCtrl& p = player();
    p.myCam = cam;
    p.postVolume = volume;
    p.canvas = canvas;
    p.reticle = reticle;
    p.aimPrefab = &cross;
    p.muzzleFlash = flash;
    p.layerMask = LayerMask::Of(kPartLayer);
    p.deadEyeColor = Color{1, 0.5f, 0.25f, 1};
    p.zoomAmount = 40;
    p.aimTime = 0.2f;
    p.rotSpeed = 1;
    p.minRotateY = 0;
    p.maxRotateY = 0;
    p.maxRotateX = 0;
  }

  // Start-up, then the stop at the section.
  void Stand() {
    Frame();
    SectionStop::OnEnteredSection.Raise();
    Frame();
  }

  PlayerCtrl& player() { return *scene.player; }
  Input& input() { return scene.world.input(); }
  void Frame(float dt = 0.02f) { scene.world.Tick(dt); }
  void Play(float seconds, float dt = 0.02f) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) Frame(dt);
  }
  void Press() {
    input().PointerDown({320, 180});
    Frame();
  }
  void Release() {
    input().PointerUp({320, 180});
    Frame();
  }
  void Tap() {
    Press();
    Release();
  }
  void PressAndReleaseInOneFrame() {
    input().PointerDown({320, 180});
    input().PointerUp({320, 180});
    Frame();
  }

  // A standing one-life enemy under the section, tagged "Enemy", with its parts side by
  // side 1 unit apart at the ray's height; its part i is in the ray when the enemy stands at
  // x = kGun.x - i. It starts with part 0 in the ray.
  EnemyScript& AddEnemy(const std::string& name, std::initializer_list<const char*> parts) {
    GameObject& e = scene.world.CreateObject(name, &section->transform());
    e.tag = "Enemy";
    e.transform().SetPosition({kGun.x, 0, 5});
    EnemyScript& enemy = e.AddComponent<EnemyScript>();
    enemy.IsRagDoll = true;
    float dx = 0;
    for (const char* part : parts) AddPart(e, part, "Target", {dx++, kGun.y, 0});
    return enemy;
  }
  // A bomb under the section: its one part "Lid" starts in the ray.
  EnemyScript& AddBomb() {
    GameObject& b = scene.world.CreateObject("Bomb", &section->transform());
    b.tag = "Bomb";
    b.transform().SetPosition({kGun.x, 0, 6});
    EnemyScript& bomb = b.AddComponent<EnemyScript>();
    AddPart(b, "Lid", "Bomb", {0, kGun.y, 0});
    return bomb;
  }
  void AddPart(GameObject& owner, const char* name, const char* tag, Vec3 local) {
    GameObject& o = scene.world.CreateObject(name, &owner.transform());
    o.tag = tag;
    o.layer = kPartLayer;
    o.transform().SetLocalPosition(local);
    o.AddComponent<Rigidbody>().isKinematic = true;
    o.AddComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
  }
  // Puts part i of the enemy into the ray, or the whole enemy out of it (i = -1).
  static void PartInRay(const EnemyScript& enemy, int i) {
    const Vec3 at = enemy.transform().position();
    enemy.transform().SetPosition({i < 0 ? 20.0f : kGun.x - static_cast<float>(i), at.y, at.z});
  }
  static Transform* Part(const EnemyScript& enemy, const char* name) { return enemy.transform().Find(name); }

  [[nodiscard]] size_t Haptics(HapticType type) const {
    size_t n = 0;
    for (const HapticRequest& r : scene.haptics->calls()) n += r == HapticRequest::Pattern(type) ? 1 : 0;
    return n;
  }
  [[nodiscard]] float CrossAlpha(size_t i) const {
    const Transform* t = scene.player->crossList[i].Get();
    const Image* img = t != nullptr ? t->gameObject().GetComponent<Image>() : nullptr;
    return img == nullptr ? -1 : img->color.a;
  }
  // The weapon's local Euler angles, each between -180 and 180.
  [[nodiscard]] Vec3 WeaponAngles() const {
    const Transform* w = scene.player->weapon.Get();
    if (w == nullptr) return {1000, 1000, 1000};
    const Vec3 e = w->localEulerAngles();
    return {Signed(e.x), Signed(e.y), Signed(e.z)};
  }
  [[nodiscard]] Color Filter() { return volume->profile().colorGrading.colorFilter; }

  AimScene(const AimScene&) = delete;
  AimScene& operator=(const AimScene&) = delete;

  PlayerScene scene;
  Camera* cam = nullptr;
  PostProcessVolume* volume = nullptr;
  Transform* canvas = nullptr;
  Image* reticle = nullptr;
  GameObject* flash = nullptr;
  GameObject* section = nullptr;
};

}  // namespace qd::playertest
