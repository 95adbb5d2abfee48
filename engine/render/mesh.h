#pragma once
// Meshes: indexed triangles in object space, split into sub-meshes (one per material slot
// of the renderer that draws them).
//
// Winding: space is left-handed and front faces are the ones whose corners run
// counter-clockwise on screen. For a triangle (a, b, c) with outward normal n that means
// dot(cross(b - a, c - a), n) < 0. Back faces are culled.
//
// A mesh is shared between renderers as std::shared_ptr<const Mesh>; code that builds
// one (combining, generated geometry) fills a fresh Mesh and then shares it. Every change
// moves version() on, so a GPU backend knows when to upload again.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace qd {

// An axis-aligned box.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size on each axis

  [[nodiscard]] Vec3 min() const { return center - extents; }
  [[nodiscard]] Vec3 max() const { return center + extents; }
  [[nodiscard]] Vec3 size() const { return extents * 2.0f; }
  [[nodiscard]] static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

class Mesh;

// One piece of a combine: a sub-mesh of `mesh` placed by `transform`.
struct CombineInstance {
  const Mesh* mesh = nullptr;  // must stay alive during the combine
  int subMeshIndex = 0;
  Mat4 transform{1.0f};
};

class Mesh {
 public:
  static constexpr std::string_view kAssetKind = "mesh";

  Mesh();
  explicit Mesh(std::string name);
  ~Mesh();
  // A copy is a different mesh (own id) with the same geometry.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  std::string name;
  // A coarser mesh of the same shape and sub-meshes, drawn in this one's place into the
  // shadow map (a shadow a few texels wide does not show the facets) and in the scene
  // where the object covers only a few pixels: both then cost a fraction of the
  // triangles. The round built-in shapes carry one.
  std::shared_ptr<const Mesh> coarse;

  [[nodiscard]] uint64_t id() const { return id_; }
  [[nodiscard]] uint64_t version() const { return version_; }

  // ---- geometry -----------------------------------------------------------------
  [[nodiscard]] const std::vector<Vec3>& vertices() const { return positions_; }
  [[nodiscard]] const std::vector<Vec3>& normals() const { return normals_; }
  [[nodiscard]] const std::vector<Vec2>& uv() const { return uvs_; }
  [[nodiscard]] int vertexCount() const { return static_cast<int>(positions_.size()); }
  void SetVertices(std::vector<Vec3> positions);
  void SetNormals(std::vector<Vec3> normals);  // one per vertex, or empty
  void SetUVs(std::vector<Vec2> uvs);          // one per vertex, or empty

  [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void SetSubMeshCount(int count);
  // Index triples of one sub-mesh; an index out of range reads as an empty list.
  [[nodiscard]] const std::vector<uint32_t>& GetTriangles(int subMesh) const;
  // Grows the sub-mesh count when needed.
  void SetTriangles(std::vector<uint32_t> indices, int subMesh);

  // Object-space box around the vertices; kept up to date by SetVertices.
  [[nodiscard]] const Bounds& bounds() const { return bounds_; }
  // Whether the top of the bounds is (nearly all) one flat face: triangles lying at the
  // bounds' highest point cover at least 90 % of its width times its depth, as a box's
  // or a plane's do and a sphere's or a capsule's do not. Worked out when first asked
  // after a change.
  [[nodiscard]] bool HasFlatTop() const;
  // Area-weighted vertex normals from the triangles of every sub-mesh.
  void RecalculateNormals();
  void Clear();

  // Replaces this mesh by the pieces: with mergeSubMeshes one sub-mesh holding them all,
  // else one sub-mesh per piece, in order. With useMatrices each piece is moved by its
  // transform (normals too; a mirroring transform keeps its faces facing out).
  void CombineMeshes(std::span<const CombineInstance> pieces, bool mergeSubMeshes = true, bool useMatrices = true);

  // What is wrong with the geometry (mismatched attribute counts, indices out of range,
  // an index count that is not a multiple of 3); empty when it can be drawn.
  [[nodiscard]] std::optional<std::string> FindError() const;

 private:
  void Touch() { ++version_; }
  void RecomputeBounds();

  std::vector<Vec3> positions_;
  std::vector<Vec3> normals_;
  std::vector<Vec2> uvs_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  Bounds bounds_;
  mutable uint64_t flatTopVersion_ = 0;  // the version flatTop_ was worked out for
  mutable bool flatTop_ = false;
  uint64_t id_;
  uint64_t version_ = 1;
};

// The built-in shapes, sized like the usual editor primitives: box 1×1×1, sphere of
// diameter 1, capsule 2 high and 1 wide, cylinder 2 high and 1 wide (all centred on the
// origin), plane 10×10 in XZ facing +Y, quad 1×1 in XY facing −Z (towards a camera that
// looks along +Z).
namespace primitives {
[[nodiscard]] Mesh Box();
[[nodiscard]] Mesh Sphere(int segments = 24, int rings = 16);
[[nodiscard]] Mesh Capsule(int segments = 24, int ringsPerCap = 8);
[[nodiscard]] Mesh Cylinder(int segments = 24);
[[nodiscard]] Mesh Plane(int cells = 10);
[[nodiscard]] Mesh Quad();
}  // namespace primitives

namespace detail {
// Collects the ids of meshes and textures destroyed while it lives, for a backend that
// keeps GPU copies of them.
class ReleaseQueue {
 public:
  ReleaseQueue();
  ~ReleaseQueue();
  ReleaseQueue(const ReleaseQueue&) = delete;
  ReleaseQueue& operator=(const ReleaseQueue&) = delete;
  // Moves the ids noted since the last call into `out` (cleared first).
  void Take(std::vector<uint64_t>& out);

 private:
  friend void NoteReleased(uint64_t id);
  std::vector<uint64_t> ids_;
};
void NoteReleased(uint64_t id);
// A process-unique id for meshes, materials and textures.
[[nodiscard]] uint64_t NextRenderId();
}  // namespace detail

}  // namespace qd
