/*
 * Collects the problems of a load and works out line numbers only in Finish, so a load without
 * errors never parses a text twice. Each entry made by At shares ownership of its document, which
 * keeps the text available until then.
 */
#include "engine/content/errors.h"

#include <unordered_map>
#include <unordered_set>

namespace qd::content_detail {

void ErrorList::At(const std::shared_ptr<const Document>& doc, std::string pointer, std::string reason) {
  Entry e;
  e.doc = doc;
  e.error.file = doc != nullptr ? doc->file : std::string();
  e.error.pointer = std::move(pointer);
  e.error.reason = std::move(reason);
  entries_.push_back(std::move(e));
}

void ErrorList::InFile(std::string file, int line, int column, std::string reason) {
  Entry e;
  e.error.file = std::move(file);
  e.error.line = line;
  e.error.column = column;
  e.error.reason = std::move(reason);
  entries_.push_back(std::move(e));
}

void ErrorList::Append(const std::vector<ContentError>& errors) {
  // These entries have no document, so Finish passes on their line and column unchanged.
  for (const ContentError& err : errors) entries_.push_back({nullptr, err});
}

std::vector<ContentError> ErrorList::Finish() const {
  // All pointers are gathered per document first, so a single pass over its text can answer for
  // every error in it.
  std::unordered_map<const Document*, std::unordered_set<std::string>> wanted;
  for (const Entry& e : entries_) {
    if (e.doc != nullptr) wanted[e.doc.get()].insert(e.error.pointer);
  }
  std::unordered_map<const Document*, std::unordered_map<std::string, int>> lines;
  for (const Entry& e : entries_) {
    if (e.doc == nullptr || lines.count(e.doc.get()) != 0) continue;
    lines[e.doc.get()] = FindLines(e.doc->text, wanted[e.doc.get()]);
  }
  std::vector<ContentError> out;
  out.reserve(entries_.size());
  for (const Entry& e : entries_) {
    ContentError err = e.error;
    if (e.doc != nullptr) {
      const auto& found = lines[e.doc.get()];
      auto it = found.find(err.pointer);
      // A pointer that was not found leaves the line at 0, meaning not known.
      if (it != found.end()) err.line = it->second;
    }
    out.push_back(std::move(err));
  }
  return out;
}

}  // namespace qd::content_detail
