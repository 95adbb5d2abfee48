#pragma once
// Materials (how a surface is shaded) and per-renderer colour overrides.
//
// Materials are shared by every renderer that names them (std::shared_ptr<const Material>)
// and are never changed by the game while drawn: a renderer that needs its own colour
// writes it into a MaterialPropertyBlock and hands the block to the renderer.
//
// The colour properties the shaders read, by name:
//   "_BaseColor"   the surface colour (tints the gradient of a gradient material)
//   "_TopColor"    gradient colour at the top of the mesh (its highest vertex)
//   "_BottomColor" gradient colour at the bottom of the mesh
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/reflect_fwd.h"
#include "engine/math/math.h"

namespace qd {

// Shader property names as small integers, looked up once and reused.
namespace Shader {
[[nodiscard]] int PropertyToID(std::string_view name);
inline constexpr int kBaseColor = 0;    // "_BaseColor"
inline constexpr int kTopColor = 1;     // "_TopColor"
inline constexpr int kBottomColor = 2;  // "_BottomColor"
}  // namespace Shader

class Material {
 public:
  static constexpr std::string_view kAssetKind = "material";
  static constexpr std::string_view TypeName() { return "Material"; }

  Material();
  // A copy is a separate material (own id) with the same settings.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;  // materials with equal names count as the same when meshes are combined
  Color baseColor = Color::White();
  Color topColor = Color::White();
  Color bottomColor = Color::Black();
  bool unlit = false;        // no lighting or shadows: the colour as it is
  bool gradient = false;     // bottom-to-top gradient over the mesh's height, times baseColor
  bool transparent = false;  // alpha-blended, drawn after the opaque surfaces, far to near
  bool fog = true;           // takes the scene's fog
  bool receiveShadows = true;

  static void DescribeFields(FieldList<Material>& f);

  [[nodiscard]] uint64_t id() const { return id_; }
  // The material's own value of a colour property; white for names it does not know.
  [[nodiscard]] Color GetColor(int propertyId) const;

 private:
  uint64_t id_;
};

// Overrides of shader properties for one renderer (or one of its material slots).
// Holds up to kCapacity properties inline: copying and writing never allocate.
class MaterialPropertyBlock {
 public:
  static constexpr int kCapacity = 8;

  void SetColor(int propertyId, Color value);
  void SetColor(std::string_view name, Color value) { SetColor(Shader::PropertyToID(name), value); }
  void SetFloat(int propertyId, float value) { SetColor(propertyId, Color{value, value, value, value}); }
  // The value written, or transparent black (0, 0, 0, 0) when the block has none.
  [[nodiscard]] Color GetColor(int propertyId) const;
  [[nodiscard]] Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  [[nodiscard]] float GetFloat(int propertyId) const { return GetColor(propertyId).r; }
  [[nodiscard]] bool HasProperty(int propertyId) const { return IndexOf(propertyId) >= 0; }
  [[nodiscard]] bool isEmpty() const { return count_ == 0; }
  void Clear() { count_ = 0; }

 private:
  struct Entry {
    int id = -1;
    Color value;
  };
  [[nodiscard]] int IndexOf(int propertyId) const;  // -1 when absent
  std::array<Entry, kCapacity> entries_{};
  int count_ = 0;
};

}  // namespace qd
