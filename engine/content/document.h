#pragma once
// Internal to the content loader: one content file, read and parsed, with what is needed
// to name places in it (JSON pointers, and the lines they start on).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace qd::content_detail {

// Objects keep the order of the file: components are added, and children made, in the
// order a designer wrote them.
using Json = nlohmann::ordered_json;

struct Document {
  std::string file;  // the path as opened, for messages
  std::string text;
  Json root;
};

enum class ReadStatus { Ok, NotFound, Unreadable, TooLarge, TooDeep, BadJson };

struct ReadOutcome {
  ReadStatus status = ReadStatus::NotFound;
  std::shared_ptr<const Document> document;  // set when Ok
  // For BadJson and TooDeep: where (and for BadJson what).
  int line = 0;
  int column = 0;
  std::string reason;
};

inline constexpr std::uintmax_t kMaxContentFileBytes = 16u << 20;
// Arrays and objects inside one another in one file: room for objects nested to the builder's
// limit with values nested to theirs. Checked before parsing, so no deep value is ever built.
inline constexpr int kMaxJsonDepth = 256;

[[nodiscard]] ReadOutcome ReadDocument(const std::filesystem::path& path);

// Lines (1-based) on which the values or keys named by `pointers` start in `text`, a
// text that parsed as JSON. Pointers not found are left out.
[[nodiscard]] std::unordered_map<std::string, int> FindLines(std::string_view text,
                                                            const std::unordered_set<std::string>& pointers);

// One token of a JSON pointer ("~" and "/" escaped).
[[nodiscard]] std::string PointerToken(std::string_view key);

// Bytes that are not printable ASCII shown as \xNN, for messages that quote the input.
[[nodiscard]] std::string Printable(std::string_view text, size_t maxChars = 60);

}  // namespace qd::content_detail
