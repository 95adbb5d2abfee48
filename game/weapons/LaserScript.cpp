/*
 * Start looks up the line and the main camera; Update then casts one ray a frame and passes its
 * hit to the line's end, the reticle's place and its colour in turn. A missing line or camera
 * skips only its own step.
 */
#include "game/weapons/LaserScript.h"

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/image.h"

namespace qd {

namespace {
constexpr float kRange = 50;
}

void LaserScript::DescribeFields(FieldList<LaserScript>& f) {
  f.Add("layerMask", &LaserScript::layerMask).Add("reticle", &LaserScript::reticle);
}

void LaserScript::Start() {
  _lineRenderer = GetComponent<LineRenderer>();
  _myCam = Camera::main();
}

void LaserScript::Update() {
  const Vec3 origin = transform().position();
  RaycastHit hit;
  if (!Physics::Raycast(origin, transform().right() * -1.0f, hit, kRange, layerMask)) return;

  const float d = glm::distance(hit.point, origin);
  if (LineRenderer* line = _lineRenderer.Get(); line != nullptr && line->positionCount() >= 2) {
    const Vec3 end = line->GetPosition(1);
    // The ray runs along local -x, so a hit 12 units away puts the end at x = -12. The distance is
    // in world units, which fits the line's space at scale 1.
    line->SetPosition(1, {-d, end.y, end.z});
  }
  Image* sight = reticle.Get();
  if (sight == nullptr) return;
  // A disabled reticle is not moved, but its colour is still kept up to date below.
  if (sight->enabled()) {
    if (const Camera* cam = _myCam.Get()) {
      const Vec3 screen = cam->WorldToScreenPoint(hit.point);
      const Vec3 at = sight->transform().position();
      sight->transform().SetPosition({screen.x, screen.y, at.z});
    }
  }
  const bool markable = hit.collider != nullptr && (hit.collider->CompareTag("Target") || hit.collider->CompareTag("Bomb"));
  sight->color = markable ? Color::Red() : Color::White();
}

}  // namespace qd
