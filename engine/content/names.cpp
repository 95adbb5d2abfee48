/*
 * Text helpers that vet content names, derive folder names, split component keys and word the
 * hints that error messages carry. They keep no state and report nothing themselves: a problem
 * comes back as a reason, an empty optional or an empty string, and the caller decides where it is
 * reported. The edit distance feeds the spelling hint, while the character test serves the name
 * check.
 */
#include "engine/content/names.h"

#include <algorithm>
#include <cctype>

namespace qd::content_detail {
namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == ' ' || c == '_' || c == '-' || c == '.' ||
         c == '(' || c == ')';
}

// Counts the insertions, deletions and substitutions between the words, ignoring case. One row of
// the table is enough because `diagonal` keeps the previous row's value for j - 1, which the row
// itself has already overwritten.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string> CheckContentName(std::string_view name) {
  if (name.empty()) return "a name cannot be empty";
  if (name.size() > 200) return "a name is at most 200 characters";
  size_t start = 0;
  // The `<=` gives a trailing slash one more turn: for "a/" start becomes 2, the size, and the
  // empty last part is refused.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty()) return "a name has no empty parts between '/'";
    if (part.front() == '.') return "a part of a name cannot start with '.'";
    for (char c : part) {
      if (!IsNameChar(c)) return "names use letters, digits, spaces, _ - . ( ) and '/' between folders";
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::nullopt;
}

std::string KindFolder(std::string_view kind) {
  std::string k(kind);
  if (k.empty()) return k;
  auto endsWith = [&k](std::string_view s) { return k.size() >= s.size() && k.compare(k.size() - s.size(), s.size(), s) == 0; };
  if (endsWith("s") || endsWith("x") || endsWith("z") || endsWith("ch") || endsWith("sh")) return k + "es";
  // A 'y' after a consonant becomes "ies" ("category" gives "categories"); after a vowel it takes
  // a plain 's' ("key" gives "keys").
  if (k.size() >= 2 && k.back() == 'y' && std::string_view("aeiou").find(k[k.size() - 2]) == std::string_view::npos) {
    return k.substr(0, k.size() - 1) + "ies";
  }
  return k + "s";
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& candidates) {
  std::string_view best;
  size_t bestDistance = 2 + word.size() / 4;  // accepts 1 edit for short words, more for long ones
  for (std::string_view c : candidates) {
    size_t d = EditDistance(word, c);
    // The comparison is strict, so an eight-letter word, whose bound is 4, accepts up to 3 edits.
    // On a tie the earlier candidate stays.
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  if (best.empty()) return std::string();
  return " (did you mean '" + std::string(best) + "'?)";
}

std::string JoinNames(const std::vector<std::string_view>& names, size_t max) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i == max) {
      out += ", ...";
      break;
    }
    if (i > 0) out += ", ";
    out += names[i];
  }
  return out;
}

std::optional<ComponentKey> ParseComponentKey(std::string_view key) {
  ComponentKey out;
  size_t hash = key.find('#');
  out.className = std::string(key.substr(0, hash));
  if (out.className.empty()) return std::nullopt;
  if (hash == std::string_view::npos) return out;
  std::string_view digits = key.substr(hash + 1);
  // Four digits keep the number at 9999 or less, so the sum below cannot overflow. "Box#" fails
  // here and "Box#0" fails the range test after the loop.
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1) return std::nullopt;
  out.ordinal = n;
  return out;
}

}  // namespace qd::content_detail
