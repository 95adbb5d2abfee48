/*
 * Checks the merging of child meshes into one new object with a sub-mesh per material name. The
 * fixture places boxes under a root that carries the combiner; a test runs the combine and
 * inspects the child named "CombinedMultiMesh". Index counts tell how many boxes went into a
 * sub-mesh, and bounds tell where they ended up. Further tests cover inactive pieces, repeated
 * combines and the material lookup by name.
 */
#include "game/effects/CombineChildMesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/game/effects/effects_test_util.h"

namespace qd {
namespace {

using test::AddBox;
using test::MakeMaterial;
using test::SlotOverride;

// The index count of one box serves as the unit for counting merged pieces.
const size_t kBoxIndices = primitives::Box().GetTriangles(0).size();

// World-space box around the vertices that one sub-mesh uses.
Bounds SubMeshBounds(const Mesh& mesh, int subMesh) {
  // Goes through the indices because all sub-meshes share one vertex array. An empty sub-mesh
  // makes at(0) throw instead of giving a false box.
  const std::vector<uint32_t>& tris = mesh.GetTriangles(subMesh);
  Vec3 lo = mesh.vertices()[tris.at(0)], hi = lo;
  for (uint32_t i : tris) {
    lo = glm::min(lo, mesh.vertices()[i]);
    hi = glm::max(hi, mesh.vertices()[i]);
  }
  return Bounds::FromMinMax(lo, hi);
}

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CombineChildMeshTest : public ::testing::Test {
 protected:
  // The root stands away from the origin, so geometry baked in the wrong coordinate space would
  // show up as an offset of 10 in x.
  CombineChildMeshTest() { root.transform().SetPosition({10, 0, 0}); }

  GameObject& Piece(const char* name, Vec3 worldPos, std::vector<std::shared_ptr<const Material>> materials) {
    GameObject& o = world.CreateObject(name, &root.transform());
    // Set after parenting and as a world position, so the root's own offset is not added to it.
    o.transform().SetPosition(worldPos);
    AddBox(o, std::move(materials));
    return o;
  }
  void Paint(GameObject& o, Color c1, Color c2) {
    SetColor& s = o.AddComponent<SetColor>();
    // Takes effect because the object is active and the setter already awake; colours given before
    // the first wake-up are lost.
    s.ChangeColors(c1, c2);
  }
  // Looks only at the root's direct children and knows the results by their name, so no piece may
  // bear that name.
  [[nodiscard]] std::vector<GameObject*> Combined() const {
    std::vector<GameObject*> out;
    for (Transform* child : root.transform().children()) {
      if (child->gameObject().name == "CombinedMultiMesh") out.push_back(&child->gameObject());
    }
    return out;
  }

  World world;
  // The root needs `world` and the combiner needs the root, so these members must stay in this
  // order.
  GameObject& root = world.CreateObject("Env");
  CombineChildMesh& combiner = root.AddComponent<CombineChildMesh>();
  std::shared_ptr<const Material> a1 = MakeMaterial("A", Color::Red());
  std::shared_ptr<const Material> a2 = MakeMaterial("A", Color::White());  // same name, other material
  std::shared_ptr<const Material> b = MakeMaterial("B", Color::Blue());
};

TEST_F(CombineChildMeshTest, ThreePiecesWithTwoMaterialsGiveTwoSubMeshesColouredLikeThePieces) {
  GameObject& first = Piece("A1", {10, 0, 0}, {a1});
  GameObject& middle = Piece("B", {10, 0, 5}, {b});
  GameObject& last = Piece("A2", {13, 0, 0}, {a2});
  Paint(first, Color::Green(), Color{1, 1, 0, 1});
  Paint(middle, Color::Red(), Color::Red());
  world.Tick(0.02f);  // start collects the filters
  ASSERT_EQ(combiner.meshFilters.size(), 3u);

  // The two "A" pieces share a sub-mesh although another material lies between them. Their boxes
  // of size 1 at x = 10 and x = 13 span 9.5 to 13.5.
  combiner.CombineMultiMeshFrags();

  ASSERT_EQ(Combined().size(), 1u);
  GameObject& made = *Combined()[0];
  const Mesh& mesh = *made.GetComponent<MeshFilter>()->mesh;
  const MeshRenderer& r = *made.GetComponent<MeshRenderer>();
  ASSERT_EQ(mesh.subMeshCount(), 2);
  EXPECT_EQ(mesh.GetTriangles(0).size(), 2 * kBoxIndices);
  EXPECT_EQ(mesh.GetTriangles(1).size(), kBoxIndices);
  ASSERT_EQ(r.materials.size(), 2u);
  EXPECT_EQ(r.materials[0], a1);  // the first "A" met draws both A pieces
  EXPECT_EQ(r.materials[1], b);
  EXPECT_FALSE(r.castShadows);

  // Geometry baked in world coordinates, each sub-mesh holding its own material's pieces.
  ExpectNear(SubMeshBounds(mesh, 0).min(), {9.5f, -0.5f, -0.5f});
  ExpectNear(SubMeshBounds(mesh, 0).max(), {13.5f, 0.5f, 0.5f});
  ExpectNear(SubMeshBounds(mesh, 1).center, {10, 0, 5});
  ExpectNear(r.bounds().center, {11.5f, 0, 2.5f});

  // The first setter met gives the colours: slot 0 its Color1, slot 1 its Color2.
  EXPECT_EQ(SlotOverride(r, 0), Color::Green());
  // The middle piece's setter is red in both colours, yet its sub-mesh gets the first setter's
  // Color2: the slot decides, not the piece.
  EXPECT_EQ(SlotOverride(r, 1), (Color{1, 1, 0, 1}));
  for (GameObject* piece : {&first, &middle, &last}) {
    EXPECT_FALSE(piece->GetComponent<MeshRenderer>()->enabled()) << piece->name;
  }

  // Afterwards the combined object moves with the combining one.
  root.transform().SetPosition({11, 0, 0});
  // The root moved by 1 in x, and the centre follows from 11.5 to 12.5.
  ExpectNear(r.bounds().center, {12.5f, 0, 2.5f});
}

TEST_F(CombineChildMeshTest, InactivePiecesAreNeitherMergedNorHidden) {
  Piece("A1", {10, 0, 0}, {a1});
  GameObject& off = Piece("Off", {10, 0, 9}, {b});
  off.SetActive(false);
  world.Tick(0.02f);
  ASSERT_EQ(combiner.meshFilters.size(), 2u);  // collected all the same

  combiner.CombineMultiMeshFrags();

  const MeshRenderer& r = *Combined().at(0)->GetComponent<MeshRenderer>();
  // Material B belongs only to the inactive piece, so it must not leave an empty slot behind.
  ASSERT_EQ(r.materials.size(), 1u);
  EXPECT_EQ(r.mesh()->GetTriangles(0).size(), kBoxIndices);
  // Its renderer stays on, so the piece can still be seen once it is activated again.
  EXPECT_TRUE(off.GetComponent<MeshRenderer>()->enabled());
}

TEST_F(CombineChildMeshTest, EachSubMeshOfAPieceGoesToItsMaterialAndWithoutASetterMaterialsShowTheirOwnColours) {
  GameObject& o = world.CreateObject("Multi", &root.transform());
  Mesh split = primitives::Box();
  ASSERT_EQ(split.subMeshCount(), 1);
  // A copy, because the loop below overwrites sub-mesh 0 while later thirds are still to be read.
  const std::vector<uint32_t> all = split.GetTriangles(0);
  const size_t third = all.size() / 3;
  for (int s = 0; s < 3; ++s) {
    const auto from = all.begin() + static_cast<std::ptrdiff_t>(third) * s;
    split.SetTriangles(std::vector<uint32_t>(from, from + static_cast<std::ptrdiff_t>(third)), s);
  }
  o.AddComponent<MeshFilter>().mesh = std::make_shared<const Mesh>(split);
  o.AddComponent<MeshRenderer>().materials = {b, a1, MakeMaterial("C", Color::Black())};

  // No tick has run, so the combine has to find the pieces without relying on start.
  combiner.CombineMultiMeshFrags();

  const MeshRenderer& r = *Combined().at(0)->GetComponent<MeshRenderer>();
  ASSERT_EQ(r.materials.size(), 3u);
  // Slots follow the order in which materials are met, here the order of the piece's own
  // sub-meshes.
  EXPECT_EQ(r.materials[0], b);
  EXPECT_EQ(r.materials[1], a1);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(r.mesh()->GetTriangles(s).size(), third) << s;
  EXPECT_FALSE(r.HasPropertyBlock());
}

TEST_F(CombineChildMeshTest, EveryCombineAddsAnotherObjectAndNeverTakesInAnEarlierOne) {
  Piece("A1", {10, 0, 0}, {a1});
  Piece("B", {10, 0, 5}, {b});
  // A combine started by name before the first frame, then another after start.
  EXPECT_EQ(root.SendMessage("CombineMultiMeshFrags"), 1);
  world.Tick(0.02f);
  // The first combined object is already a child when start collects the filters, so a count of 2
  // shows that it was left out.
  EXPECT_EQ(combiner.meshFilters.size(), 2u);
  combiner.CombineMultiMeshFrags();

  const std::vector<GameObject*> made = Combined();
  ASSERT_EQ(made.size(), 2u);
  for (GameObject* m : made) {
    const Mesh& mesh = *m->GetComponent<MeshFilter>()->mesh;
    ASSERT_EQ(mesh.subMeshCount(), 2);
    // Both results hold both boxes. The second combine thus still merges pieces whose renderers
    // the first one switched off, and it adds nothing twice.
    EXPECT_EQ(mesh.GetTriangles(0).size() + mesh.GetTriangles(1).size(), 2 * kBoxIndices);
  }
}

// The result is an index into the list, or -1. A null entry is passed over but still counts, which
// puts "Ground" at 2; "Wall" gives 0 and not 3, and case matters.
TEST(CombineChildMeshContains, FindsTheFirstMaterialWithExactlyThatName) {
  const std::vector<std::shared_ptr<const Material>> list{MakeMaterial("Wall", Color::Red()), nullptr,
                                                          MakeMaterial("Ground", Color::Red()),
                                                          MakeMaterial("Wall", Color::Blue())};
  struct Case {
    const char* name;
    int index;
  };
  for (const Case& c : {Case{"Wall", 0}, Case{"Ground", 2}, Case{"wall", -1}, Case{"Roof", -1}, Case{"", -1}}) {
    EXPECT_EQ(CombineChildMesh::Contains(list, c.name), c.index) << c.name;
  }
  EXPECT_EQ(CombineChildMesh::Contains({}, "Wall"), -1);
}

}  // namespace
}  // namespace qd
