// Safe references: empty after destruction, never dangling (run under ASan in CI).
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace qd {
namespace {

class Payload : public Component {
  QD_COMPONENT(Payload)

 public:
  int value = 7;
};

TEST(Ref, ReadsEmptyOnceTheTargetIsGone) {
  Ref<Payload> stale;
  Ref<GameObject> staleObject;
  {
    World world;
    GameObject& o = world.CreateObject();
    Payload& p = o.AddComponent<Payload>();
    stale = p;
    staleObject = o;
    Ref<Component> base = stale;  // a reference to a base class follows the same object
    EXPECT_EQ(base.Get(), &p);
    world.Destroy(p);
    world.Tick(0.01f);
    EXPECT_FALSE(stale);
    EXPECT_FALSE(base);
    EXPECT_TRUE(staleObject);
  }
  // The whole world is gone; the memory is freed. Reading the refs must not touch it.
  EXPECT_FALSE(staleObject);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_TRUE(stale == nullptr);
}

TEST(Ref, ASlotReusedByANewObjectDoesNotRevive) {
  World world;
  GameObject& a = world.CreateObject("a");
  Ref<GameObject> ra(a);
  world.DestroyImmediate(a);
  GameObject& b = world.CreateObject("b");  // likely takes a's slot
  EXPECT_FALSE(ra);
  EXPECT_NE(ra.Get(), &b);
}

TEST(Ref, DestroyedTreeTakesItsComponentsAlong) {
  World world;
  GameObject& root = world.CreateObject("root");
  GameObject& child = world.CreateObject("child", &root.transform());
  Ref<Payload> p = child.AddComponent<Payload>();
  Ref<Transform> t = child.transform();
  uint32_t before = LiveObjectCount();
  world.Destroy(root);
  world.Tick(0.01f);
  EXPECT_FALSE(p);
  EXPECT_FALSE(t);
  EXPECT_EQ(LiveObjectCount(), before - 5);  // 2 objects, 2 transforms, 1 payload
}

}  // namespace
}  // namespace qd
