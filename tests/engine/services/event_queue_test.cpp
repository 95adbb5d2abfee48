/*
 * Checks that progression and app events survive in an SQLite file, and that the queue still works
 * when the file cannot be used. Tests append events, close the queue by leaving its scope, then
 * open a second one on the same path and compare what it read. A damaged or foreign file is moved
 * aside and a fresh one started, while an empty path or an unusable folder gives a queue held in
 * memory. Log captures start before the queue is built, because opening it is what logs.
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

std::string ReadAll(const fs::path& file) {
  // Binary mode and a buffer sized from the file give an exact byte copy, which the comparison
  // with the moved file depends on.
  std::ifstream in(file, std::ios::binary);
  std::string bytes(fs::file_size(file), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete when the caller opens it. Earlier contents are replaced.
  std::ofstream(file, std::ios::binary) << bytes;
}

void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file, which the case with another program's tables relies on. A
  // failed ASSERT leaves this helper but not the calling test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  // Freeing null does nothing, so the success path needs no check.
  sqlite3_free(error);
  sqlite3_close(db);
}

ProgressionEvent Progression(std::string name, std::int32_t score, std::int64_t time = 1000) {
  return {ProgressionStatus::Complete, std::move(name), score, time};
}

TEST(EventQueue, SqlMetacharactersRoundTripThroughTheFile) {
  // The entry with a nul passes its length, 10, because a plain C string would end after three
  // characters. The empty entry must come back as an empty string.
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
    // The smallest 32-bit value, written as a subtraction because 2147483648 does not fit in an
    // int. The first event carries it and the later ones carry the largest, so both ends of the
    // range are stored.
    std::int32_t score = -2147483647 - 1;
    for (const std::string& text : nasty) {
      progressions.push_back(Progression(text, score));
      score = 2147483647;
      // The same text serves as event name, parameter key and parameter value, so each of these
      // places has to keep it intact.
      AppEvent app{text, std::nullopt, {{text, text}, {"fb_success", text}}, 42};
      appEvents.push_back(app);
      ASSERT_TRUE(queue.Append(progressions.back()));
      ASSERT_TRUE(queue.Append(app));
    }
  }
  // The first queue has been destroyed by now, so these events come from the file, in the order
  // they were appended.
  EventQueue reopened(file);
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
         // The queue in the block above created valid tables and closed again, so the extra column
         // is all that differs from a good file.
         RunSql(f, "ALTER TABLE app_events ADD COLUMN extra TEXT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qd::testsupport::TempFolder folder;
    const fs::path file = folder.path() / "events.sqlite";
    c.damage(file);
    // Read before the queue opens, because opening moves the file away.
    const std::string damagedBytes = ReadAll(file);

    LogCapture log;
    {
      EventQueue queue(file);
      EXPECT_TRUE(queue.persistent());
      EXPECT_TRUE(queue.progressionEvents().empty());
      EXPECT_TRUE(queue.Append(Progression("Level 1", 10)));
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("was damaged"));
    // The name is searched by prefix because the rest of it is chosen when the file is moved.
    std::vector<fs::path> moved = folder.FilesStartingWith("events.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadAll(moved[0]), damagedBytes) << "the damaged file is kept as it was";
    EXPECT_TRUE(log.Contains(moved[0].filename().string()));

    log.Clear();
    EventQueue reopened(file);
    EXPECT_EQ(reopened.progressionEvents().size(), 1u);
    EXPECT_TRUE(log.Lines().empty()) << "the fresh file opens cleanly";
  }
}

TEST(EventQueue, MemoryQueueWhenAskedOrWhenTheFileCannotBeUsed) {
  qd::testsupport::TempFolder folder;
  // A regular file used as a folder: no database can be created beneath it.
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
    // Checked in both directions: a memory queue that was asked for must not log the warning.
    EXPECT_EQ(log.Contains("only until the game quits"), c.logsError);
    AppEvent event{"fb_mobile_activate_app", 2.5, {}, 7};
    EXPECT_TRUE(queue.Append(event));
    EXPECT_EQ(queue.appEvents(), std::vector<AppEvent>{event});
  }
  EXPECT_EQ(folder.FilesStartingWith("events").size(), 0u);
}

TEST(EventQueue, NaNValueIsKeptAsNone) {
  EventQueue queue({});
  // NaN is unequal even to itself, so an event holding one would not compare equal to its own
  // copy. Append succeeds and drops just the value.
  ASSERT_TRUE(queue.Append(AppEvent{"x", std::nan(""), {}, 1}));
  ASSERT_EQ(queue.appEvents().size(), 1u);
  EXPECT_FALSE(queue.appEvents()[0].valueToSum.has_value());
}

}  // namespace
}  // namespace qd
