#pragma once
// Internal to the content loader: fills described fields (reflect.h) from JSON values.
// Plain values are read here; references and assets are handed to a resolver, which knows
// the file's objects and the world's templates.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/document.h"
#include "engine/content/errors.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace qd::content_detail {

class ReferenceResolver {
 public:
  virtual ~ReferenceResolver() = default;
  // `value` is not null. Each reports its own errors and leaves the field as it was on one.
  virtual void FillObjectRef(const Json& value, const std::string& pointer, std::string_view what,
                             Ref<GameObject>& field) = 0;
  virtual void FillComponentRef(const Json& value, const std::string& pointer, std::string_view what,
                                const TypeDesc& type, void* field) = 0;
  // The asset `name` of `type.name`, or null after reporting why.
  virtual std::shared_ptr<const void> FindAsset(const TypeDesc& type, const std::string& name,
                                                const std::string& pointer, std::string_view what) = 0;
};

// The most elements of any list field, unless the field says fewer.
inline constexpr size_t kMaxListLength = 10000;

class FieldFiller {
 public:
  FieldFiller(std::shared_ptr<const Document> doc, ErrorList& errors, ReferenceResolver& refs)
      : doc_(std::move(doc)), errors_(errors), refs_(refs) {}

  // Fills the described `fields` of `owner` from the JSON object `value` (at `pointer`).
  // `ownerName` names the class or record in messages. A key equal to `reservedKey` is the
  // caller's. Fields the object does not mention keep their values.
  void FillFields(const std::vector<FieldDesc>& fields, void* owner, const Json& value, const std::string& pointer,
                  std::string_view ownerName, std::string_view reservedKey = {});
  // Fills one value of `type` at `field`; `what` names it in messages ("Mover.speed").
  // Returns false (after reporting) when the value does not fit.
  bool FillValue(const TypeDesc& type, void* field, const Json& value, const std::string& pointer,
                 std::string_view what);

  void Error(const std::string& pointer, std::string reason) {
    MarkFailed(pointer);
    errors_.At(doc_, pointer, std::move(reason));
  }
  // A value at `pointer` that was not taken, reported here or before (a reference to a
  // template that failed to build is reported once, in the template's file).
  void MarkFailed(const std::string& pointer) { failed_.push_back(pointer); }
  // Whether a value at `pointer`, or one inside it, was not taken: a check of the settings
  // that finds it missing would report the same mistake a second time, and in the wrong place.
  [[nodiscard]] bool FailedAtOrInside(const std::string& pointer) const;
  [[nodiscard]] const std::shared_ptr<const Document>& document() const { return doc_; }

 private:
  bool Mismatch(const std::string& pointer, std::string_view what, std::string_view expected, const Json& got);
  // The field's own limits on numbers and list lengths; reports and returns false outside them.
  bool WithinLimits(const FieldDesc& field, const Json& v, const std::string& pointer, std::string_view what);

  std::shared_ptr<const Document> doc_;
  ErrorList& errors_;
  ReferenceResolver& refs_;
  std::vector<std::string> failed_;
  int depth_ = 0;
};

// "the string \"abc\"", "an object", "the number 2.5": what a JSON value is, for messages.
[[nodiscard]] std::string DescribeJson(const Json& value);
// What a field of this type accepts, for messages.
[[nodiscard]] std::string ExpectedForm(const TypeDesc& type);

}  // namespace qd::content_detail
