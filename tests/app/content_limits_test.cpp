// Every number a content file can give a component of the game has a range, checked at load:
// an angle, a speed, a duration or a count far outside what a level can use is refused with
// its place in the file, instead of a game that hangs or a bot that scans for minutes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/register_components.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace qd {
namespace {

bool HoldsNumbers(FieldKind kind) {
  return kind == FieldKind::Int || kind == FieldKind::Float || kind == FieldKind::Vector2 ||
         kind == FieldKind::Vector3 || kind == FieldKind::Rotation;
}

// The number fields below `fields` without a finite range, as "Class.field[].inner".
void Unbounded(const std::vector<FieldDesc>& fields, const std::string& at, std::vector<std::string>& out, int depth) {
  if (depth > 8) return;
  for (const FieldDesc& f : fields) {
    const TypeDesc* type = f.type;
    std::string name = at + "." + f.name;
    bool bounded = std::isfinite(f.minValue) && std::isfinite(f.maxValue);
    while (type->kind == FieldKind::Array) {
      type = type->element;
      name += "[]";
    }
    if (type->kind == FieldKind::Record) {
      Unbounded(type->fields, name, out, depth + 1);
    } else if (HoldsNumbers(type->kind) && !bounded) {
      out.push_back(name);
    }
  }
}

TEST(ContentLimits, EveryNumberOfEveryGameComponentHasARange) {
  app::RegisterAllComponents();
  std::vector<std::string> unbounded;
  for (const ComponentType* type : RegisteredComponentTypes()) Unbounded(type->fields, type->name, unbounded, 0);
  std::string list;
  for (const std::string& name : unbounded) list += "  " + name + "\n";
  EXPECT_TRUE(unbounded.empty()) << "no range for:\n" << list;
}

}  // namespace
}  // namespace qd
