#pragma once
// AimScene with the aim's sight on the player: a laser line and a muzzle on the weapon.
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/player/AimSight.h"
#include "tests/game/player/aim_scene.h"

namespace qd::playertest {

class AimSightScene : public AimScene {
 public:
  AimSightScene() {
    World& w = scene.world;
    GameObject& sightObj = w.CreateObject("Aim Sight");
    laser = &sightObj.AddComponent<LineRenderer>();
    muzzle = &w.CreateObject("Muzzle", player().weapon.Get()).transform();
    muzzle->SetLocalPosition({0, 0, 0.4f});
    sight = &sightObj.AddComponent<AimSight>();
    sight->player = &player();
    sight->line = laser;
    sight->muzzle = muzzle;
  }
  // Gives the part a look of its own: a child without a collider, drawn in `color`.
  MeshRenderer& Dress(Transform& part, Color color) {
    auto material = std::make_shared<Material>();
    material->baseColor = color;
    MeshRenderer& r = scene.world.CreateObject("Model", &part).AddComponent<MeshRenderer>();
    r.materials = {material};
    return r;
  }

  AimSight* sight = nullptr;
  LineRenderer* laser = nullptr;
  Transform* muzzle = nullptr;
};

}  // namespace qd::playertest
