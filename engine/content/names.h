#pragma once
// Internal to the content loader: names written in content files, checked before they
// become paths, and the hints that messages give for misspelt ones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd::content_detail {

// A scene, template or asset name is safe to turn into a path under the content root:
// letters, digits, spaces and _ - . ( ) in each part, parts separated by single '/', no
// part empty or starting with '.'. Returns what is wrong, or nothing.
[[nodiscard]] std::optional<std::string> CheckContentName(std::string_view name);

// The folder of an asset kind: its plural ("material" -> "materials", "mesh" -> "meshes").
[[nodiscard]] std::string KindFolder(std::string_view kind);

// " (did you mean 'x'?)" for the closest candidate within a couple of edits, else "".
[[nodiscard]] std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates);

// "a, b, c" (at most `max` names, then "...").
[[nodiscard]] std::string JoinNames(const std::vector<std::string_view>& names, size_t max = 12);

// A component key "BoxCollider" or "BoxCollider#2": the class and which one of that class
// on the object (1-based). Nothing when the key is malformed.
struct ComponentKey {
  std::string className;
  int ordinal = 1;
};
[[nodiscard]] std::optional<ComponentKey> ParseComponentKey(std::string_view key);

}  // namespace qd::content_detail
