/*
 * Builds the leaf descriptions of the maths types where math.h is included, because MakeLeaf
 * instantiates CopyValue for each, and assigning a value needs its complete type.
 */
#include "engine/core/reflect.h"

#include "engine/math/math.h"

namespace qd::detail {

TypeDesc TypeDescFor<Vec2>::Make() { return MakeLeaf<Vec2>(FieldKind::Vector2, "vec2"); }
TypeDesc TypeDescFor<Vec3>::Make() { return MakeLeaf<Vec3>(FieldKind::Vector3, "vec3"); }
TypeDesc TypeDescFor<Quat>::Make() { return MakeLeaf<Quat>(FieldKind::Rotation, "quat"); }
TypeDesc TypeDescFor<Color>::Make() { return MakeLeaf<Color>(FieldKind::Color, "color"); }
TypeDesc TypeDescFor<LayerMask>::Make() { return MakeLeaf<LayerMask>(FieldKind::LayerMask, "layerMask"); }

}  // namespace qd::detail
