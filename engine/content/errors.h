#pragma once
// Internal to the content loader: the problems of one load, collected in the order found.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/document.h"

namespace qd::content_detail {

class ErrorList {
 public:
  // A problem at `pointer` in a parsed document; its line is looked up when finishing.
  void At(const std::shared_ptr<const Document>& doc, std::string pointer, std::string reason);
  // A problem with a file as a whole (line 0) or at a known position.
  void InFile(std::string file, int line, int column, std::string reason);
  void Append(const std::vector<ContentError>& errors);

  [[nodiscard]] bool empty() const { return entries_.empty(); }
  [[nodiscard]] size_t size() const { return entries_.size(); }
  // Every problem with its line, one pass over each document concerned.
  [[nodiscard]] std::vector<ContentError> Finish() const;

 private:
  struct Entry {
    std::shared_ptr<const Document> doc;  // null for InFile entries
    ContentError error;
  };
  std::vector<Entry> entries_;
};

}  // namespace qd::content_detail
