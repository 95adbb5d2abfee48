#pragma once
// Made-up two-word boss names from random syllables ("Melco Zak").
#include <string>

namespace qd {

class RandomNameGenerator {
 public:
  RandomNameGenerator() = delete;
  // A first name of 2 or 3 syllables and a last name of 1 or 2, each capitalised,
  // joined by one space. Logs "First: ..." and "Last: ...".
  [[nodiscard]] static std::string CreateNewName();
  // The same, written into `into` (its room reused).
  static void CreateNewName(std::string& into);
};

}  // namespace qd
