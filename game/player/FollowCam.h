#pragma once
// The game camera (FollowCam::Instance()): each physics step it moves after a rigid body,
// smoothed, and can turn to look at the body with its pitch clamped. Following can be
// halted and resumed from bindings in the scene.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "game/core/MySingleton.h"

namespace qd {

class Rigidbody;

class FollowCam final : public MySingleton<FollowCam> {
  QD_COMPONENT(FollowCam)

 public:
  Ref<Rigidbody> target;       // the body followed (its physics position)
  float smoothSpeed = 0.125f;  // each step covers smoothSpeed x step seconds of the way
  Vec3 offset{0, 0, 0};        // world-space offset from the body

  // Clamp Rotation
  bool useCamPosDirect = false;  // at start-up the camera's own world position becomes the offset
  bool followRotation = false;   // look at the body each step
  bool clampRotation = false;    // with followRotation: clamp the local pitch
  float minXRot = -45;           // degrees
  float maxXRot = 45;            // degrees

  // Options
  bool resetingCamPos = false;  // following is halted
  // Added to the offset while the followed player lies as a ragdoll: the camera rises and
  // backs off, so the falling body stays in view below it instead of filling the screen.
  Vec3 fallenOffset{0, 1.5f, -3.0f};

  static void DescribeFields(FieldList<FollowCam>& f);

  void StopFollow() { resetingCamPos = true; }
  void StartFollow() { resetingCamPos = false; }
  // Set by the player as it falls (true) and gets up at the start (false).
  void SetTargetFallen(bool fallen) { targetFallen_ = fallen; }
  [[nodiscard]] bool targetFallen() const { return targetFallen_; }

  // A local pitch in [0, 360) as a signed angle, clamped to [minDeg, maxDeg].
  [[nodiscard]] static float ClampPitch(float pitchDeg, float minDeg, float maxDeg);

  void Start() override;
  void FixedUpdate() override;

 private:
  Vec3 desiredPosition{0, 0, 0};
  Vec3 smoothedPosition{0, 0, 0};
  bool targetFallen_ = false;
};

}  // namespace qd
