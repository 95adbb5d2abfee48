#pragma once
// The floating-text styles, one per text type: entry i is the style of type i.
//
// A described asset of kind "textstyle": content/textstyles/<name>.json (or the entry
// <name> of content/textstyles.json) holds {"scriptableText": [ <style>, ... ]}, each
// style written with the fields of ScriptableText. The manager names it in its
// `textTypeList` setting; the game's list is "FloatingText".
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/reflect.h"
#include "game/ui/ScriptableText.h"

namespace qd {

class ScriptableTextTypeList {
 public:
  static constexpr std::string_view kAssetKind = "textstyle";

  std::vector<ScriptableText> scriptableText;

  [[nodiscard]] int listSize() const { return static_cast<int>(scriptableText.size()); }
  // The name of type `index` (0 <= index < listSize()).
  [[nodiscard]] const std::string& GetName(int index) const;

  static constexpr std::string_view TypeName() { return "ScriptableTextTypeList"; }
  static void DescribeFields(FieldList<ScriptableTextTypeList>& f) {
    f.Add("scriptableText", &ScriptableTextTypeList::scriptableText);
  }
};

}  // namespace qd
