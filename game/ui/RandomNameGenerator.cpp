#include "game/ui/RandomNameGenerator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace qd {
namespace {

// "an" and "lin" stand twice: they come up twice as often.
constexpr std::array<std::string_view, 17> firstNameSyllables = {
    "mel", "fay", "che", "bra", "car", "rash", "izen", "co", "an",
    "dil", "lin", "bry", "an",  "lin", "jin",  "es",   "jay"};

constexpr std::array<std::string_view, 14> lastNameSyllables = {
    "malo", "zak", "abo", "wonk", "web", "ber", "jor", "dan", "poz", "zon", "Evil", "Boss", "Wink", "Vorn"};

// The longest syllable has 4 letters: 3 of them fit, with room to spare.
constexpr size_t kMaxNameLetters = 16;

struct DrawnName {
  std::array<char, kMaxNameLetters> letters{};
  size_t size = 0;
  [[nodiscard]] std::string_view view() const { return {letters.data(), size}; }
};

template <size_t N>
DrawnName DrawName(const std::array<std::string_view, N>& syllables, int count) {
  DrawnName name;
  for (int i = 0; i < count; ++i) {
    const std::string_view syllable = syllables[static_cast<size_t>(Random::Range(0, static_cast<int>(N)))];
    const size_t n = std::min(syllable.size(), name.letters.size() - name.size);
    std::copy_n(syllable.data(), n, name.letters.data() + name.size);
    name.size += n;
  }
  // Only the first letter: inner capitals ("DanBoss") stay.
  if (name.size > 0) name.letters[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name.letters[0])));
  return name;
}

// "<label><name>" on the stack: a boss is named in play, where the heap is not touched.
void LogNamePart(std::string_view label, const DrawnName& name) {
  std::array<char, 8 + kMaxNameLetters> line{};
  const size_t n = std::min(label.size(), size_t{8});
  std::copy_n(label.data(), n, line.data());
  std::copy_n(name.letters.data(), name.size, line.data() + n);
  Log::Info(std::string_view(line.data(), n + name.size));
}

}  // namespace

void RandomNameGenerator::CreateNewName(std::string& into) {
  const int firstCount = Random::Range(2, 4);
  const DrawnName first = DrawName(firstNameSyllables, firstCount);
  const int lastCount = Random::Range(1, 3);
  const DrawnName last = DrawName(lastNameSyllables, lastCount);
  LogNamePart("First: ", first);
  LogNamePart("Last: ", last);
  into.assign(first.view()).append(" ").append(last.view());
}

std::string RandomNameGenerator::CreateNewName() {
  std::string name;
  CreateNewName(name);
  return name;
}

}  // namespace qd
