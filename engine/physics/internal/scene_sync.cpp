// The step: poses from the transforms into Bullet, the simulation, poses back out.
#include <algorithm>

#include "engine/core/transform.h"
#include "engine/physics/internal/scene.h"
#include "engine/physics/rigidbody.h"

namespace qd::physics_detail {
namespace {

Pose TransformPose(const Transform& t) { return {t.position(), t.rotation()}; }

}  // namespace

// Topology is brought up to date on both sides of ApplyColliderSettings, so body settings and
// poses work on a current one. WriteBack comes before the trigger events, so callbacks read
// transforms that already hold this step's result.
void Scene::Step(float dt) {
  EnsureTopology();
  ApplyColliderSettings();
  EnsureTopology();
  for (const auto& b : bodies_.items()) ApplyBodySettings(*b);
  SyncPoses(true);
  world_->stepSimulation(dt, 0, dt);  // exactly one substep of dt
  WriteBack();
  CollectOverlaps();
  DispatchTriggerEvents();
}

void Scene::SyncTransforms() {
  EnsureTopology();
  SyncPoses(false);
}

// Undoes the shift made in SetBodyPose: with centerOfMass (0, 1, 0) and no rotation, a Bullet
// position of (0, 5, 0) gives a transform position of (0, 4, 0).
Pose Scene::BodyFrame(const BodyProxy& b) const {
  Pose com = CenterOfMassFrame(b);
  return {com.position - com.rotation * b.centerOfMass, com.rotation};
}

Pose Scene::CenterOfMassFrame(const BodyProxy& b) { return FromBt(b.body->getWorldTransform()); }

// `frame` is the pose of the transform, while Bullet places a body by its centre of mass, hence
// the shift by centerOfMass.
void Scene::SetBodyPose(BodyProxy& b, const Pose& frame, bool teleport) {
  btTransform t = ToBt(Pose{frame.TransformPoint(b.centerOfMass), frame.rotation});
  b.body->setWorldTransform(t);
  // Kinematic bodies get their velocity from the last pose to this one; a teleport has none.
  if (teleport) b.body->setInterpolationWorldTransform(t);
  if (b.body->getBroadphaseHandle() != nullptr) world_->updateSingleAabb(b.body.get());
}

// Recording the pose in `seen` keeps the next SyncBody from taking it for a new move. FollowBody
// goes last because it reads the pose just set.
void Scene::TeleportToTransform(BodyProxy& b) {
  b.seen = TransformPose(*b.transform);
  SetBodyPose(b, b.seen, true);
  if (!b.kinematic) b.body->activate(true);
  FollowBody(b);
}

// With applyMoves false, as queries and SyncTransforms call it, requested moves stay pending until
// the next Step.
void Scene::SyncPoses(bool applyMoves) {
  for (ColliderProxy* c : statics_) SyncStatic(*c);
  for (BodyProxy* b : writeOrder_) {
    if (b != nullptr && b->inWorld) SyncBody(*b, applyMoves);
  }
}

void Scene::SyncStatic(ColliderProxy& c) {
  Pose now = TransformPose(*c.transform);
  if (now == c.seen) return;
  c.seen = now;
  // A Pose carries no scale, so the shape's centre is scaled before it is turned and shifted into
  // the world.
  c.world = {now.TransformPoint(ScaledCenter(c.shape, c.scale)), now.rotation};
  c.object->setWorldTransform(ToBt(c.world));
  c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
  world_->updateSingleAabb(c.object.get());
}

void Scene::SyncBody(BodyProxy& b, bool applyMoves) {
  Rigidbody& rb = *b.rigidbody;
  // Kinematic bodies follow their transforms; a dynamic body whose transform was moved by
  // someone else (code, an animation) is placed there too, keeping its velocity.
  Pose now = TransformPose(*b.transform);
  // WriteBack stores in `seen` what the transform then holds, so a difference means something
  // other than the simulation moved it.
  if (now != b.seen) {
    b.seen = now;
    SetBodyPose(b, now, true);
    if (!b.kinematic) b.body->activate(true);
  }
  if (b.hasDescendantColliders) UpdateDescendantOffsets(b, now);
  // Syncs outside a step end here. The body's triggers are not placed again, which queries don't
  // notice as they never visit triggers.
  if (!applyMoves) return;
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    // Starting from the current pose keeps the half that was not requested: with only
    // movePosition_ set, the rotation stays as it is.
    Pose target = BodyFrame(b);
    if (rb.hasMovePosition_) target.position = rb.movePosition_;
    if (rb.hasMoveRotation_) target.rotation = glm::normalize(rb.moveRotation_);
    rb.hasMovePosition_ = false;
    rb.hasMoveRotation_ = false;
    // A kinematic body is moved without teleporting, so it gains a velocity that can push others;
    // a dynamic one is simply placed.
    SetBodyPose(b, target, !b.kinematic);
    b.movedByStep = true;
    if (!b.kinematic) b.body->activate(true);
  }
  FollowBody(b);
}

// Keeps colliders on child objects in place when they move relative to the body. Those on the
// body's own object can't, and are skipped.
void Scene::UpdateDescendantOffsets(BodyProxy& b, const Pose& frame) {
  Pose toBody = frame.Inverse();
  bool changed = false;
  auto update = [&](ColliderProxy& c, int childIndex) {
    if (c.onBodyObject) return;
    Pose pose = TransformPose(*c.transform);
    Pose local = toBody * Pose{pose.TransformPoint(ScaledCenter(c.shape, c.scale)), pose.rotation};
    // Recomputing through the inverse leaves rounding noise, which must not count as a move.
    if (NearlySame(local, c.bodyLocal)) return;
    c.bodyLocal = local;
    c.offset = {local.position - b.centerOfMass, local.rotation};
    // The child index is the index in b.solids, an order ColliderAt relies on too. Triggers pass
    // -1 because they are separate objects outside the compound.
    if (childIndex >= 0 && b.compound) b.compound->updateChildTransform(childIndex, ToBt(c.offset), true);
    changed = true;
  };
  for (size_t i = 0; i < b.solids.size(); ++i) update(*b.solids[i], static_cast<int>(i));
  for (ColliderProxy* t : b.triggers) update(*t, -1);
  if (changed) world_->updateSingleAabb(b.body.get());
}

void Scene::FollowBody(BodyProxy& b) {
  if (b.triggers.empty()) return;
  Pose com = CenterOfMassFrame(b);
  for (ColliderProxy* t : b.triggers) {
    btCollisionObject& object = *t->object;
    object.setWorldTransform(ToBt(com * t->offset));
    object.setInterpolationWorldTransform(object.getWorldTransform());
    if (object.getBroadphaseHandle() != nullptr) world_->updateSingleAabb(&object);
  }
}

void Scene::WriteBack() {
  for (BodyProxy* b : writeOrder_) {
    if (b == nullptr || !b->inWorld) continue;
    bool moved = b->movedByStep;
    b->movedByStep = false;
    // A kinematic body is written only if this step moved it, a dynamic one only while awake, so
    // sleeping bodies leave their transforms untouched.
    if (b->kinematic ? !moved : !b->body->isActive()) continue;
    Transform& t = *b->transform;
    Pose frame = BodyFrame(*b);
    t.SetPositionAndRotation(frame.position, frame.rotation);
    b->seen = TransformPose(t);  // as the transform holds it, so an untouched one reads unchanged
    // Bullet computes its boxes before it integrates, so the box is renewed for queries made after
    // the step.
    if (!b->kinematic) world_->updateSingleAabb(b->body.get());
  }
}

}  // namespace qd::physics_detail
