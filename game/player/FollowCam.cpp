/*
 * Moves the camera part of the way towards the target body plus an offset on each physics step. It
 * can then turn to face the body, with its pitch limited. While following is halted or the target
 * is missing, position and rotation stay as they are.
 */
#include "game/player/FollowCam.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

namespace qd {

void FollowCam::DescribeFields(FieldList<FollowCam>& f) {
  f.Add("target", &FollowCam::target)
      .Add("smoothSpeed", &FollowCam::smoothSpeed)
      .Limit(0, 100)
      .Add("offset", &FollowCam::offset)
      .Limit(-1000, 1000)
      .Add("useCamPosDirect", &FollowCam::useCamPosDirect)
      .Add("followRotation", &FollowCam::followRotation)
      .Add("clampRotation", &FollowCam::clampRotation)
      .Add("minXRot", &FollowCam::minXRot)
      .Limit(-90, 90)
      .Add("maxXRot", &FollowCam::maxXRot)
      .Limit(-90, 90)
      .Add("resetingCamPos", &FollowCam::resetingCamPos)
      .Add("fallenOffset", &FollowCam::fallenOffset)
      .Limit(-1000, 1000)
      .Method("StopFollow", &FollowCam::StopFollow)
      .Method("StartFollow", &FollowCam::StartFollow);
}

float FollowCam::ClampPitch(float pitchDeg, float minDeg, float maxDeg) {
  // A pitch of 350 becomes -10 and passes limits of -45 and 45; clamped unsigned, it would snap to
  // 45.
  const float signedDeg = pitchDeg > 180 ? pitchDeg - 360 : pitchDeg;
  return std::clamp(signedDeg, minDeg, maxDeg);
}

void FollowCam::Start() {
  if (useCamPosDirect) offset = transform().position();
}

void FollowCam::FixedUpdate() {
  if (resetingCamPos) return;
  const Rigidbody* body = target.Get();
  if (body == nullptr) return;
  desiredPosition = body->position() + offset + (targetFallen_ ? fallenOffset : vec3::zero);
  const Vec3 current = transform().position();
  // At smoothSpeed 10 and a step of 0.02 s, t is 0.2; the cap at 1 keeps a large product from
  // overshooting the goal.
  const float t = std::clamp(smoothSpeed * Time::deltaTime(), 0.0f, 1.0f);
  smoothedPosition = current + (desiredPosition - current) * t;
  transform().SetPosition(smoothedPosition);
  if (!followRotation) return;
  transform().LookAt(body->transform().position(), vec3::up);
  if (!clampRotation) return;
  // Read only after LookAt, which has just rewritten the rotation; yaw and roll pass through
  // unchanged.
  const Vec3 local = transform().localEulerAngles();
  transform().SetLocalEulerAngles({ClampPitch(local.x, minXRot, maxXRot), local.y, local.z});
}

}  // namespace qd
