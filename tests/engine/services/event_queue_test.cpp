/*
 * Checks a queue of progression and app events kept in an SQLite file, mainly by filling one
 * queue, letting its scope close it and opening a second on the same path, so that what comes back
 * must have been stored. Small helpers go round the queue: they write raw bytes or run SQL to
 * spoil the file beforehand, and count parameter rows that the queue's own interface does not
 * show. Log captures run alongside, because what is reported, and how often, is checked together
 * with the events that remain.
 */
#include "engine/services/event_queue.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {
namespace fs = std::filesystem;

// Binary mode and a size taken up front give the exact bytes, so two reads can be compared with
// ==. A missing file throws from file_size.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(fs::file_size(file), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the next
  // reader finds the whole content.
  std::ofstream(file, std::ios::binary) << bytes;
}

void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT leaves only this helper, not the calling test, and needs the void return type.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// Stamped now: the queue drops events older than its age bound.
int ParameterRows(const fs::path& file) {
  sqlite3* db = nullptr;
  // Stays -1 when opening, preparing or stepping fails, which no expected row count can equal.
  int rows = -1;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT count(*) FROM app_event_parameters", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW) {
    rows = sqlite3_column_int(s, 0);
  }
  // Reached on failure too: finalizing a null statement does nothing, and SQLite usually hands out
  // a handle to close even when opening fails.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// The default time is evaluated anew at each call, so an event made without a time is fresh enough
// not to be dropped for its age.
ProgressionEvent Progression(std::string name, std::int32_t score, std::int64_t time = NowUnixMs()) {
  return {ProgressionStatus::Complete, std::move(name), score, time};
}

TEST(EventQueue, SqlMetacharactersRoundTripThroughTheFile) {
  const std::string nasty[] = {
      "Level 3'); DROP TABLE progression_events; --",
      "\"quoted\" and 'single'",
      "100% _like_ \\escape",
      "?1 :name @at $dollar",
      "line\nbreak\ttab",
      std::string("nul\0inside", 10),
      "",
      "Niveau 3 — évité",
  };
  qd::testsupport::TempFolder folder;
  const fs::path file = folder.path() / "events.sqlite";
  std::vector<ProgressionEvent> progressions;
  std::vector<AppEvent> appEvents;
  {
    EventQueue queue(file);
    ASSERT_TRUE(queue.persistent());
    // Written as a subtraction because 2147483648 does not fit an int. The first event carries the
    // smallest 32-bit score, the later ones the largest.
    std::int32_t score = -2147483647 - 1;
    for (const std::string& text : nasty) {
      progressions.push_back(Progression(text, score));
      score = 2147483647;
      // The text serves as event name, parameter name and parameter value, so each of these places
      // has to survive the quoting.
      AppEvent app{text, std::nullopt, {{text, text}, {"fb_success", text}}, NowUnixMs()};
      appEvents.push_back(app);
      ASSERT_TRUE(queue.Append(progressions.back()));
      ASSERT_TRUE(queue.Append(app));
    }
  }
  EventQueue reopened(file);
  // Whole vectors are compared, so the order of the events counts as well as their content.
  EXPECT_EQ(reopened.progressionEvents(), progressions);
  EXPECT_EQ(reopened.appEvents(), appEvents);
}

TEST(EventQueue, DamagedFileIsMovedAsideAndAFreshQueueStarted) {
  struct Case {
    const char* name;
    void (*damage)(const fs::path&);
  };
  const Case cases[] = {
      {"not a database",
       [](const fs::path& f) { WriteAll(f, std::string(4096, 'x') + "not sqlite at all"); }},
      {"another program's tables",
       [](const fs::path& f) { RunSql(f, "CREATE TABLE scores (who TEXT, points INTEGER)"); }},
      {"our table altered",
       [](const fs::path& f) {
         { EventQueue queue(f); }
         RunSql(f, "ALTER TABLE app_events ADD COLUMN extra TEXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qd::testsupport::TempFolder folder;
    const fs::path file = folder.path() / "events.sqlite";
    c.damage(file);
    // Read before the queue touches the file, to compare later with the copy that was moved aside.
    const std::string damagedBytes = ReadAll(file);

    LogCapture log;
    {
      EventQueue queue(file);
      EXPECT_TRUE(queue.persistent());
      EXPECT_TRUE(queue.progressionEvents().empty());
      EXPECT_TRUE(queue.Append(Progression("Level 1", 10)));
    }
    // ASSERT, because the next line indexes the first entry; exactly one line also means the
    // damage is reported once.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("was damaged"));
    std::vector<fs::path> moved = folder.FilesStartingWith("events.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadAll(moved[0]), damagedBytes) << "the damaged file is kept as it was";
    EXPECT_TRUE(log.Contains(moved[0].filename().string()));

    log.Clear();
    EventQueue reopened(file);
    // The one event is "Level 1", appended after the damage was found, so the replacement file
    // really stores events.
    EXPECT_EQ(reopened.progressionEvents().size(), 1u);
    EXPECT_TRUE(log.Lines().empty()) << "the fresh file opens cleanly";
  }
}

TEST(EventQueue, MemoryQueueWhenAskedOrWhenTheFileCannotBeUsed) {
  qd::testsupport::TempFolder folder;
  const fs::path blocker = folder.path() / "a-file";
  WriteAll(blocker, "in the way");
  struct Case {
    const char* name;
    fs::path file;
    bool logsError;
  };
  const Case cases[] = {
      {"asked for", fs::path(), false},
      {"folder is a file", blocker / "events.sqlite", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EventQueue queue(c.file);
    EXPECT_FALSE(queue.persistent());
    // Both sides are bools: the warning must appear when the file failed and be absent when a
    // memory queue was asked for.
    EXPECT_EQ(log.Contains("only until the game quits"), c.logsError);
    AppEvent event{"fb_mobile_activate_app", 2.5, {}, NowUnixMs()};
    EXPECT_TRUE(queue.Append(event));
    EXPECT_EQ(queue.appEvents(), std::vector<AppEvent>{event});
  }
  EXPECT_EQ(folder.FilesStartingWith("events").size(), 0u);
}

TEST(EventQueue, NaNValueIsKeptAsNone) {
  EventQueue queue({});
  ASSERT_TRUE(queue.Append(AppEvent{"x", std::nan(""), {}, NowUnixMs()}));
  ASSERT_EQ(queue.appEvents().size(), 1u);
  // Looks at has_value instead of comparing events, since NaN is unequal even to itself.
  EXPECT_FALSE(queue.appEvents()[0].valueToSum.has_value());
}

}  // namespace
}  // namespace qd

namespace qd {
namespace {

// The queue is bounded by count and by age, each kind of event on its own; the oldest go
// first, with a count logged, whether found at opening or pushed out by an append.
TEST(EventQueue, OldestEventsPastTheBoundsAreDroppedWithACount) {
  // The LL keeps the products in 64 bits: 30 days are 2,592,000,000 ms, more than a 32-bit int
  // holds.
  constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;
  const std::int64_t now = NowUnixMs();
  struct Case {
    const char* name;
    std::vector<std::int64_t> ages;  // days before now, oldest first; each event is named by its place
    std::vector<std::string> kept;
    const char* logged;  // "" for nothing
  };
  const Case cases[] = {
      {"within both bounds", {3, 2, 1}, {"0", "1", "2"}, ""},
      {"one too many", {4, 3, 2, 1}, {"1", "2", "3"}, "dropped the 1 oldest progression events"},
      {"many too many", {9, 8, 7, 6, 5, 4, 3}, {"4", "5", "6"}, "dropped the 4 oldest progression events"},
      {"too old", {40, 31, 2}, {"2"}, "dropped the 2 oldest progression events"},
      {"old and too many", {45, 6, 5, 4, 3}, {"2", "3", "4"}, "dropped the 2 oldest progression events"},
  };
  const EventQueueLimits limits{.maxEvents = 3, .maxAgeMs = 30 * kDay};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qd::testsupport::TempFolder folder;
    const fs::path file = folder.path() / "events.sqlite";
    std::vector<std::string> kept;
    {
      // Appended by a queue with no bounds to speak of (an earlier version), read by one with them.
      EventQueue unbounded(file, {.maxEvents = 1000, .maxAgeMs = 1000 * kDay});
      for (size_t i = 0; i < c.ages.size(); ++i) {
        ASSERT_TRUE(unbounded.Append(Progression(std::to_string(i), 0, now - c.ages[i] * kDay)));
        ASSERT_TRUE(unbounded.Append(AppEvent{std::to_string(i), std::nullopt, {{"k", "v"}}, now - c.ages[i] * kDay}));
      }
    }
    // Starts after the filling queue has closed, so only messages from the bounded opening are
    // counted.
    LogCapture log;
    EventQueue queue(file, limits);
    std::vector<std::string> names;
    for (const ProgressionEvent& e : queue.progressionEvents()) names.push_back(e.progression);
    EXPECT_EQ(names, c.kept);
    std::vector<std::string> appNames;
    for (const AppEvent& e : queue.appEvents()) {
      appNames.push_back(e.name);
      EXPECT_EQ(e.parameters.size(), 1u);
    }
    EXPECT_EQ(appNames, c.kept);
    // Each app event was stored with one parameter, so the rows left must equal the events kept.
    EXPECT_EQ(ParameterRows(file), static_cast<int>(c.kept.size())) << "a dropped event's parameters go with it";
    if (*c.logged != '\0') {
      EXPECT_EQ(log.CountContaining(c.logged), 1);
      EXPECT_EQ(log.CountContaining("oldest app events"), 1);
    } else {
      EXPECT_EQ(log.CountContaining("dropped"), 0);
    }
  }

  // An append past the count drops the oldest at once.
  qd::testsupport::TempFolder folder;
  EventQueue queue(folder.path() / "events.sqlite", limits);
  for (int i = 0; i < 5; ++i) {
    LogCapture log;
    ASSERT_TRUE(queue.Append(Progression(std::to_string(i), i)));
    // A new capture per append: the first three fit, then i = 3 pushes out "0" and i = 4 pushes
    // out "1", one event each time, which leaves "2" at the front.
    EXPECT_EQ(log.CountContaining("dropped the 1 oldest progression events"), i >= 3 ? 1 : 0);
  }
  ASSERT_EQ(queue.progressionEvents().size(), 3u);
  EXPECT_EQ(queue.progressionEvents()[0].progression, "2");
}

// Taking analytics consent back deletes what was queued, from the file too.
TEST(EventQueue, DeletingAKindLeavesTheOtherAndReachesTheFile) {
  qd::testsupport::TempFolder folder;
  const fs::path file = folder.path() / "events.sqlite";
  {
    EventQueue queue(file);
    for (int i = 0; i < 6; ++i) {
      ASSERT_TRUE(queue.Append(Progression("Level " + std::to_string(i), i)));
      ASSERT_TRUE(queue.Append(AppEvent{"e", std::nullopt, {{"a", "1"}, {"b", "2"}}, NowUnixMs()}));
    }
    EXPECT_EQ(queue.DeleteProgressionEvents(), 6);
    // A second delete finds nothing and returns 0, so the result is the number of events actually
    // removed.
    EXPECT_EQ(queue.DeleteProgressionEvents(), 0);
    EXPECT_EQ(queue.appEvents().size(), 6u);
  }
  {
    EventQueue queue(file);
    // A new queue on the same file: the deletion must have been stored, not just applied to the
    // first queue's memory.
    EXPECT_TRUE(queue.progressionEvents().empty());
    EXPECT_EQ(queue.DeleteAppEvents(), 6);
  }
  // Six events with two parameters each had put 12 rows here; deleting the events must take these
  // along.
  EXPECT_EQ(ParameterRows(file), 0);
  EXPECT_TRUE(EventQueue(file).appEvents().empty());
}

}  // namespace
}  // namespace qd
