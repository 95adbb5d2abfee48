// Built-in shapes face outwards; combining moves, merges and keeps faces outward.
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/render_assets.h"

namespace qd {
namespace {

// Front faces wind so that the right-handed cross product points inwards.
int OutwardFaces(const Mesh& m, const std::function<Vec3(Vec3)>& outwardAt, int& total) {
  int good = 0;
  // Reset here, so a caller can reuse one variable across meshes.
  total = 0;
  const auto& p = m.vertices();
  for (int s = 0; s < m.subMeshCount(); ++s) {
    const auto& t = m.GetTriangles(s);
    // Written as i + 2 < size because size() - 2 would wrap round on an empty list. An incomplete
    // last triangle is skipped.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      Vec3 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
      Vec3 cross = glm::cross(b - a, c - a);
      // A triangle squeezed to a line or point has no usable direction, so it is left out of both
      // counts.
      if (glm::length(cross) < 1e-9f) continue;
      ++total;
      // The outward direction is asked for at the triangle's centre. A negative dot product means
      // the cross product points inwards, which is how a front face winds.
      if (glm::dot(cross, outwardAt((a + b + c) / 3.0f)) < 0) ++good;
    }
  }
  return good;
}

TEST(Mesh, BuiltInShapesFaceOutwardWithTheirUsualSizes) {
  struct Case {
    const char* name;
    Vec3 size;
    std::function<Vec3(Vec3)> outward;
    bool flatTop;  // flat shadows may fall on it
  };
  auto fromCentre = [](Vec3 p) { return p; };
  // Subtracts the nearest point on the capsule's inner axis, which runs from y -0.5 to 0.5. For
  // (0.3, 0.9, 0) that gives (0.3, 0.4, 0), while beside the straight part the result is purely
  // sideways.
  auto capsuleOut = [](Vec3 p) { return p - Vec3{0, std::clamp(p.y, -0.5f, 0.5f), 0}; };
  // Triangles on a cap have their centre at y = 1 or -1 and face along the axis. Those on the side
  // face away from it.
  auto cylinderOut = [](Vec3 p) { return std::abs(p.y) > 0.999f ? Vec3{0, p.y, 0} : Vec3{p.x, 0, p.z}; };
  const Case cases[] = {
      {"box", {1, 1, 1}, fromCentre, true},
      {"sphere", {1, 1, 1}, fromCentre, false},
      {"capsule", {1, 2, 1}, capsuleOut, false},
      {"cylinder", {1, 2, 1}, cylinderOut, false},  // its cap leaves the corners of its box
      {"plane", {10, 0, 10}, [](Vec3) { return Vec3{0, 1, 0}; }, true},
      {"quad", {1, 1, 0}, [](Vec3) { return Vec3{0, 0, -1}; }, false},
  };
  for (const Case& c : cases) {
    auto mesh = RenderAssets::FindMesh(c.name);
    ASSERT_NE(mesh, nullptr) << c.name;
    EXPECT_FALSE(mesh->FindError()) << c.name;
    EXPECT_NEAR(glm::length(mesh->bounds().size() - c.size), 0, 1e-3) << c.name;
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0, 1e-3) << c.name;
    int total = 0;
    // EXPECT_EQ binds its arguments by reference, so the second total is read after the call has
    // filled it in.
    EXPECT_EQ(OutwardFaces(*mesh, c.outward, total), total) << c.name;
    // Without this, a mesh whose faces were all skipped would pass the check above as 0 equal to
    // 0.
    EXPECT_GT(total, 0) << c.name;
    EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << c.name;
    EXPECT_EQ(mesh->HasFlatTop(), c.flatTop) << c.name;
  }
  // Asked again after an edit: a plane with one corner raised has no flat top.
  Mesh bent(*RenderAssets::FindMesh("plane"));
  // Asking before the edit matters: if the answer is remembered, SetVertices has to discard it for
  // the next check to hold.
  ASSERT_TRUE(bent.HasFlatTop());
  std::vector<Vec3> v = bent.vertices();
  v[0].y += 1;
  bent.SetVertices(v);
  EXPECT_FALSE(bent.HasFlatTop());
}

TEST(Mesh, CombineMovesAndMergesOrKeepsSubMeshes) {
  Mesh box = primitives::Box();
  Mesh quad = primitives::Quad();
  const CombineInstance parts[] = {
      {&box, 0, glm::translate(Mat4(1.0f), Vec3{10, 0, 0})},
      {&quad, 0, glm::scale(Mat4(1.0f), Vec3{2, 2, 2})},
  };
  Mesh merged;
  merged.CombineMeshes(parts, true, true);
  EXPECT_EQ(merged.subMeshCount(), 1);
  EXPECT_EQ(merged.vertexCount(), box.vertexCount() + quad.vertexCount());
  EXPECT_EQ(merged.GetTriangles(0).size(), box.GetTriangles(0).size() + quad.GetTriangles(0).size());
  // The box reaches 0.5 from its centre and is moved by 10, giving 10.5. The quad also reaches 0.5
  // and is doubled, giving -1 on the other side.
  EXPECT_NEAR(merged.bounds().max().x, 10.5f, 1e-4);
  EXPECT_NEAR(merged.bounds().min().x, -1.0f, 1e-4);
  EXPECT_FALSE(merged.FindError());

  Mesh separate;
  separate.CombineMeshes(parts, false, false);
  ASSERT_EQ(separate.subMeshCount(), 2);
  EXPECT_EQ(separate.GetTriangles(1).size(), quad.GetTriangles(0).size());
  EXPECT_NEAR(separate.bounds().max().x, 0.5f, 1e-4);  // no matrices applied
  // Both sub-meshes index one joined vertex list, so the quad's indices must be shifted past the
  // box's vertices.
  EXPECT_GE(separate.GetTriangles(1)[0], static_cast<uint32_t>(box.vertexCount()));
}

// A scale of -1 on one axis reverses the winding of a triangle, so combining has to swap the index
// order back for faces to stay outward.
TEST(Mesh, CombineWithAMirrorKeepsFacesOutward) {
  Mesh box = primitives::Box();
  const CombineInstance parts[] = {{&box, 0, glm::scale(Mat4(1.0f), Vec3{-1, 1, 1})}};
  Mesh mirrored;
  mirrored.CombineMeshes(parts);
  int total = 0;
  EXPECT_EQ(OutwardFaces(mirrored, [](Vec3 p) { return p; }, total), total);
  for (size_t i = 0; i < mirrored.normals().size(); ++i) {
    // Normals still point away from the centre.
    EXPECT_GT(glm::dot(mirrored.normals()[i], mirrored.vertices()[i]), 0);
  }
}

TEST(Mesh, FindErrorNamesTheProblem) {
  Mesh m("broken");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetTriangles({0, 1, 2}, 0);
  EXPECT_FALSE(m.FindError());
  // Index 3 is one past the last of the three vertices. Setting sub-mesh 1 also adds it to the
  // mesh.
  m.SetTriangles({0, 1, 3}, 1);
  ASSERT_TRUE(m.FindError());
  EXPECT_NE(m.FindError()->find("vertex 3"), std::string::npos);
  m.SetTriangles({0, 1}, 1);
  EXPECT_NE(m.FindError()->find("multiple of 3"), std::string::npos);
  // Emptying sub-mesh 1 clears the previous error, so the one left to report is a single normal
  // against three vertices.
  m.SetTriangles({}, 1);
  m.SetNormals({{0, 0, 1}});
  EXPECT_NE(m.FindError()->find("normals"), std::string::npos);
}

TEST(Mesh, EditsMoveTheVersionAndCopiesAreNewMeshes) {
  Mesh m = primitives::Quad();
  const uint64_t v = m.version();
  // The same triangles are set again, so the version must move on the call itself and not on a
  // difference in content.
  m.SetTriangles(m.GetTriangles(0), 0);
  EXPECT_GT(m.version(), v);
  Mesh copy = m;
  EXPECT_NE(copy.id(), m.id());
  EXPECT_EQ(copy.vertices(), m.vertices());
  m.RecalculateNormals();
  // The quad faces -Z, so normals recomputed from its winding must all come out as (0, 0, -1).
  for (const Vec3& n : m.normals()) EXPECT_NEAR(glm::length(n - Vec3{0, 0, -1}), 0, 1e-5);
}

}  // namespace
}  // namespace qd
