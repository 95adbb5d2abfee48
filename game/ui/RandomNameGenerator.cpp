#include "game/ui/RandomNameGenerator.h"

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

template <size_t N>
std::string DrawName(const std::array<std::string_view, N>& syllables, int count) {
  std::string name;
  for (int i = 0; i < count; ++i) name += syllables[static_cast<size_t>(Random::Range(0, static_cast<int>(N)))];
  // Only the first letter: inner capitals ("DanBoss") stay.
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

std::string RandomNameGenerator::CreateNewName() {
  int firstCount = Random::Range(2, 4);
  std::string first = DrawName(firstNameSyllables, firstCount);
  int lastCount = Random::Range(1, 3);
  std::string last = DrawName(lastNameSyllables, lastCount);
  Log::Info("First: " + first);
  Log::Info("Last: " + last);
  return first + " " + last;
}

}  // namespace qd
