// The scene's construction, registration of components, and topology: which collider
// belongs to which body, compounds, masses and flags.
#include "engine/physics/internal/scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"

namespace qd::physics_detail {
namespace {

// Bullet's memory. Freed blocks are kept by size and handed out again: the bodies, shapes,
// contacts and broadphase nodes that come and go as sections show and ragdolls fall reuse
// memory instead of reaching the heap each time. Only real heap allocations are counted.
std::atomic<long> g_bulletAllocations{0};

constexpr size_t kBlockStep = 16;      // bytes between size classes
constexpr size_t kPooledClasses = 64;  // blocks up to 1 KiB are kept for reuse
struct alignas(16) BlockHeader {
  size_t sizeClass;  // kPooledClasses and above: not pooled
};
struct FreeBlock {
  FreeBlock* next;
};
FreeBlock* g_freeBlocks[kPooledClasses] = {};
size_t g_freeBlockCount[kPooledClasses] = {};
std::mutex g_blockMutex;

// A new block from the heap (counted), for a request of `size` bytes in `sizeClass`.
void* HeapBlock(size_t sizeClass, size_t size) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  const size_t bytes = sizeClass < kPooledClasses ? sizeClass * kBlockStep : size;
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + std::max<size_t>(bytes, sizeof(FreeBlock))));
  if (header == nullptr) return nullptr;
  header->sizeClass = sizeClass;
  return header + 1;
}

void* RecyclingAlloc(size_t size) {
  const size_t sizeClass = (size + kBlockStep - 1) / kBlockStep;
  if (sizeClass < kPooledClasses) {
    const std::lock_guard<std::mutex> lock(g_blockMutex);
    if (FreeBlock* block = g_freeBlocks[sizeClass]) {
      g_freeBlocks[sizeClass] = block->next;
      --g_freeBlockCount[sizeClass];
      return block;
    }
  }
  return HeapBlock(sizeClass, size);
}

void RecyclingFree(void* memory) {
  if (memory == nullptr) return;
  BlockHeader* header = static_cast<BlockHeader*>(memory) - 1;
  if (header->sizeClass >= kPooledClasses) {
    std::free(header);
    return;
  }
  const std::lock_guard<std::mutex> lock(g_blockMutex);
  auto* block = static_cast<FreeBlock*>(memory);
  block->next = g_freeBlocks[header->sizeClass];
  g_freeBlocks[header->sizeClass] = block;
  ++g_freeBlockCount[header->sizeClass];
}

// A stock of blocks of every pooled size (64 KiB of each), so that a course that holds
// more bodies, joints and contacts than any before it does not reach the heap either.
constexpr size_t kStockBytesPerClass = 64 * 1024;

// Brings every size class back to a full stock of free blocks.
void RefillStock() {
  for (size_t sizeClass = 1; sizeClass < kPooledClasses; ++sizeClass) {
    const size_t bytes = sizeClass * kBlockStep;
    const size_t wanted = kStockBytesPerClass / bytes;
    size_t free = 0;
    {
      const std::lock_guard<std::mutex> lock(g_blockMutex);
      free = g_freeBlockCount[sizeClass];
    }
    for (size_t i = free; i < wanted; ++i) {
      void* block = HeapBlock(sizeClass, bytes);
      if (block == nullptr) break;
      RecyclingFree(block);
    }
  }
}

// Every block straight from and back to the heap (counted), of exactly the size asked for,
// so that a memory checker sees each of Bullet's frees, any use after one and any write
// past a block's end. Only for hunting memory faults. Zeroed, as Bullet's own are.
void* DirectAlloc(size_t size, int alignment) {
  g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
  void* memory = nullptr;
  const size_t align = std::max(static_cast<size_t>(alignment), sizeof(void*));
  if (posix_memalign(&memory, align, std::max<size_t>(size, 1)) != 0) return nullptr;
  std::memset(memory, 0, size);
  return memory;
}
void DirectFree(void* memory) { std::free(memory); }

// QD_BULLET_POOL=off in the environment turns the recycling off for the whole process.
bool Pooled() {
  static const bool pooled = [] {
    const char* asked = std::getenv("QD_BULLET_POOL");
    return asked == nullptr || std::string_view(asked) != "off";
  }();
  return pooled;
}

void InstallBulletAllocator() {
  static const bool installed = [] {
    if (!Pooled()) {
      btAlignedAllocSetCustomAligned(&DirectAlloc, &DirectFree);
      return true;
    }
    btAlignedAllocSetCustom(&RecyclingAlloc, &RecyclingFree);
    RefillStock();
    return true;
  }();
  (void)installed;
}

// The solver's and the world's working arrays only grow; sized for a busy course up front
// so that the first big pile of ragdolls does not grow them in play.
class PresizedSolver final : public btSequentialImpulseConstraintSolver {
 public:
  PresizedSolver() {
    m_tmpSolverBodyPool.reserve(512);
    m_tmpSolverContactConstraintPool.reserve(2048);
    m_tmpSolverNonContactConstraintPool.reserve(2048);
    m_tmpSolverContactFrictionConstraintPool.reserve(4096);
    m_orderTmpConstraintPool.reserve(2048);
    m_orderNonContactConstraintPool.reserve(2048);
    m_orderFrictionConstraintPool.reserve(4096);
    m_tmpConstraintSizesPool.reserve(1024);
  }
};

class PresizedDispatcher final : public btCollisionDispatcher {
 public:
  explicit PresizedDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    m_manifoldsPtr.reserve(2048);
  }
};

class PresizedWorld final : public btDiscreteDynamicsWorld {
 public:
  PresizedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    m_sortedConstraints.reserve(1024);
    m_constraints.reserve(1024);
    m_collisionObjects.reserve(2048);
    m_predictiveManifolds.reserve(256);
  }
};

constexpr float kMinMass = 1e-4f;          // kilograms
constexpr float kBoxMarginMax = 0.04f;     // Bullet's default convex margin, metres
constexpr float kEmptyBodyRadius = 0.1f;   // inertia of a body without solid colliders

// Per-second drag to Bullet's damping, which scales velocity by (1 - damping)^dt.
float DragToDamping(float drag) { return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f); }

Pose TransformPose(const Transform& t) { return {t.position(), t.rotation()}; }

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.parent(); p != nullptr; p = p->parent()) ++depth;
  return depth;
}

template <class T>
void EraseValue(std::vector<T*>& list, const T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Proxies of components that were disabled wait, cleared, for the next ones to be enabled.
void Clear(ColliderProxy& c) { c = ColliderProxy{}; }
void Clear(JointProxy& j) { j = JointProxy{}; }
void Clear(BodyProxy& b) {
  std::vector<ColliderProxy*> solids = std::move(b.solids);  // their capacity stays
  std::vector<ColliderProxy*> triggers = std::move(b.triggers);
  solids.clear();
  triggers.clear();
  b = BodyProxy{};
  b.solids = std::move(solids);
  b.triggers = std::move(triggers);
}

template <class T>
void Retire(ProxyList<T>& list, const T& value, std::vector<std::unique_ptr<T>>& spare) {
  std::unique_ptr<T> proxy = list.TakeOut(value);
  if (!proxy) return;
  Clear(*proxy);
  spare.push_back(std::move(proxy));
}

template <class T>
std::unique_ptr<T> Reuse(std::vector<std::unique_ptr<T>>& spare) {
  if (spare.empty()) return std::make_unique<T>();
  std::unique_ptr<T> proxy = std::move(spare.back());
  spare.pop_back();
  return proxy;
}

const BodyProxy* OwnerOf(const btCollisionObject* object) {
  if (object->getUserIndex() == kTagBody) return static_cast<const BodyProxy*>(object->getUserPointer());
  if (object->getUserIndex() == kTagCollider) return static_cast<const ColliderProxy*>(object->getUserPointer())->body;
  return nullptr;
}

}  // namespace

long BulletAllocationCount() { return g_bulletAllocations.load(std::memory_order_relaxed); }

void RefillBulletStock() {
  if (Pooled()) RefillStock();
}

bool Scene::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
      (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
    return false;
  }
  // The parts of one body never pair with each other.
  const BodyProxy* b0 = OwnerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const BodyProxy* b1 = OwnerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return b0 == nullptr || b0 != b1;
}

// ---- construction ------------------------------------------------------------------------

Scene::Scene() {
  InstallBulletAllocator();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<PresizedDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
  solver_ = std::make_unique<PresizedSolver>();
  world_ = std::make_unique<PresizedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  world_->getSimulationIslandManager()->getUnionFind().allocate(2048);  // grows only; room up front
  // Static objects keep their boxes; we update the ones we move.
  world_->setForceUpdateAllAabbs(false);
  emptyShape_ = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo fixedInfo(0, nullptr, emptyShape_.get());
  fixedBody_ = std::make_unique<btRigidBody>(fixedInfo);
  colliders_.reserve(256);
  bodies_.reserve(256);
  joints_.reserve(256);
  spareColliders_.reserve(256);
  spareBodies_.reserve(256);
  spareJoints_.reserve(256);
  writeOrder_.reserve(256);
  overlaps_.reserve(64);
  current_.reserve(64);
  events_.reserve(64);
}

Scene::~Scene() {
  // Components remove themselves when they are disabled, which the world does before it
  // lets its systems go; whatever is left is only Bullet's to clean.
  for (auto& j : joints_.items()) {
    if (j->constraint) world_->removeConstraint(j->constraint.get());
  }
  for (auto& b : bodies_.items()) {
    for (ColliderProxy* t : b->triggers) {
      if (t->object && t->object->getBroadphaseHandle() != nullptr) world_->removeCollisionObject(t->object.get());
    }
    if (b->inWorld) world_->removeRigidBody(b->body.get());
  }
  for (auto& c : colliders_.items()) {
    if (c->object && c->object->getBroadphaseHandle() != nullptr) world_->removeCollisionObject(c->object.get());
  }
  joints_.clear();
  bodies_.clear();
  colliders_.clear();
}

void Scene::SetGravity(Vec3 g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_.items()) {
    if (b->inWorld && !b->kinematic) b->body->setGravity(b->useGravity ? ToBt(g) : btVector3(0, 0, 0));
  }
}

int Scene::connectedJointCount() const {
  return static_cast<int>(std::count_if(joints_.items().begin(), joints_.items().end(), [](const auto& j) { return j->constraint != nullptr; }));
}

// ---- registration ------------------------------------------------------------------------

void Scene::AddCollider(Collider& collider) {
  auto proxy = Reuse(spareColliders_);
  proxy->collider = &collider;
  proxy->transform = &collider.transform();
  proxy->serial = nextSerial_++;
  BuildShape(*proxy);
  collider.proxy_ = proxy.get();
  colliders_.Add(std::move(proxy));
  // Any collider may come to lie without a body (a part torn loose): room for them all is
  // made as they come, not when one is placed in the middle of play.
  if (statics_.capacity() < colliders_.items().size()) statics_.reserve(2 * colliders_.items().size());
  dirty_ = true;
}

void Scene::RemoveCollider(Collider& collider) {
  ColliderProxy* c = collider.proxy_;
  if (c == nullptr) return;
  UnplaceCollider(*c);
  ForgetOverlapsOf(*c);
  collider.proxy_ = nullptr;
  Retire(colliders_, *c, spareColliders_);
  dirty_ = true;
}

void Scene::AddBody(Rigidbody& rigidbody) {
  auto proxy = Reuse(spareBodies_);
  // Room for the usual few colliders, so that a reused proxy does not grow its lists.
  constexpr size_t kCollidersPerBody = 4;
  if (proxy->solids.capacity() < kCollidersPerBody) proxy->solids.reserve(kCollidersPerBody);
  if (proxy->triggers.capacity() < kCollidersPerBody) proxy->triggers.reserve(kCollidersPerBody);
  proxy->rigidbody = &rigidbody;
  proxy->transform = &rigidbody.transform();
  proxy->serial = nextSerial_++;
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, emptyShape_.get());
  proxy->body = std::make_unique<btRigidBody>(info);
  proxy->body->setUserPointer(proxy.get());
  proxy->body->setUserIndex(kTagBody);
  rigidbody.proxy_ = proxy.get();
  proxy->writeSlot = writeOrder_.size();
  writeOrder_.push_back(proxy.get());
  bodies_.Add(std::move(proxy));
  dirty_ = true;
}

void Scene::RemoveBody(Rigidbody& rigidbody) {
  BodyProxy* b = rigidbody.proxy_;
  if (b == nullptr) return;
  if (b->inWorld) DetachBodyFromWorld(*b);
  // Its colliders stay enabled: they find another body or become static.
  for (ColliderProxy* c : b->solids) {
    c->body = nullptr;
    c->placed = false;
  }
  for (ColliderProxy* c : b->triggers) {
    c->object.reset();
    c->body = nullptr;
    c->placed = false;
  }
  rigidbody.proxy_ = nullptr;
  writeOrder_[b->writeSlot] = nullptr;  // the gap closes at the next sorting
  Retire(bodies_, *b, spareBodies_);
  dirty_ = true;
}

void Scene::AddJoint(Joint& joint) {
  auto proxy = Reuse(spareJoints_);
  proxy->joint = &joint;
  joint.proxy_ = proxy.get();
  joints_.Add(std::move(proxy));
  dirty_ = true;
}

void Scene::RemoveJoint(Joint& joint) {
  JointProxy* j = joint.proxy_;
  if (j == nullptr) return;
  Disconnect(*j);
  joint.proxy_ = nullptr;
  Retire(joints_, *j, spareJoints_);
}

// ---- topology ----------------------------------------------------------------------------

void Scene::EnsureTopology() {
  if (!dirty_) return;
  for (auto& c : colliders_.items()) {
    BodyProxy* owner = FindOwner(*c->collider);
    if (c->placed && c->body == owner) continue;
    UnplaceCollider(*c);
    PlaceCollider(*c, owner);
  }
  for (auto& b : bodies_.items()) {
    if (b->needsRebuild) RebuildBody(*b);
  }
  ConnectWaitingJoints();
  SortWriteOrder();
  dirty_ = false;  // placing above marked it again
}

void Scene::Prepare(BodyProxy& body) {
  EnsureTopology();
  ApplyBodySettings(body);
}

BodyProxy* Scene::FindOwner(const Collider& collider) const {
  for (const GameObject* o = &collider.gameObject(); o != nullptr; o = o->parentObject()) {
    const Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb != nullptr && rb->proxy_ != nullptr) return rb->proxy_;
  }
  return nullptr;
}

void Scene::BuildShape(ColliderProxy& c) {
  c.shape = c.collider->shape();
  c.scale = c.transform->lossyScale();
  c.isTrigger = c.collider->isTrigger;
  c.geometry = ScaleShape(c.shape, c.scale);
  const ShapeGeometry& g = c.geometry;
  switch (g.kind) {
    case ColliderKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
      // The margin lies inside the box; small boxes get a thinner one.
      float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
      box->setMargin(std::min(kBoxMarginMax, smallest * 0.25f));
      c.btShape = std::move(box);
      break;
    }
    case ColliderKind::Sphere:
      c.btShape = std::make_unique<btSphereShape>(g.radius);
      break;
    case ColliderKind::Capsule: {
      float cylinder = 2 * g.halfSegment;
      if (g.axis == 0) {
        c.btShape = std::make_unique<btCapsuleShapeX>(g.radius, cylinder);
      } else if (g.axis == 2) {
        c.btShape = std::make_unique<btCapsuleShapeZ>(g.radius, cylinder);
      } else {
        c.btShape = std::make_unique<btCapsuleShape>(g.radius, cylinder);
      }
      break;
    }
  }
  c.btShape->setUserPointer(&c);
}

void Scene::PlaceCollider(ColliderProxy& c, BodyProxy* owner) {
  c.placed = true;
  c.body = owner;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c.btShape.get());
  object->setUserPointer(&c);
  object->setUserIndex(kTagCollider);
  if (owner == nullptr) {
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    object->forceActivationState(ISLAND_SLEEPING);
    c.seen = TransformPose(*c.transform);
    c.world = {c.seen.TransformPoint(ScaledCenter(c.shape, c.scale)), c.seen.rotation};
    object->setWorldTransform(ToBt(c.world));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    c.object = std::move(object);
    world_->addCollisionObject(c.object.get(), c.isTrigger ? kGroupTriggerStatic : kGroupStatic,
                               c.isTrigger ? kMaskTriggerStatic : kMaskStatic);
    statics_.push_back(&c);
    return;
  }
  c.onBodyObject = &c.collider->gameObject() == &owner->rigidbody->gameObject();
  if (c.isTrigger) {
    // Moved by us after its body; kept awake so it keeps meeting sleeping bodies' partners.
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->forceActivationState(DISABLE_DEACTIVATION);
    c.object = std::move(object);
    owner->triggers.push_back(&c);
  } else {
    owner->solids.push_back(&c);
  }
  owner->needsRebuild = true;
}

void Scene::UnplaceCollider(ColliderProxy& c) {
  if (!c.placed) return;
  if (BodyProxy* b = c.body) {
    // The body's shape may be this collider's, so it leaves the world until rebuilt.
    if (b->inWorld) DetachBodyFromWorld(*b);
    b->body->setCollisionShape(emptyShape_.get());
    b->compound.reset();
    EraseValue(b->solids, &c);
    EraseValue(b->triggers, &c);
    b->needsRebuild = true;
  } else if (c.object) {
    world_->removeCollisionObject(c.object.get());
    EraseValue(statics_, &c);
  }
  c.object.reset();
  c.body = nullptr;
  c.placed = false;
  dirty_ = true;
}

int Scene::BodyGroup(const BodyProxy& b) const { return b.kinematic ? kGroupKinematic : kGroupDynamic; }

void Scene::DetachBodyFromWorld(BodyProxy& b) {
  DisconnectJointsOf(b);
  RemoveTriggerObjects(b);
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void Scene::RemoveTriggerObjects(BodyProxy& b) {
  for (ColliderProxy* t : b.triggers) {
    if (t->object && t->object->getBroadphaseHandle() != nullptr) world_->removeCollisionObject(t->object.get());
  }
}

void Scene::AddTriggerObjects(BodyProxy& b) {
  int group = b.kinematic ? kGroupTriggerOnKinematic : kGroupTriggerOnDynamic;
  for (ColliderProxy* t : b.triggers) {
    if (t->object->getBroadphaseHandle() != nullptr) world_->removeCollisionObject(t->object.get());
    world_->addCollisionObject(t->object.get(), group, kMaskTriggerOnBody);
  }
  FollowBody(b);
}

void Scene::RebuildBody(BodyProxy& b) {
  if (b.inWorld) DetachBodyFromWorld(b);
  b.body->setCollisionShape(emptyShape_.get());
  b.compound.reset();

  Pose frame = TransformPose(*b.transform);
  b.seen = frame;
  b.depth = Depth(*b.transform);
  Pose toBody = frame.Inverse();
  b.hasDescendantColliders = false;
  auto placeInBody = [&](ColliderProxy& c) {
    Pose pose = TransformPose(*c.transform);
    c.bodyLocal = toBody * Pose{pose.TransformPoint(ScaledCenter(c.shape, c.scale)), pose.rotation};
    if (!c.onBodyObject) b.hasDescendantColliders = true;
  };
  // The centre of mass: the solids' centres weighted by volume.
  float volume = 0;
  Vec3 weighted(0);
  for (ColliderProxy* c : b.solids) {
    placeInBody(*c);
    float v = c->geometry.Volume();
    volume += v;
    weighted += c->bodyLocal.position * v;
  }
  for (ColliderProxy* c : b.triggers) placeInBody(*c);
  b.centerOfMass = volume > 0 ? weighted / volume : Vec3(0);
  for (ColliderProxy* c : b.solids) c->offset = {c->bodyLocal.position - b.centerOfMass, c->bodyLocal.rotation};
  for (ColliderProxy* c : b.triggers) c->offset = {c->bodyLocal.position - b.centerOfMass, c->bodyLocal.rotation};

  if (b.solids.size() == 1 && b.solids[0]->onBodyObject) {
    b.body->setCollisionShape(b.solids[0]->btShape.get());  // the common case: one shape, no compound
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    for (ColliderProxy* c : b.solids) b.compound->addChildShape(ToBt(c->offset), c->btShape.get());
    b.body->setCollisionShape(b.compound.get());
  }
  SetBodyPose(b, frame, true);
  ApplyMassAndFlags(b);
  world_->addRigidBody(b.body.get(), BodyGroup(b), b.kinematic ? kMaskKinematic : kMaskDynamic);
  b.inWorld = true;
  world_->updateSingleAabb(b.body.get());
  AddTriggerObjects(b);
  b.needsRebuild = false;
}

void Scene::ApplyMassAndFlags(BodyProxy& b) {
  const Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.useGravity = rb.useGravity;
  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));  // sets the static flag, replaced below
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = std::max(rb.mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    if (b.solids.empty()) {
      float i = 0.4f * mass * kEmptyBodyRadius * kEmptyBodyRadius;
      inertia.setValue(i, i, i);
    } else {
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setCollisionFlags(flags);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  body.setDamping(DragToDamping(rb.drag), DragToDamping(rb.angularDrag));
  // Gravity per body; the world's never overrides it.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void Scene::ApplyBodySettings(BodyProxy& b) {
  const Rigidbody& rb = *b.rigidbody;
  if (!b.inWorld) return;  // read when it is built
  bool kinematicChanged = rb.isKinematic != b.kinematic;
  if (!kinematicChanged && rb.mass == b.mass && rb.drag == b.drag && rb.angularDrag == b.angularDrag &&
      rb.useGravity == b.useGravity) {
    return;
  }
  if (!kinematicChanged) {
    ApplyMassAndFlags(b);
    return;
  }
  // A change of kind: out of the world and back in, with the groups of the new kind. The
  // joints stay: their bodies are the same objects.
  bool wasKinematic = b.kinematic;
  RemoveTriggerObjects(b);
  world_->removeRigidBody(b.body.get());
  ApplyMassAndFlags(b);
  if (wasKinematic) {
    // Freed where the transform is now (the animation may have moved it since the step).
    b.seen = TransformPose(*b.transform);
    SetBodyPose(b, b.seen, true);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  world_->addRigidBody(b.body.get(), BodyGroup(b), b.kinematic ? kMaskKinematic : kMaskDynamic);
  world_->updateSingleAabb(b.body.get());
  AddTriggerObjects(b);
  if (!b.kinematic) b.body->activate(true);
}

void Scene::ApplyColliderSettings() {
  for (auto& c : colliders_.items()) {
    const Collider& collider = *c->collider;
    if (collider.isTrigger == c->isTrigger && c->transform->lossyScale() == c->scale &&
        collider.shape() == c->shape) {
      continue;
    }
    // Re-placed at the next topology pass; its trigger pairs carry on.
    UnplaceCollider(*c);
    BuildShape(*c);
  }
}

void Scene::SortWriteOrder() {
  std::erase(writeOrder_, nullptr);
  // Not stable_sort: that one borrows a heap buffer.
  std::sort(writeOrder_.begin(), writeOrder_.end(), [](const BodyProxy* x, const BodyProxy* y) {
    return x->depth != y->depth ? x->depth < y->depth : x->serial < y->serial;
  });
  for (size_t i = 0; i < writeOrder_.size(); ++i) writeOrder_[i]->writeSlot = i;
}

}  // namespace qd::physics_detail
