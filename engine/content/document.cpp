/*
 * Reads one JSON content file into a Document and turns byte offsets and JSON pointers into line
 * numbers for messages. ReadDocument checks the file's kind and size, then its nesting depth, then
 * parses it, then looks for repeated keys; it returns at the first step that fails, so a document
 * is handed out after the last one. The repeated-key walk and FindLines run the SAX parser over
 * the text with a CountingIterator, whose counter the handler reads by reference to tie each event
 * to a byte offset. That counter must outlive both the handler and the iterators.
 */
#include "engine/content/document.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <system_error>
#include <vector>

namespace qd::content_detail {
namespace {

// Where a byte offset falls, 1-based.
void LineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
  // An offset past the end counts as the end. With "a\nbc" and offset 3 (the 'c'), one newline
  // lies before it, so the line is 2; that line starts at offset 2, so the column is 2. Offset 0
  // needs its own case below: if the text began with a newline, rfind would find it and the line
  // would seem to start after the offset.
  offset = std::min(offset, text.size());
  line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
  size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  lineStart = (lineStart == std::string_view::npos || offset == 0) ? 0 : lineStart + 1;
  column = static_cast<int>(offset - lineStart) + 1;
}

// The library's message without its "[json.exception...] parse error at line L, column C: " prefix.
std::string ParseReason(const char* what) {
  std::string_view message(what);
  size_t start = message.find(']');
  start = start == std::string_view::npos ? 0 : start + 1;
  size_t colon = message.find(": ", start);
  if (colon != std::string_view::npos) start = colon + 2;
  while (start < message.size() && message[start] == ' ') ++start;
  return Printable(message.substr(start), 200);
}

// Counts the characters the parser has taken, so SAX events know where they are.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // The counter is held by pointer because the parser copies its iterators: each copy raises the
  // same count. Equality compares positions and ignores the count.
  CountingIterator(const char* p, size_t* consumed) : p_(p), consumed_(consumed) {}
  reference operator*() const { return *p_; }
  CountingIterator& operator++() {
    ++p_;
    ++*consumed_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const CountingIterator& a, const CountingIterator& b) { return a.p_ == b.p_; }

 private:
  const char* p_;
  size_t* consumed_;
};

// Walks the SAX events keeping the JSON pointer of the current value; records the line of
// each wanted pointer and stops once all are found.
class LineFinder {
 public:
  // Holds references to everything it is given, so the caller's counter, wanted set and result map
  // must live as long as the parse. A handler method that returns false makes the parser stop.
  LineFinder(std::string_view text, const size_t& consumed, const std::unordered_set<std::string>& wanted,
             std::unordered_map<std::string, int>& found)
      : text_(text), consumed_(consumed), wanted_(wanted), found_(found) {}

  bool null() { return Value(); }
  bool boolean(bool) { return Value(); }
  bool number_integer(Json::number_integer_t) { return Value(); }
  bool number_unsigned(Json::number_unsigned_t) { return Value(); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return Value(); }
  bool string(Json::string_t&) { return Value(); }
  bool binary(Json::binary_t&) { return Value(); }
  bool start_object(std::size_t) { return Open(false); }
  bool start_array(std::size_t) { return Open(true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& k) {
    key_ = k;
    // The line recorded for a member is that of its key. The value's own event gives the same
    // pointer later, and Record ignores it because the pointer is already found.
    if (!frames_.empty()) Record(path_ + "/" + PointerToken(k));
    return !Done();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  struct Frame {
    size_t parentLength;
    bool isArray;
    size_t index;
  };

  [[nodiscard]] bool Done() const { return found_.size() >= wanted_.size(); }

  // Must run once per value, since it moves the array's index on. In {"a":[5,{"b":1}]} the 5 is
  // "/a/0", the inner object "/a/1" and its key "/a/1/b". The root value has the empty pointer.
  std::string ValuePointer() {
    if (frames_.empty()) return std::string();
    Frame& f = frames_.back();
    return path_ + "/" + (f.isArray ? std::to_string(f.index++) : PointerToken(key_));
  }

  bool Value() {
    Record(ValuePointer());
    return !Done();
  }

  bool Open(bool isArray) {
    // The pointer is built before the new frame is pushed, because the parent's frame supplies the
    // index or key. The frame keeps the length of the parent's path, which is a prefix of the new
    // one, so Close restores it by cutting.
    std::string p = ValuePointer();
    Record(p);
    frames_.push_back({path_.size(), isArray, 0});
    path_ = std::move(p);
    return !Done();
  }

  bool Close() {
    if (!frames_.empty()) {
      path_.resize(frames_.back().parentLength);
      frames_.pop_back();
    }
    return true;
  }

  void Record(const std::string& pointer) {
    if (wanted_.count(pointer) == 0 || found_.count(pointer) != 0) return;
    // The event comes after its token; a number's token is followed by one character the
    // parser read ahead. Step back to the token's last character.
    size_t at = consumed_ == 0 ? 0 : consumed_ - 1;
    while (at > 0 && (text_[at] == ' ' || text_[at] == '\t' || text_[at] == '\r' || text_[at] == '\n' ||
                      text_[at] == ',' || text_[at] == ']' || text_[at] == '}')) {
      --at;
    }
    // A JSON string cannot hold a raw line break, so the end of a string or key token lies on the
    // line where it starts. The column is not kept.
    int line = 0;
    int column = 0;
    LineAndColumn(text_, at, line, column);
    found_.emplace(pointer, line);
  }

  std::string_view text_;
  const size_t& consumed_;
  const std::unordered_set<std::string>& wanted_;
  std::unordered_map<std::string, int>& found_;
  std::string path_;
  std::string key_;
  std::vector<Frame> frames_;
};

// Walks the SAX events and stops at the first key that its object holds already. The parser
// would keep the last value quietly; a designer's second key is a mistake either way.
class DuplicateKeyFinder {
 public:
  DuplicateKeyFinder(std::string_view text, const size_t& consumed) : text_(text), consumed_(consumed) {}

  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) {
    // One set of keys per open object. Arrays need no entry: a key belongs to the innermost open
    // object, and that is on top again once anything nested in it has closed.
    objects_.emplace_back();
    return true;
  }
  bool start_array(std::size_t) { return true; }
  bool end_object() {
    objects_.pop_back();
    return true;
  }
  bool end_array() { return true; }
  bool key(Json::string_t& k) {
    const size_t at = KeyStart();
    auto [it, added] = objects_.back().emplace(k, at);
    if (added) return true;
    duplicate = k;
    firstAt = it->second;
    secondAt = at;
    return false;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  std::optional<std::string> duplicate;
  size_t firstAt = 0;
  size_t secondAt = 0;

 private:
  // The key's opening quote: its closing quote is the last character read, and a quote
  // inside it has an odd number of backslashes before it.
  [[nodiscard]] size_t KeyStart() const {
    // The last byte taken is the closing quote, so the search starts one before it. In {"a":1}
    // four bytes are taken when the key event comes; the search goes from offset 2 to the opening
    // quote at 1. For an empty key it starts on the opening quote itself.
    size_t at = consumed_ < 2 ? 0 : consumed_ - 2;
    while (at > 0) {
      if (text_[at] == '"') {
        size_t slashes = 0;
        while (slashes < at && text_[at - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) return at;
      }
      --at;
    }
    return at;
  }

  std::string_view text_;
  const size_t& consumed_;
  std::vector<std::unordered_map<std::string, size_t>> objects_;  // the keys of each open object
};

// The offset of the first '[' or '{' that opens a level deeper than kMaxJsonDepth, outside
// strings; npos when the text never goes that deep. Brackets need not balance: a malformed
// text is left to the parser.
size_t FindTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is passed over whatever it is, so an escaped quote does
      // not end the string and brackets after it are still not counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Depth 256 passes and the 257th open bracket is the one returned.
      if (++depth > kMaxJsonDepth) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string PointerToken(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    // "a/b~c" becomes "a~1b~0c". Working character by character keeps the added '~' from being
    // escaped again.
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Printable(std::string_view text, size_t maxChars) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The limit is tested before each character, so a four-character \xNN may run up to three past
    // it. The dots appear only when input is left over.
    if (out.size() >= maxChars) {
      out += "...";
      break;
    }
    // As unsigned, byte 0xC3 prints as \xc3; a negative char would be widened and print more
    // digits.
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

ReadOutcome ReadDocument(const std::filesystem::path& path) {
  ReadOutcome out;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    // A path that exists but is no regular file, such as a directory, is unreadable rather than
    // missing.
    out.status = std::filesystem::exists(path, ec) ? ReadStatus::Unreadable : ReadStatus::NotFound;
    return out;
  }
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    out.status = ReadStatus::Unreadable;
    return out;
  }
  if (size > kMaxContentFileBytes) {
    out.status = ReadStatus::TooLarge;
    return out;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out.status = ReadStatus::Unreadable;
    return out;
  }
  auto doc = std::make_shared<Document>();
  doc->file = path.generic_string();
  doc->text.resize(static_cast<size_t>(size));
  in.read(doc->text.data(), static_cast<std::streamsize>(size));
  // A short read, for instance when the file shrank after its size was taken, fails here instead
  // of leaving zero bytes at the end of the text.
  if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) {
    out.status = ReadStatus::Unreadable;
    return out;
  }
  if (size_t deep = FindTooDeep(doc->text); deep != std::string_view::npos) {
    out.status = ReadStatus::TooDeep;
    LineAndColumn(doc->text, deep, out.line, out.column);
    return out;
  }
  try {
    doc->root = Json::parse(doc->text);
  } catch (const Json::parse_error& e) {
    out.status = ReadStatus::BadJson;
    // The library counts bytes from 1 and uses 0 for an unknown position, hence the shift to an
    // offset from 0.
    LineAndColumn(doc->text, e.byte == 0 ? 0 : e.byte - 1, out.line, out.column);
    out.reason = ParseReason(e.what());
    return out;
  } catch (const Json::exception& e) {
    out.status = ReadStatus::BadJson;
    // Other library errors, such as a number too large to store, carry no byte position, so line
    // and column stay 0. parse_error derives from this type and has to be caught first.
    out.reason = ParseReason(e.what());
    return out;
  }
  {
    // For {"a":1,"a":2} the outcome points at column 8, the second key, and the reason names
    // column 2, the first.
    size_t consumed = 0;
    DuplicateKeyFinder finder(doc->text, consumed);
    CountingIterator first(doc->text.data(), &consumed);
    CountingIterator last(doc->text.data() + doc->text.size(), &consumed);
    Json::sax_parse(first, last, &finder);
    if (finder.duplicate) {
      int firstLine = 0;
      int firstColumn = 0;
      LineAndColumn(doc->text, finder.firstAt, firstLine, firstColumn);
      out.status = ReadStatus::BadJson;
      LineAndColumn(doc->text, finder.secondAt, out.line, out.column);
      out.reason = "the key \"" + Printable(*finder.duplicate, 80) + "\" appears twice in one object (first at line " +
                   std::to_string(firstLine) + ", column " + std::to_string(firstColumn) + "); keep one";
      return out;
    }
  }
  out.status = ReadStatus::Ok;
  out.document = std::move(doc);
  return out;
}

std::unordered_map<std::string, int> FindLines(std::string_view text, const std::unordered_set<std::string>& pointers) {
  std::unordered_map<std::string, int> found;
  if (pointers.empty()) return found;
  size_t consumed = 0;
  LineFinder finder(text, consumed, pointers, found);
  CountingIterator first(text.data(), &consumed);
  CountingIterator last(text.data() + text.size(), &consumed);
  // The walk ends early once every pointer is found; one that is not in the text makes it run to
  // the end.
  Json::sax_parse(first, last, &finder);
  return found;
}

}  // namespace qd::content_detail
