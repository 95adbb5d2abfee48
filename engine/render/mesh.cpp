/*
 * Holds triangle meshes, merges and checks them, builds the basic shapes, and passes on the ids of
 * destroyed meshes. Changes to a mesh's geometry end in Touch, and HasFlatTop compares version_
 * with the version it last measured to know whether its answer still holds. A destroyed mesh posts
 * its id to the release queues alive at that moment, and a queue's owner collects them with Take.
 * The shapes go through Builder, which gathers vertices first and then triangles, fixing each
 * triangle's winding from its corner normals.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace qd {

// ---- ids and release notes ------------------------------------------------------------

namespace detail {
namespace {
// Counting starts at 1, so 0 is not handed out as an id.
std::atomic<uint64_t> g_nextId{1};
std::mutex g_releasedMutex;
// Plain pointers to the living queues, which add and remove themselves; the mutex guards both this
// list and the ids inside the queues.
std::vector<ReleaseQueue*> g_queues;
}  // namespace

// Relaxed order is enough: the ids only have to differ, and no other data is published through the
// counter.
uint64_t NextRenderId() { return g_nextId.fetch_add(1, std::memory_order_relaxed); }

ReleaseQueue::ReleaseQueue() {
  std::lock_guard lock(g_releasedMutex);
  g_queues.push_back(this);
}

ReleaseQueue::~ReleaseQueue() {
  std::lock_guard lock(g_releasedMutex);
  std::erase(g_queues, this);
}

// The caller's emptied vector is swapped in, so its storage is reused and the lock is held only
// briefly. An id is delivered once per queue.
void ReleaseQueue::Take(std::vector<uint64_t>& out) {
  out.clear();
  std::lock_guard lock(g_releasedMutex);
  out.swap(ids_);
}

// Each living queue gets its own copy of the id, so one reader does not take it from another. With
// no queue alive the id is dropped.
void NoteReleased(uint64_t id) {
  std::lock_guard lock(g_releasedMutex);
  for (ReleaseQueue* q : g_queues) q->ids_.push_back(id);
}
}  // namespace detail

// ---- Mesh -------------------------------------------------------------------------------

namespace {
// GetTriangles returns a reference, so a sub-mesh that does not exist needs an empty list that
// outlives the call.
const std::vector<uint32_t> kNoTriangles;
}

Mesh::Mesh() : id_(detail::NextRenderId()) {}
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(detail::NextRenderId()) {}
Mesh::~Mesh() { detail::NoteReleased(id_); }

// The copy has its own id, so destroying either mesh reports only that one as released.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      coarse(other.coarse),
      positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      id_(detail::NextRenderId()) {}

// The id stays and Touch marks the contents as changed, since the same mesh now holds different
// geometry.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name = other.name;
  coarse = other.coarse;
  positions_ = other.positions_;
  normals_ = other.normals_;
  uvs_ = other.uvs_;
  subMeshes_ = other.subMeshes_;
  bounds_ = other.bounds_;
  Touch();
  return *this;
}

// Normals and uvs are left as they were, so after a change of vertex count they must be set again;
// until then FindError reports the mismatch.
void Mesh::SetVertices(std::vector<Vec3> positions) {
  positions_ = std::move(positions);
  RecomputeBounds();
  Touch();
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
  normals_ = std::move(normals);
  Touch();
}

void Mesh::SetUVs(std::vector<Vec2> uvs) {
  uvs_ = std::move(uvs);
  Touch();
}

void Mesh::SetSubMeshCount(int count) {
  subMeshes_.resize(static_cast<size_t>(std::max(count, 0)));
  Touch();
}

const std::vector<uint32_t>& Mesh::GetTriangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

// Setting a sub-mesh past the end grows the list, leaving the ones in between empty; a negative
// index is ignored.
void Mesh::SetTriangles(std::vector<uint32_t> indices, int subMesh) {
  if (subMesh < 0) return;
  if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
  Touch();
}

void Mesh::RecomputeBounds() {
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from the first vertex rather than zero keeps the origin out of the box when the mesh
  // lies away from it.
  Vec3 lo = positions_[0], hi = positions_[0];
  for (const Vec3& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

// Compares the area of the triangles lying at the highest level, seen from above, with the
// rectangle the bounds cover. For the unit box two top triangles of 0.5 give 1.0 against a
// footprint of 1.0, which passes the 0.9 limit. A mesh without width or depth has no footprint and
// is not flat-topped.
bool Mesh::HasFlatTop() const {
  if (flatTopVersion_ == version_) return flatTop_;
  flatTopVersion_ = version_;
  const Vec3 lo = bounds_.min(), hi = bounds_.max();
  const float footprint = (hi.x - lo.x) * (hi.z - lo.z);
  // The tolerance grows with the height but does not drop below 0.0001, so very low meshes still
  // allow for rounding.
  const float onTop = 1e-4f * std::max(hi.y - lo.y, 1.0f);
  float area = 0;
  for (const auto& tris : subMeshes_) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const size_t n = positions_.size();
      if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) continue;
      const Vec3 &a = positions_[tris[i]], &b = positions_[tris[i + 1]], &c = positions_[tris[i + 2]];
      // The lowest corner decides: a side wall that merely touches the top edge does not count.
      if (hi.y - std::min({a.y, b.y, c.y}) > onTop) continue;
      // Half the cross product in x and z is the projected area; taking its absolute value makes
      // the winding irrelevant.
      area += 0.5f * std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
    }
  }
  flatTop_ = footprint > 0 && area >= 0.9f * footprint;
  return flatTop_;
}

// Adds up the face normals at each vertex and normalises the sums. The cross product is as long as
// twice the triangle's area, so large faces weigh more. Vertices shared between faces come out
// smooth; a hard edge needs separate vertices.
void Mesh::RecalculateNormals() {
  std::vector<Vec3> n(positions_.size(), Vec3{0, 0, 0});
  for (const auto& tris : subMeshes_) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
      // Front faces wind the other way round from the right-handed cross product.
      Vec3 face = -glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  }
  for (Vec3& v : n) {
    float len = glm::length(v);
    // A vertex used by no triangle, or whose faces cancel out, gets an upward normal instead of a
    // division by zero.
    v = len > 1e-12f ? v / len : Vec3{0, 1, 0};
  }
  normals_ = std::move(n);
  Touch();
}

void Mesh::Clear() {
  positions_.clear();
  normals_.clear();
  uvs_.clear();
  subMeshes_.clear();
  bounds_ = {};
  Touch();
}

// Joins the pieces into new lists and replaces this mesh's contents only at the end, so a piece
// may refer to this very mesh. Without merging, piece k becomes sub-mesh k, and a null piece
// leaves an empty one, which keeps the numbering in step.
void Mesh::CombineMeshes(std::span<const CombineInstance> pieces, bool mergeSubMeshes, bool useMatrices) {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<std::vector<uint32_t>> subs(mergeSubMeshes ? 1 : pieces.size());
  bool allNormals = true, allUvs = true;
  for (const CombineInstance& p : pieces) {
    if (p.mesh == nullptr) continue;
    // Normals and uvs are kept only when every non-null piece has a full set; otherwise the
    // combined list would be shorter than the vertex list.
    allNormals = allNormals && p.mesh->normals_.size() == p.mesh->positions_.size();
    allUvs = allUvs && p.mesh->uvs_.size() == p.mesh->positions_.size();
  }
  for (size_t k = 0; k < pieces.size(); ++k) {
    const CombineInstance& p = pieces[k];
    if (p.mesh == nullptr) continue;
    const Mesh& m = *p.mesh;
    const Mat4 xf = useMatrices ? p.transform : Mat4(1.0f);
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 normalXf = glm::transpose(glm::inverse(glm::mat3(xf)));
    // A negative determinant means the transform mirrors the piece and would turn its faces inside
    // out; swapping two corners of each triangle below undoes that.
    const bool mirrored = glm::determinant(glm::mat3(xf)) < 0;
    // Indices shift by the vertices already added: after a first piece of 24 vertices, the second
    // piece's index 0 becomes 24. The piece's whole vertex list is copied, even though only one
    // sub-mesh's triangles are taken.
    const auto base = static_cast<uint32_t>(positions.size());
    for (size_t v = 0; v < m.positions_.size(); ++v) {
      positions.push_back(Vec3(xf * Vec4(m.positions_[v], 1.0f)));
      if (allNormals) {
        Vec3 n = normalXf * m.normals_[v];
        float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : n);
      }
      if (allUvs) uvs.push_back(m.uvs_[v]);
    }
    auto& out = subs[mergeSubMeshes ? 0 : k];
    const auto& tris = m.GetTriangles(p.subMeshIndex);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      out.push_back(base + tris[i]);
      out.push_back(base + (mirrored ? tris[i + 2] : tris[i + 1]));
      out.push_back(base + (mirrored ? tris[i + 1] : tris[i + 2]));
    }
  }
  positions_ = std::move(positions);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  subMeshes_ = std::move(subs);
  RecomputeBounds();
  Touch();
}

// Returns the first problem found, or nothing when the mesh is consistent. The setters do not
// check, so this is where mismatched counts and stray indices come to light.
std::optional<std::string> Mesh::FindError() const {
  const size_t n = positions_.size();
  if (!normals_.empty() && normals_.size() != n) {
    return "mesh '" + name + "': " + std::to_string(normals_.size()) + " normals for " + std::to_string(n) +
           " vertices (give one per vertex, or none)";
  }
  if (!uvs_.empty() && uvs_.size() != n) {
    return "mesh '" + name + "': " + std::to_string(uvs_.size()) + " uvs for " + std::to_string(n) +
           " vertices (give one per vertex, or none)";
  }
  for (size_t s = 0; s < subMeshes_.size(); ++s) {
    const auto& tris = subMeshes_[s];
    if (tris.size() % 3 != 0) {
      return "mesh '" + name + "': sub-mesh " + std::to_string(s) + " has " + std::to_string(tris.size()) +
             " indices, not a multiple of 3";
    }
    for (uint32_t i : tris) {
      if (i >= n) {
        return "mesh '" + name + "': sub-mesh " + std::to_string(s) + " uses vertex " + std::to_string(i) +
               " of " + std::to_string(n);
      }
    }
  }
  return std::nullopt;
}

// ---- primitives --------------------------------------------------------------------

namespace primitives {
namespace {

// Collects the vertices and triangles of one shape. Build moves the lists out, so a builder serves
// for a single mesh.
struct Builder {
  std::vector<Vec3> p, n;
  std::vector<Vec2> uv;
  std::vector<uint32_t> tris;

  uint32_t Vertex(Vec3 pos, Vec3 normal, Vec2 texcoord) {
    p.push_back(pos);
    n.push_back(normal);
    uv.push_back(texcoord);
    return static_cast<uint32_t>(p.size() - 1);
  }
  // Adds the triangle facing along the normals of its corners.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    // Front faces have their cross product pointing against the normals. Corners (0,0,0), (1,0,0),
    // (0,0,1) give (0,-1,0); with upward normals the dot product is -3, so the order stays.
    // Callers can therefore pass corners in either order, provided the normals are right.
    Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    if (glm::dot(face, n[a] + n[b] + n[c]) > 0) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d around the edge
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  Mesh Build(std::string name) {
    Mesh m(std::move(name));
    m.SetVertices(std::move(p));
    m.SetNormals(std::move(n));
    m.SetUVs(std::move(uv));
    m.SetTriangles(std::move(tris), 0);
    return m;
  }
};

// A grid of rings around the Y axis: ring r at height y(r) with radius rad(r); the normal
// of each ring vertex comes from `normalAt`.
template <class RingFn>
void Lathe(Builder& b, int segments, int rings, RingFn ring) {
  const auto first = static_cast<uint32_t>(b.p.size());
  for (int r = 0; r <= rings; ++r) {
    // The last vertex of a ring repeats the first one's position so that u can reach 1 at the
    // seam. With 8 segments a ring has 9 vertices, which is the stride used below.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float angle = u * 2.0f * kPi;
      Vec3 dir{std::cos(angle), 0, std::sin(angle)};
      auto [y, radius, normalY, v] = ring(r);
      // The sideways part is what remains of a unit vector after normalY; the clamp keeps rounding
      // from putting a negative number under the root.
      Vec3 normal = glm::normalize(Vec3{dir.x * std::sqrt(std::max(0.0f, 1 - normalY * normalY)), normalY,
                                        dir.z * std::sqrt(std::max(0.0f, 1 - normalY * normalY))});
      b.Vertex(Vec3{dir.x * radius, y, dir.z * radius}, normal, Vec2{u, v});
    }
  }
  const auto stride = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      uint32_t a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(s);
      // a and a + 1 are neighbours on ring r, and c and c + 1 lie directly beyond them on ring r +
      // 1.
      uint32_t c = a + stride;
      // Skip the triangles that collapse at a pole.
      if (glm::length(b.p[a] - b.p[a + 1]) > 1e-6f) b.Triangle(a, a + 1, c + 1);
      if (glm::length(b.p[c] - b.p[c + 1]) > 1e-6f) b.Triangle(a, c + 1, c);
    }
  }
}

// Lathe unpacks this by position, so the order of the fields matters.
struct RingPoint {
  float y, radius, normalY, v;
};

}  // namespace

// Each face has four vertices of its own, 24 in total, because corners shared between faces could
// not carry separate flat normals.
Mesh Box() {
  Builder b;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[axis] * sign;
      Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
      Vec3 c = n * 0.5f;
      uint32_t i0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
      uint32_t i1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
      uint32_t i2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
      uint32_t i3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
      b.QuadFace(i0, i1, i2, i3);
    }
  }
  return b.Build("box");
}

Mesh Sphere(int segments, int rings) {
  Builder b;
  Lathe(b, segments, rings, [rings](int r) {
    // With 4 rings, r = 1 gives t = 0.25 and an angle of -45 degrees, so both height and radius
    // have size 0.354, the height being negative.
    float t = static_cast<float>(r) / static_cast<float>(rings);
    float phi = (t - 0.5f) * kPi;  // -90 .. 90 degrees
    return RingPoint{0.5f * std::sin(phi), 0.5f * std::cos(phi), std::sin(phi), t};
  });
  return b.Build("sphere");
}

Mesh Capsule(int segments, int ringsPerCap) {
  Builder b;
  // The extra step joins the two caps: with 4 rings per cap, r = 4 and r = 5 both use k = 4, the
  // equator, at heights -0.5 and 0.5. The band between them is the straight side, and the whole
  // shape runs from -1 to 1.
  const int rings = ringsPerCap * 2 + 1;
  Lathe(b, segments, rings, [ringsPerCap](int r) {
    // Rings 0..ringsPerCap: the lower cap; the rest: the upper cap, raised by 1.
    bool upper = r > ringsPerCap;
    int k = upper ? r - 1 : r;
    float phi = (static_cast<float>(k) / static_cast<float>(ringsPerCap * 2) - 0.5f) * kPi;
    float y = 0.5f * std::sin(phi) + (upper ? 0.5f : -0.5f);
    return RingPoint{y, 0.5f * std::cos(phi), std::sin(phi), (y + 1.0f) * 0.5f};
  });
  return b.Build("capsule");
}

Mesh Cylinder(int segments) {
  Builder b;
  Lathe(b, segments, 1, [](int r) { return RingPoint{r == 0 ? -1.0f : 1.0f, 0.5f, 0.0f, static_cast<float>(r)}; });
  for (float sign : {-1.0f, 1.0f}) {
    Vec3 n{0, sign, 0};
    // The caps repeat the rim with vertical normals, which keeps the edge to the side wall sharp.
    uint32_t centre = b.Vertex(Vec3{0, sign, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<uint32_t>(b.p.size());
    for (int s = 0; s <= segments; ++s) {
      float angle = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
      b.Vertex(Vec3{0.5f * std::cos(angle), sign, 0.5f * std::sin(angle)}, n,
               {0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    }
    for (int s = 0; s < segments; ++s) {
      b.Triangle(centre, first + static_cast<uint32_t>(s), first + static_cast<uint32_t>(s) + 1);
    }
  }
  return b.Build("cylinder");
}

// A square of 10 by 10 units facing up, whatever the cell count: 10 cells give 121 vertices spaced
// 1 apart. The count must be at least 1, as the coordinates divide by it.
Mesh Plane(int cells) {
  Builder b;
  const auto stride = static_cast<uint32_t>(cells + 1);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(cells);
      float v = static_cast<float>(z) / static_cast<float>(cells);
      b.Vertex(Vec3{(u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f}, Vec3{0, 1, 0}, {u, v});
    }
  }
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
      uint32_t a = z * stride + x;
      b.QuadFace(a, a + 1, a + 1 + stride, a + stride);
    }
  }
  return b.Build("plane");
}

Mesh Quad() {
  Builder b;
  // The quad faces negative z, and Triangle orders the corners to match this normal.
  Vec3 n{0, 0, -1};
  uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
  uint32_t c = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
  uint32_t d = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
  uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
  b.QuadFace(a, c, d, e);
  return b.Build("quad");
}

}  // namespace primitives
}  // namespace qd
