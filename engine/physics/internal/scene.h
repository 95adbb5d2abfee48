#pragma once
// Internal: one world's simulation on Bullet. Only engine/physics includes this header.
//
// Sections:
//   groups and tags   which Bullet objects may pair up, what their user pointers are
//   proxies           the Bullet side of each enabled collider, body and joint
//   Scene             registration, topology, the step, triggers, queries
//
// Layout in Bullet:
//   - a static collider is a btCollisionObject of its own;
//   - a Rigidbody is a btRigidBody whose shape is its one solid collider's shape (when that
//     collider sits on the body's object) or a compound of all its solid colliders; the
//     body's frame in Bullet is its centre of mass, with the transform's rotation;
//   - every trigger collider is a btCollisionObject of its own (no contact response); one
//     that belongs to a body follows the body;
//   - triggers are found in the dispatcher's contact manifolds after each step;
//   - ray casts and overlaps use Bullet's broadphase and exact tests of our own shapes.
//
// Topology (which collider belongs to which body, compounds, joints) is resolved lazily:
// enabling and disabling only mark it dirty, and everything that reads the simulation
// calls EnsureTopology first. Removal is immediate, so no proxy outlives its component.
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/geometry.h"
#include "engine/physics/physics.h"

namespace qd {
class Joint;
class Rigidbody;
class Transform;
}  // namespace qd

namespace qd::physics_detail {

// ---- groups and tags -----------------------------------------------------------------

// Broadphase groups. Pairs are made only where at least one side is simulated (dynamic)
// or where a trigger meets a collider with at least one Rigidbody between the two.
enum Group : int {
  kGroupDynamic = 1,
  kGroupKinematic = 2,
  kGroupStatic = 4,
  kGroupTriggerOnDynamic = 8,
  kGroupTriggerOnKinematic = 16,
  kGroupTriggerStatic = 32,
};
inline constexpr int kAllGroups = 63;
inline constexpr int kMaskDynamic = kAllGroups;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupTriggerOnDynamic | kGroupTriggerOnKinematic | kGroupTriggerStatic;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupTriggerOnDynamic | kGroupTriggerOnKinematic;
inline constexpr int kMaskTriggerOnBody = kAllGroups;
inline constexpr int kMaskTriggerStatic = kGroupDynamic | kGroupKinematic | kGroupTriggerOnDynamic | kGroupTriggerOnKinematic;

// btCollisionObject::getUserIndex(): what getUserPointer() points at.
enum ObjectTag : int { kTagCollider = 1, kTagBody = 2 };

// ---- proxies ---------------------------------------------------------------------------

struct BodyProxy;

// Proxies in enable order, owned here. Taking one out is constant time: its slot is left
// empty, and the gaps close, in order, when the list is next walked. So a course hiding
// hundreds of sections in one frame costs what they hold, not that times the whole world.
// A walk must not take proxies out (none does: removal comes from components' disabling).
template <class T>
class ProxyList {
 public:
  void reserve(size_t n) { items_.reserve(n); }
  void Add(std::unique_ptr<T> proxy) {
    proxy->listSlot = items_.size();
    items_.push_back(std::move(proxy));
  }
  // Null when it is not in the list.
  std::unique_ptr<T> TakeOut(const T& proxy) {
    const size_t slot = proxy.listSlot;
    if (slot >= items_.size() || items_[slot].get() != &proxy) return nullptr;
    ++holes_;
    return std::move(items_[slot]);
  }
  // For walking: every proxy in the list, in enable order, no gaps.
  [[nodiscard]] const std::vector<std::unique_ptr<T>>& items() const {
    if (holes_ > 0) Compact();
    return items_;
  }
  [[nodiscard]] size_t size() const { return items_.size() - holes_; }
  void clear() {
    items_.clear();
    holes_ = 0;
  }

 private:
  void Compact() const {
    size_t kept = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!items_[i]) continue;
      if (i != kept) items_[kept] = std::move(items_[i]);
      items_[kept]->listSlot = kept;
      ++kept;
    }
    items_.resize(kept);
    holes_ = 0;
  }

  mutable std::vector<std::unique_ptr<T>> items_;
  mutable size_t holes_ = 0;
};

struct ColliderProxy {
  size_t listSlot = 0;  // in the scene's ProxyList
  Collider* collider = nullptr;
  Transform* transform = nullptr;  // the collider's
  uint64_t serial = 0;  // enable order; orders trigger pairs and callbacks
  // What the Bullet shape was built from.
  ColliderShape shape;
  Vec3 scale{1, 1, 1};
  bool isTrigger = false;
  ShapeGeometry geometry;
  std::unique_ptr<btCollisionShape> btShape;
  // Its own Bullet object: static colliders and every trigger.
  std::unique_ptr<btCollisionObject> object;
  BodyProxy* body = nullptr;  // null: static
  bool placed = false;        // in the simulation (on its own or in its body)
  bool onBodyObject = false;  // on its body's own object, so its offset never changes
  Pose bodyLocal;             // centre in the body's frame
  Pose offset;                // centre in the body's centre-of-mass frame
  Pose seen;                  // static: the transform's pose as last read
  Pose world;                 // static: the centre's pose as last synced
};

struct BodyProxy {
  size_t listSlot = 0;
  size_t writeSlot = 0;  // in the scene's write order
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;  // the body's
  uint64_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;  // when the body is more than one plain shape
  std::vector<ColliderProxy*> solids;         // compound child i is solids[i]
  std::vector<ColliderProxy*> triggers;
  Vec3 centerOfMass{0, 0, 0};  // in the body's frame
  Pose seen;                   // the transform's pose as last read or written
  int depth = 0;               // ancestors: parents write their transforms first
  bool inWorld = false;
  bool needsRebuild = true;
  bool hasDescendantColliders = false;
  bool movedByStep = false;  // a kinematic MovePosition this step: write the transform after
  // Settings as applied.
  bool kinematic = false;
  bool useGravity = true;
  float mass = 1;
  float drag = 0;
  float angularDrag = 0;
};

struct JointProxy {
  size_t listSlot = 0;
  Joint* joint = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyProxy* a = nullptr;
  BodyProxy* b = nullptr;  // null: held to the world
  bool warned = false;
};

// ---- Scene -------------------------------------------------------------------------------

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Registration, from the components' OnEnable / OnDisable.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);

  // Places new colliders, rebuilds changed bodies and connects waiting joints.
  void EnsureTopology();
  // Topology, then the body's settings as its Rigidbody has them now.
  void Prepare(BodyProxy& body);

  void Step(float dt);
  // Poses from the transforms; AABBs up to date.
  void SyncTransforms();

  // ---- bodies (for Rigidbody) ----
  void ApplyBodySettings(BodyProxy& body);
  // The body and its transform take the transform's pose now, velocity kept.
  void TeleportToTransform(BodyProxy& body);
  [[nodiscard]] Pose BodyFrame(const BodyProxy& body) const;  // the transform's frame
  [[nodiscard]] static Pose CenterOfMassFrame(const BodyProxy& body);

  // ---- queries ----
  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask);
  int OverlapSphere(Vec3 centre, float radius, std::span<Collider*> results, LayerMask mask);

  [[nodiscard]] Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  bool autoSync = true;

  [[nodiscard]] int bodyCount() const { return static_cast<int>(bodies_.size()); }
  [[nodiscard]] int colliderCount() const { return static_cast<int>(colliders_.size()); }
  [[nodiscard]] int connectedJointCount() const;
  [[nodiscard]] int triggerPairCount() const { return static_cast<int>(overlaps_.size()); }

 private:
  // A trigger pair, ordered by the colliders' serials.
  struct Overlap {
    uint64_t first = 0;
    uint64_t second = 0;
    ColliderProxy* a = nullptr;
    ColliderProxy* b = nullptr;
  };
  enum class TriggerEvent : uint8_t { Enter, Stay, Exit };
  struct PendingEvent {
    TriggerEvent kind;
    Ref<Collider> trigger;  // a trigger side
    Ref<Collider> other;
  };
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  };

  // topology (scene.cpp)
  BodyProxy* FindOwner(const Collider& collider) const;
  void PlaceCollider(ColliderProxy& c, BodyProxy* owner);
  void UnplaceCollider(ColliderProxy& c);
  void BuildShape(ColliderProxy& c);
  void RebuildBody(BodyProxy& b);
  void DetachBodyFromWorld(BodyProxy& b);
  void AddTriggerObjects(BodyProxy& b);
  void RemoveTriggerObjects(BodyProxy& b);
  void ApplyMassAndFlags(BodyProxy& b);
  void ApplyColliderSettings();
  void SortWriteOrder();
  [[nodiscard]] int BodyGroup(const BodyProxy& b) const;

  // poses (scene_sync.cpp)
  void SyncPoses(bool applyMoves);
  void SyncStatic(ColliderProxy& c);
  void SyncBody(BodyProxy& b, bool applyMoves);
  void SetBodyPose(BodyProxy& b, const Pose& frame, bool teleport);
  void UpdateDescendantOffsets(BodyProxy& b, const Pose& frame);
  void FollowBody(BodyProxy& b);
  void WriteBack();

  // triggers (scene_triggers.cpp)
  void CollectOverlaps();
  void DispatchTriggerEvents();
  void ForgetOverlapsOf(const ColliderProxy& c);
  [[nodiscard]] static ColliderProxy* ColliderAt(const btCollisionObject* object, int childIndex);

  // joints (scene_joints.cpp)
  void ConnectWaitingJoints();
  void Connect(JointProxy& j);
  void Disconnect(JointProxy& j);
  void DisconnectJointsOf(const BodyProxy& b);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btEmptyShape> emptyShape_;
  std::unique_ptr<btRigidBody> fixedBody_;  // the far side of joints held to the world
  PairFilter filter_;
  Vec3 gravity_{0, -9.81f, 0};

  // In enable order. Proxies are owned here and pointed at by their components.
  ProxyList<ColliderProxy> colliders_;
  ProxyList<BodyProxy> bodies_;
  ProxyList<JointProxy> joints_;
  // Cleared proxies of removed components, for the next ones (no heap in steady play).
  std::vector<std::unique_ptr<ColliderProxy>> spareColliders_;
  std::vector<std::unique_ptr<BodyProxy>> spareBodies_;
  std::vector<std::unique_ptr<JointProxy>> spareJoints_;
  std::vector<BodyProxy*> writeOrder_;    // parents before children; null: taken out since sorted
  std::vector<ColliderProxy*> statics_;  // placed colliders without a body
  uint64_t nextSerial_ = 1;
  bool dirty_ = false;

  // Trigger pairs of the last step and of this one; events of this step. Reused buffers.
  std::vector<Overlap> overlaps_;
  std::vector<Overlap> current_;
  std::vector<PendingEvent> events_;
};

// Heap blocks Bullet has asked for in this process.
long BulletAllocationCount();

// Conversions.
inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Pose& p) { return btTransform(ToBt(p.rotation), ToBt(p.position)); }
inline Pose FromBt(const btTransform& t) { return {FromBt(t.getOrigin()), FromBt(t.getRotation())}; }

}  // namespace qd::physics_detail
