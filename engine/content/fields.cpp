/*
 * Fills C++ fields from JSON values, guided by FieldDesc and TypeDesc tables instead of code for
 * each type. FillFields matches every key of an object to a field, tests the value with
 * WithinLimits and passes it to FillValue, which converts by kind. Lists call FillValue again for
 * each element and records go back to FillFields, with depth_ counting both kinds of nesting. A
 * bad value is reported with its JSON pointer and filling goes on with the next key, so one pass
 * can show several mistakes. References and asset names are handed to refs_.
 */
#include "engine/content/fields.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/content/names.h"
#include "engine/math/math.h"

namespace qd::content_detail {
namespace {

// Lists and records inside one another both count: 32 levels are filled and the next one is
// refused.
constexpr int kMaxValueDepth = 32;

// "12.5", "1000", "-1e+06": a limit as a designer would write it.
std::string NumberText(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.10g", value);
  return buf;
}

// Int and Float fields report OutOfRange in words of their own; the other failures become a
// Mismatch, so 2.5 for an Int reads "expected a whole number, got the number 2.5".
enum class NumberRead { Ok, NotNumber, OutOfRange, NotWhole };

NumberRead ReadFloat(const Json& v, float& out) {
  if (!v.is_number()) return NumberRead::NotNumber;
  double d = v.get<double>();
  // The range is tested while the value is still a double, because converting one that a float
  // cannot hold is undefined. On failure `out` is untouched.
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return NumberRead::OutOfRange;
  out = static_cast<float>(d);
  return NumberRead::Ok;
}

NumberRead ReadWhole(const Json& v, int64_t minValue, int64_t maxValue, int64_t& out) {
  // The parser stores whole numbers without a minus sign as unsigned. This branch must come first,
  // since is_number_integer is true for them too and reading a huge one as int64_t would wrap to a
  // negative. The minimum is not tested here, so callers must pass a minValue of 0 or less and a
  // maxValue that is not negative.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(maxValue)) return NumberRead::OutOfRange;
    out = static_cast<int64_t>(u);
    return NumberRead::Ok;
  }
  if (v.is_number_integer()) {
    // `out` is written before the range test, so it means something only when the result is Ok.
    out = v.get<int64_t>();
    return out < minValue || out > maxValue ? NumberRead::OutOfRange : NumberRead::Ok;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return NumberRead::OutOfRange;
    // Numbers written with a point or exponent are accepted when they are whole: 3.0 and 1e3 pass,
    // 2.5 does not. The bounds are then compared as doubles, which hold the 32-bit limits used
    // here exactly.
    if (std::floor(d) != d) return NumberRead::NotWhole;
    if (d < static_cast<double>(minValue) || d > static_cast<double>(maxValue)) return NumberRead::OutOfRange;
    out = static_cast<int64_t>(d);
    return NumberRead::Ok;
  }
  return NumberRead::NotNumber;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes two digits per channel after the '#', with either case of letter. "#ff8000" gives 1,
// 128/255 (about 0.502) and 0, and alpha stays 1; two more digits set alpha. A wrong length or
// digit returns false and leaves `out` as it was.
bool ReadHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float channels[4] = {0, 0, 0, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = HexDigit(s[i + 1]);
    int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

}  // namespace

std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    // Whole numbers are printed in full, while fractions below get the six significant digits of
    // %g.
    case Json::value_t::number_integer: return "the number " + std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned: return "the number " + std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%g", value.get<double>());
      return std::string("the number ") + buf;
    }
    case Json::value_t::string: return "the string \"" + Printable(value.get_ref<const std::string&>(), 40) + "\"";
    case Json::value_t::array: return value.empty() ? "an empty list" : "a list of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

std::string ExpectedForm(const TypeDesc& type) {
  switch (type.kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Int: return "a whole number";
    case FieldKind::Float: return "a number";
    case FieldKind::String: return "a string";
    case FieldKind::Vector2: return "[x, y]";
    case FieldKind::Vector3: return "[x, y, z]";
    case FieldKind::Rotation: return "Euler angles [x, y, z] in degrees";
    case FieldKind::Color: return "a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\" / \"#rrggbbaa\"";
    case FieldKind::LayerMask: return "a layer mask: a list of layer numbers 0 to 31, or an integer of bits";
    case FieldKind::ObjectRef: return "{\"ref\": \"path/to/object\"}, {\"template\": \"Name\"} or null";
    case FieldKind::ComponentRef:
      return "{\"ref\": \"path/to/object\"} (its " + type.name + "), {\"template\": \"Name\"} or null";
    case FieldKind::Asset: return "the name of a " + type.name + " asset, or null";
    case FieldKind::Array: return "a list";
    case FieldKind::Record: return "an object with the fields of " + type.name;
  }
  return "a value";
}

// Returns false in every case, so that FillValue can report and fail in one statement.
bool FieldFiller::Mismatch(const std::string& pointer, std::string_view what, std::string_view expected, const Json& got) {
  Error(pointer, std::string(what) + ": expected " + std::string(expected) + ", got " + DescribeJson(got));
  return false;
}

void FieldFiller::FillFields(const std::vector<FieldDesc>& fields, void* owner, const Json& value,
                             const std::string& pointer, std::string_view ownerName, std::string_view reservedKey) {
  // A value of the wrong shape gives one error for the whole owner, and none of its fields is
  // touched.
  if (!value.is_object()) {
    Mismatch(pointer, ownerName, "an object of its settings", value);
    return;
  }
  for (const auto& [key, v] : value.items()) {
    // The reserved key is one the caller handles itself; with an empty reservedKey no key is
    // skipped.
    if (!reservedKey.empty() && key == reservedKey) continue;
    std::string at = pointer + "/" + PointerToken(key);
    const FieldDesc* field = nullptr;
    for (const FieldDesc& f : fields) {
      if (f.name == key) {
        field = &f;
        break;
      }
    }
    if (field == nullptr) {
      std::vector<std::string_view> names;
      for (const FieldDesc& f : fields) names.push_back(f.name);
      std::string hint = DidYouMean(key, names);
      if (hint.empty()) {
        hint = names.empty() ? " (it has no settings)" : " (its fields: " + JoinNames(names) + ")";
      } else {
        // The field it was meant to be is left as it was: a check that finds it so is told
        // of the same misspelling.
        const size_t open = hint.find('\'') + 1;
        // Takes the name between the first and last quote of the hint, so DidYouMean must put its
        // suggestion in single quotes. The failure is marked at the pointer the field would have
        // had if spelled correctly.
        MarkFailed(pointer + "/" + PointerToken(hint.substr(open, hint.rfind('\'') - open)));
      }
      Error(at, std::string(ownerName) + " has no field '" + Printable(key) + "'" + hint);
      continue;
    }
    const std::string what = std::string(ownerName) + "." + key;
    // Limits are tested first, so a value outside them never reaches the field. FillValue's result
    // is not needed here, as its failures do not stop the other keys.
    if (!WithinLimits(*field, v, at, what)) continue;
    FillValue(*field->type, field->access(owner), v, at, what);
  }
}

// Matches whole pointer tokens: "/a/1" covers a failure at "/a/1" or "/a/1/x" but not at "/a/10".
// A failure of an enclosing value such as "/a" does not count as one of "/a/1".
bool FieldFiller::FailedAtOrInside(const std::string& pointer) const {
  return std::any_of(failed_.begin(), failed_.end(), [&pointer](const std::string& f) {
    return f.size() >= pointer.size() && f.compare(0, pointer.size(), pointer) == 0 &&
           (f.size() == pointer.size() || f[pointer.size()] == '/');
  });
}

// Looks at the JSON before its type is known to fit. Anything that is not a number or a list
// passes, and FillValue then judges its form. Both limits are inclusive.
bool FieldFiller::WithinLimits(const FieldDesc& field, const Json& v, const std::string& pointer,
                               std::string_view what) {
  if (v.is_number()) {
    const double value = v.get<double>();
    if (value < field.minValue || value > field.maxValue) {
      Error(pointer, std::string(what) + ": " + DescribeJson(v) + " is outside " + NumberText(field.minValue) +
                         " to " + NumberText(field.maxValue));
      return false;
    }
  }
  // A range on a vector (or a list of numbers or vectors) holds for each of its numbers.
  const bool ranged = field.minValue > -std::numeric_limits<double>::infinity() ||
                      field.maxValue < std::numeric_limits<double>::infinity();
  // Infinite limits mean no range, and the walk is skipped. With a maximum of 3, the list [[0, 2],
  // [5, 1]] fails at "/1/0" below the field's pointer, and the first number outside ends the
  // check. One level of inner lists is looked at, four numbers in each, enough for a colour's
  // channels; items past kMaxListLength are left to FillValue, which refuses such a list.
  if (ranged && v.is_array()) {
    for (size_t i = 0; i < v.size() && i < kMaxListLength; ++i) {
      const Json& e = v[i];
      const bool inner = e.is_array();
      for (size_t j = 0; j < (inner ? std::min<size_t>(e.size(), 4) : 1); ++j) {
        const Json& n = inner ? e[j] : e;
        if (!n.is_number()) continue;
        const double value = n.get<double>();
        if (value >= field.minValue && value <= field.maxValue) continue;
        Error(pointer + "/" + std::to_string(i) + (inner ? "/" + std::to_string(j) : ""),
              std::string(what) + ": " + DescribeJson(n) + " is outside " + NumberText(field.minValue) + " to " +
                  NumberText(field.maxValue));
        return false;
      }
    }
  }
  // A maxCount of 0 means the field sets no cap of its own.
  if (v.is_array() && field.maxCount > 0 && v.size() > field.maxCount) {
    Error(pointer, std::string(what) + ": " + DescribeJson(v) + " is more than the " +
                       std::to_string(field.maxCount) + " it may hold");
    return false;
  }
  return true;
}

// `field` must point to an object of the very C++ type that type.kind stands for, because the
// casts below cannot check it. A failed simple value leaves the field as it was, but a list or
// record may be left partly filled.
bool FieldFiller::FillValue(const TypeDesc& type, void* field, const Json& v, const std::string& pointer,
                            std::string_view what) {
  switch (type.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return Mismatch(pointer, what, ExpectedForm(type), v);
      *static_cast<bool*>(field) = v.get<bool>();
      return true;
    case FieldKind::Int: {
      int64_t n = 0;
      NumberRead r = ReadWhole(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n);
      if (r == NumberRead::OutOfRange) {
        Error(pointer, std::string(what) + ": " + DescribeJson(v) + " is out of range for a whole number");
        return false;
      }
      if (r != NumberRead::Ok) return Mismatch(pointer, what, ExpectedForm(type), v);
      *static_cast<int*>(field) = static_cast<int>(n);
      return true;
    }
    case FieldKind::Float: {
      float f = 0;
      NumberRead r = ReadFloat(v, f);
      if (r == NumberRead::OutOfRange) {
        Error(pointer, std::string(what) + ": " + DescribeJson(v) + " is out of range for a number");
        return false;
      }
      if (r != NumberRead::Ok) return Mismatch(pointer, what, ExpectedForm(type), v);
      *static_cast<float*>(field) = f;
      return true;
    }
    case FieldKind::String:
      if (!v.is_string()) return Mismatch(pointer, what, ExpectedForm(type), v);
      *static_cast<std::string*>(field) = v.get<std::string>();
      return true;
    case FieldKind::Vector2:
    case FieldKind::Vector3:
    case FieldKind::Rotation: {
      size_t n = type.kind == FieldKind::Vector2 ? 2 : 3;
      float c[3] = {0, 0, 0};
      if (!v.is_array() || v.size() != n) return Mismatch(pointer, what, ExpectedForm(type), v);
      for (size_t i = 0; i < n; ++i) {
        // All numbers are read into `c` before the field is written, so a bad third number does
        // not leave a half-changed vector. A number too large for a float is reported as a
        // mismatch here too.
        if (ReadFloat(v[i], c[i]) != NumberRead::Ok) return Mismatch(pointer, what, ExpectedForm(type), v);
      }
      if (type.kind == FieldKind::Vector2) {
        *static_cast<Vec2*>(field) = Vec2(c[0], c[1]);
      } else if (type.kind == FieldKind::Vector3) {
        *static_cast<Vec3*>(field) = Vec3(c[0], c[1], c[2]);
      } else {
        *static_cast<Quat*>(field) = EulerToQuat(Vec3(c[0], c[1], c[2]));
      }
      return true;
    }
    case FieldKind::Color: {
      Color color;
      if (v.is_string()) {
        if (!ReadHexColor(v.get_ref<const std::string&>(), color)) return Mismatch(pointer, what, ExpectedForm(type), v);
      } else {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return Mismatch(pointer, what, ExpectedForm(type), v);
        // Alpha is 1 when the list has three numbers.
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
          if (ReadFloat(v[i], c[i]) != NumberRead::Ok) return Mismatch(pointer, what, ExpectedForm(type), v);
        }
        color = {c[0], c[1], c[2], c[3]};
      }
      *static_cast<Color*>(field) = color;
      return true;
    }
    case FieldKind::LayerMask: {
      LayerMask mask;
      if (v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
          int64_t layer = 0;
          if (ReadWhole(v[i], 0, 31, layer) != NumberRead::Ok) {
            Error(pointer + "/" + std::to_string(i),
                  std::string(what) + ": expected a layer number 0 to 31, got " + DescribeJson(v[i]));
            return false;
          }
          // [0, 3] sets bits 0 and 3. Layers are held to 0 to 31, so the shift stays within the 32
          // bits, and naming a layer twice changes nothing.
          mask.bits |= 1u << layer;
        }
      } else {
        int64_t bits = 0;
        // Both signed and unsigned spellings of the bits are taken: -1 and 4294967295 each give a
        // mask with all 32 bits set.
        if (ReadWhole(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), bits) !=
            NumberRead::Ok) {
          return Mismatch(pointer, what, ExpectedForm(type), v);
        }
        mask.bits = static_cast<uint32_t>(bits);
      }
      *static_cast<LayerMask*>(field) = mask;
      return true;
    }
    case FieldKind::ObjectRef:
      if (v.is_null()) {
        static_cast<Ref<GameObject>*>(field)->Reset();
        return true;
      }
      if (!v.is_object()) return Mismatch(pointer, what, ExpectedForm(type), v);
      // Returning true says only that the value had the form of an object; whether the reference
      // leads anywhere is up to refs_.
      refs_.FillObjectRef(v, pointer, what, *static_cast<Ref<GameObject>*>(field));
      return true;
    case FieldKind::ComponentRef:
      if (v.is_null()) {
        type.setComponent(field, nullptr);
        return true;
      }
      if (!v.is_object()) return Mismatch(pointer, what, ExpectedForm(type), v);
      refs_.FillComponentRef(v, pointer, what, type, field);
      return true;
    case FieldKind::Asset: {
      if (v.is_null()) {
        type.setAsset(field, nullptr);
        return true;
      }
      if (!v.is_string()) return Mismatch(pointer, what, ExpectedForm(type), v);
      std::shared_ptr<const void> asset = refs_.FindAsset(type, v.get<std::string>(), pointer, what);
      // No message is added here: FindAsset is given the pointer and the field's name for that.
      // The field keeps its earlier asset.
      if (asset == nullptr) return false;
      type.setAsset(field, std::move(asset));
      return true;
    }
    case FieldKind::Array: {
      if (!v.is_array()) return Mismatch(pointer, what, ExpectedForm(type), v);
      // The length is tested before the resize, so an oversized list allocates nothing in the
      // field.
      if (v.size() > kMaxListLength) {
        Error(pointer, std::string(what) + ": " + DescribeJson(v) + " is more than the " +
                           std::to_string(kMaxListLength) + " a list may hold");
        return false;
      }
      if (depth_ >= kMaxValueDepth) {
        Error(pointer, std::string(what) + ": values nested too deeply");
        return false;
      }
      ++depth_;
      // The resize comes before any element address is taken, since it may move the elements.
      type.resize(field, v.size());
      bool ok = true;
      for (size_t i = 0; i < v.size(); ++i) {
        std::string index = std::to_string(i);
        // The call stands before `&& ok` so that it still runs after an earlier element has
        // failed; the other way round, the first bad element would hide the mistakes in the rest.
        // Item 2 of a list at "/a" is reported at "/a/2", and its name ends in "[2]".
        ok = FillValue(*type.element, type.at(field, i), v[i], pointer + "/" + index,
                       std::string(what) + "[" + index + "]") && ok;
      }
      --depth_;
      return ok;
    }
    case FieldKind::Record: {
      if (!v.is_object()) return Mismatch(pointer, what, ExpectedForm(type), v);
      if (depth_ >= kMaxValueDepth) {
        Error(pointer, std::string(what) + ": values nested too deeply");
        return false;
      }
      ++depth_;
      // FillFields returns nothing, so success is read from the error count, which has to be taken
      // before the call. Passing `what` as the owner's name makes messages inside the record carry
      // the full path, as in "Owner.record.field".
      size_t before = errors_.size();
      FillFields(type.fields, field, v, pointer, what);
      --depth_;
      return errors_.size() == before;
    }
  }
  return false;
}

}  // namespace qd::content_detail
