/*
 * Draws 2000 names from a fixed seed and checks each one's shape and log lines, then searches the
 * distinct last names for capitals past the first letter.
 */
#include "game/ui/RandomNameGenerator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace qd {
namespace {

TEST(RandomNameGenerator, NamesHaveTheirShapeAndAreLogged) {
  Random::Seed(11);
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    // Made anew each round, before the call, so the two lines expected below belong to this name
    // alone.
    LogCapture log;
    std::string name = RandomNameGenerator::CreateNewName();
    size_t space = name.find(' ');
    // Fatal, because with npos the space + 1 below wraps to 0 and last would be the whole name.
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(name.find(' ', space + 1), std::string::npos) << name;
    std::string first = name.substr(0, space), last = name.substr(space + 1);
    EXPECT_GE(first.size(), 4u);
    EXPECT_LE(first.size(), 12u);
    EXPECT_GE(last.size(), 3u);
    EXPECT_LE(last.size(), 8u);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(first[0])));
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(last[0])));
    for (size_t k = 1; k < first.size(); ++k) EXPECT_TRUE(std::islower(static_cast<unsigned char>(first[k]))) << name;
    // Fatal too, as the next checks index both lines.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "First: " + first);
    EXPECT_EQ(log.Lines()[1].text, "Last: " + last);
    seen.insert(last);
  }
  // Inner capitals survive ("DanBoss"): only the first letter is raised.
  int innerCapitals = 0;
  for (const std::string& last : seen) {
    for (size_t k = 1; k < last.size(); ++k) innerCapitals += std::isupper(static_cast<unsigned char>(last[k])) ? 1 : 0;
  }
  EXPECT_GT(innerCapitals, 0);
  EXPECT_EQ(seen.count("Danboss"), 0u);
}

}  // namespace
}  // namespace qd
