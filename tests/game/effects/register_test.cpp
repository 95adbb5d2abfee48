/*
 * Registers the effects components, then looks them up by the names that content files use and
 * checks the kinds of their settings. A renamed class or field, or one whose type changed, fails
 * here.
 */
#include "game/effects/register.h"

#include <gtest/gtest.h>

#include "engine/core/component.h"

namespace qd {
namespace {

TEST(RegisterEffectsGameComponents, ContentFilesCanNameTheClassesAndTheirSettings) {
  RegisterEffectsGameComponents();
  ASSERT_NE(FindComponentType("ChangeColor"), nullptr);
  ASSERT_NE(FindComponentType("AimScript"), nullptr);
  const ComponentType* setColor = FindComponentType("SetColor");
  ASSERT_NE(setColor, nullptr);
  struct Field {
    const char* name;
    FieldKind kind;
  };
  for (const Field& f : {Field{"SetRandomOnStart", FieldKind::Bool}, Field{"Color1", FieldKind::Color},
                         Field{"Color2", FieldKind::Color}, Field{"flashColor", FieldKind::Color}}) {
    // Looked up by its exact name; the assert stops the test before a null description is read.
    const FieldDesc* d = setColor->FindField(f.name);
    ASSERT_NE(d, nullptr) << f.name;
    EXPECT_EQ(d->type->kind, f.kind) << f.name;
  }
  const ComponentType* combine = FindComponentType("CombineChildMesh");
  ASSERT_NE(combine, nullptr);
  const FieldDesc* filters = combine->FindField("meshFilters");
  ASSERT_NE(filters, nullptr);
  // Must hold before the next line, which reads the element type of an array field.
  ASSERT_EQ(filters->type->kind, FieldKind::Array);
  EXPECT_EQ(filters->type->element->name, "MeshFilter");
}

}  // namespace
}  // namespace qd
