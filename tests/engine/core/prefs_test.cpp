/*
 * Checks that saved preferences outlive the store that wrote them, by writing through one
 * PreferenceStore, destroying or killing it, and reading back through another on the same path.
 * Most tests work on real SQLite files in a temporary folder, and several first alter the file
 * with raw bytes or SQL before a store opens it. Captured log lines show whether an open went
 * quietly, and a store that cannot use its place must still work from memory. The global Prefs
 * functions share one store across the process, so their test closes it at both ends. The last
 * test covers only how environment variables pick the data folder.
 */
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace qd {
namespace {
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// existence separately where it matters.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The stream is a temporary, so the bytes are flushed and the file closed when the statement ends,
// before any store opens it.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Edits a file behind the store's back, the way another program (or a bad disk) would.
void RawSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // ASSERT_EQ leaves only this helper when it fails; the calling test carries on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  // EXPECT rather than ASSERT, so the message is freed and the connection closed even when the SQL
  // fails. The error text is streamed only on failure. One call may run several statements
  // separated by semicolons.
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

class PrefsFileTest : public testsupport::TempFolderTest {
 protected:
  // The base class is built first, so dir_ is ready here. This only names a path; the file appears
  // when a test creates it.
  fs::path file_ = dir_ / "prefs.db";
};

// Each block destroys its store before the next one opens, so the later reads can only be answered
// from the file.
TEST_F(PrefsFileTest, WritesSurviveReopening) {
  {
    PreferenceStore store(file_);
    ASSERT_TRUE(store.persistent());
    store.SetInt("MaxPassedLevel", 3);
    // The two ends of the int range must come back unchanged, without clamping or wrapping.
    store.SetInt("lowest", INT_MIN);
    store.SetInt("highest", INT_MAX);
    store.SetString("EM_KESTR_CONSENT", "granted");
    store.SetString("empty", "");
    // A key holds one kind at a time: writing the other kind must also drop the old value, which
    // the second block checks from both sides.
    store.SetString("text then int", "was text");
    store.SetInt("text then int", 7);
    store.SetInt("int then text", 7);
    store.SetString("int then text", "now text");
    store.SetInt("overwritten", 1);
    store.SetInt("overwritten", 2);
    store.SetInt("deleted", 5);
    store.DeleteKey("deleted");
  }
  {
    PreferenceStore store(file_);
    EXPECT_EQ(store.file(), file_);
    EXPECT_EQ(store.GetInt("MaxPassedLevel"), 3);
    EXPECT_EQ(store.GetInt("lowest"), INT_MIN);
    EXPECT_EQ(store.GetInt("highest"), INT_MAX);
    EXPECT_EQ(store.GetString("EM_KESTR_CONSENT"), "granted");
    EXPECT_TRUE(store.HasKey("empty"));
    // A stored empty string is a value, not a missing key; treating it as missing would give
    // "default" here.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetInt("text then int"), 7);
    // Reading a key as the wrong kind gives the caller's default and converts nothing: the stored
    // 7 does not become "7".
    EXPECT_EQ(store.GetString("text then int", "none"), "none");
    EXPECT_EQ(store.GetString("int then text"), "now text");
    EXPECT_EQ(store.GetInt("int then text", -1), -1);
    EXPECT_EQ(store.GetInt("overwritten"), 2);
    EXPECT_FALSE(store.HasKey("deleted"));
    // Emptied just before closing, so the third store below shows that the erasure reached the
    // file too.
    store.DeleteAll();
  }
  PreferenceStore store(file_);
  EXPECT_FALSE(store.HasKey("MaxPassedLevel"));
  EXPECT_FALSE(store.HasKey("EM_KESTR_CONSENT"));
}

TEST_F(PrefsFileTest, WritesSurviveTheGameBeingKilled) {
  pid_t child = fork();
  ASSERT_NE(child, -1);
  // The child must never return into the test runner, or the remaining tests would run twice; the
  // signal at the end of this block stops it.
  if (child == 0) {
    PreferenceStore store(file_);
    store.SetInt("GlobalScore", 450);
    store.SetString("EM_KESTR_CONSENT", "granted");
    raise(SIGKILL);  // no destructor, no close: whatever is not committed yet is lost
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves the child died from a signal; a normal exit would mean the kill was never put to the
  // test.
  ASSERT_TRUE(WIFSIGNALED(status));
  // Capturing starts before the store opens, since whatever an abrupt end leaves behind must be
  // accepted without a logged complaint.
  LogCapture log;
  PreferenceStore store(file_);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(store.GetInt("GlobalScore"), 450);
  EXPECT_EQ(store.GetString("EM_KESTR_CONSENT"), "granted");
}

// The browser copies the data folder back to lasting storage when the store says it
// committed: once per write outside a batch, once per outermost batch, never for a write
// that is still open in a batch.
TEST_F(PrefsFileTest, CommitListenerHearsEachCommittedSaveOnce) {
  // Static, so the lambda can reach the counter without capturing anything. It is set to zero
  // separately because a static keeps its value if the test is repeated in one process.
  static int commits = 0;
  commits = 0;
  PreferenceStore::SetCommitListener([] { ++commits; });
  {
    PreferenceStore store(file_);
    ASSERT_TRUE(store.persistent());
    store.SetInt("MaxPassedLevel", 3);
    store.SetString("EM_KESTR_CONSENT", "granted");
    store.DeleteKey("MaxPassedLevel");
    // Two sets and one delete outside any batch: a delete counts as a commit like any other write.
    EXPECT_EQ(commits, 3);
    {
      PreferenceBatch outer(store);
      store.SetInt("GlobalScore", 450);
      {
        PreferenceBatch inner(store);
        store.SetInt("Character", 2);
      }
      store.SetInt("SoundOn", 0);
      // The inner batch has already ended, yet the count is still 3: only the end of the outermost
      // batch commits, taking the count to 4 for all three writes together.
      EXPECT_EQ(commits, 3);
    }
    EXPECT_EQ(commits, 4);
  }
  // The listener belongs to the class, not to one store, so it would outlive this test. The write
  // of 500 below shows it is gone, as the count stays at 4.
  PreferenceStore::SetCommitListener(nullptr);
  PreferenceStore store(file_);
  store.SetInt("GlobalScore", 500);
  EXPECT_EQ(commits, 4);
  // Written inside the inner batch, so this shows that nested writes reach the file along with the
  // outer ones.
  EXPECT_EQ(store.GetInt("Character"), 2);
}

// Runs on memory-only stores. Each row prepares a fresh store, then the same four reads are made,
// so a row shows how "key" looks as an int and as text at once.
TEST(PreferenceStoreTest, KindsAndDefaults) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> setUp;
    bool hasKey;
    int intRead;                     // GetInt("key", -1)
    const char* stringRead;          // GetString("key", "default")
    const char* otherRead = "none";  // GetString("other", "none")
  };
  const Case cases[] = {
      {"missing", [](PreferenceStore&) {}, false, -1, "default"},
      {"read before any write",
       [](PreferenceStore& s) {
         (void)s.GetInt("key", 0);
         (void)s.GetString("other", "");
       },
       false, -1, "default"},
      {"written after reads that found nothing",
       [](PreferenceStore& s) {
         (void)s.GetInt("key", 0);
         (void)s.GetString("other", "");
         // A store that remembers failed lookups must forget them on a write, or these two would
         // still read as -1 and "none".
         s.SetInt("key", 5);
         s.SetString("other", "kept");
       },
       true, 5, "default", "kept"},
      {"int", [](PreferenceStore& s) { s.SetInt("key", 5); }, true, 5, "default"},
      {"zero int", [](PreferenceStore& s) { s.SetInt("key", 0); }, true, 0, "default"},
      {"string", [](PreferenceStore& s) { s.SetString("key", "5"); }, true, -1, "5"},
      {"string replaces int",
       [](PreferenceStore& s) {
         s.SetInt("key", 5);
         s.SetString("key", "text");
       },
       true, -1, "text"},
      {"int replaces string",
       [](PreferenceStore& s) {
         s.SetString("key", "text");
         s.SetInt("key", 5);
       },
       true, 5, "default"},
      {"deleted",
       [](PreferenceStore& s) {
         s.SetInt("key", 5);
         s.SetString("other", "kept");
         s.DeleteKey("key");
         // Deleting a key that was never set must do nothing: "other" still has to read "kept".
         s.DeleteKey("never set");
       },
       false, -1, "default", "kept"},
      {"erased",
       [](PreferenceStore& s) {
         s.SetInt("key", 5);
         s.SetString("other", "gone");
         s.DeleteAll();
       },
       false, -1, "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty path asks for a store without a file. The braces matter: with parentheses this line
    // would declare a function instead of a store.
    PreferenceStore store{std::filesystem::path()};
    EXPECT_FALSE(store.persistent());
    c.setUp(store);
    EXPECT_EQ(store.HasKey("key"), c.hasKey);
    EXPECT_EQ(store.GetInt("key", -1), c.intRead);
    EXPECT_EQ(store.GetString("key", "default"), c.stringRead);
    EXPECT_EQ(store.GetString("other", "none"), c.otherRead);
  }
}

TEST_F(PrefsFileTest, CreatesMissingFolders) {
  // Two folder levels are missing, and one name holds a space.
  fs::path nested = dir_ / "saves" / "player one" / "prefs.db";
  {
    PreferenceStore store(nested);
    EXPECT_TRUE(store.persistent());
    store.SetInt("MaxPassedLevel", 2);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_EQ(PreferenceStore(nested).GetInt("MaxPassedLevel"), 2);
}

// Every kind of damage must end the same way: one error naming the file and the problem, the old
// bytes kept under a ".corrupt-" name, and a fresh, persistent store in their place.
TEST_F(PrefsFileTest, DamagedFileIsMovedAsideAndReplaced) {
  // Writes a valid file with one row, so the cases that use it can spoil just that row.
  auto realStore = [](const fs::path& file) {
    PreferenceStore store(file);
    store.SetInt("survivor", 1);
  };
  struct Case {
    // A std::string, because the file name is built from it with +.
    std::string name;
    std::function<void(const fs::path&)> damage;
    const char* problem;  // part of the logged error
  };
  const std::vector<Case> cases = {
      {"garbage", [](const fs::path& f) { WriteBytes(f, std::string(3000, '\x5a') + "survivor"); },
       "file is not a database"},
      {"truncated",
       [](const fs::path& f) {
         {
           // 200 values of 200 characters make about 40,000 bytes, enough to span many database
           // pages, so cutting the file in half removes pages that the rest still refers to. The
           // store is closed first so that the size is final.
           PreferenceStore store(f);
           store.SetInt("survivor", 1);
           for (int i = 0; i < 200; ++i) {
             store.SetString("filler " + std::to_string(i), std::string(200, 'x'));
           }
         }
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       "malformed"},
      {"other program's database",
       [](const fs::path& f) { RawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); },
       "no table 'prefs'"},
      {"different layout",
       [](const fs::path& f) {
         // The key "survivor" is there, but without a 'kind' column the row cannot be read, so the
         // whole file counts as damaged.
         RawSql(f,
                "CREATE TABLE prefs (key TEXT PRIMARY KEY, value);"
                "INSERT INTO prefs VALUES ('survivor', 1)");
       },
       "different layout (no column 'kind')"},
      {"a view named prefs",
       [](const fs::path& f) { RawSql(f, "CREATE VIEW prefs AS SELECT 1 AS key, 0 AS kind, 1 AS int_value, NULL AS text_value"); },
       "no table 'prefs'"},
      {"row of neither kind",
       [&](const fs::path& f) {
         realStore(f);
         RawSql(f, "PRAGMA ignore_check_constraints = ON; UPDATE prefs SET kind = 7");
       },
       "CHECK constraint failed"},
      {"integer too large",
       [&](const fs::path& f) {
         realStore(f);
         // 5000000000 fits an SQLite integer but is above INT_MAX (2147483647), so an int cannot
         // hold it.
         RawSql(f, "PRAGMA ignore_check_constraints = ON; UPDATE prefs SET int_value = 5000000000");
       },
       "CHECK constraint failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir_ / (c.name + ".db");
    c.damage(file);
    // Must be read before the store opens, because opening moves this file away.
    const std::string damagedBytes = ReadBytes(file);
    {
      LogCapture log;
      PreferenceStore store(file);
      EXPECT_TRUE(store.persistent());
      EXPECT_FALSE(store.HasKey("survivor"));
      // ASSERT, because the lines below index the first entry.
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
      EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;
      EXPECT_NE(log.Lines()[0].text.find(c.problem), std::string::npos) << log.Lines()[0].text;
      store.SetInt("written after", 9);
    }
    std::vector<fs::path> aside = FilesStartingWith(file.filename().string() + ".corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    // The player's damaged file is moved, not rewritten: the copy must match byte for byte.
    EXPECT_EQ(ReadBytes(aside[0]), damagedBytes);

    // The second open must be quiet, which shows the replacement is a sound file and not damaged
    // again.
    LogCapture log;
    PreferenceStore reopened(file);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(reopened.GetInt("written after"), 9);
  }
}

// What a later version of the game may do to the file: every change keeps the player's level
// and score, this version saves into it, and what it does not know stays as it was.
TEST_F(PrefsFileTest, FileOfANewerVersionIsReadAndWrittenWithoutLosingWhatItAdded) {
  struct Case {
    const char* name;
    const char* change;  // run on a file this version wrote
    const char* kept;    // a query on the file after this version saved: 1 when it kept the change
    int version;         // the file's user_version afterwards
  };
  const Case cases[] = {
      {"file before versions", "PRAGMA user_version = 0", "SELECT 1", 1},
      {"extra column",
       "ALTER TABLE prefs ADD COLUMN changed_at INTEGER DEFAULT 0; UPDATE prefs SET changed_at = 77",
       "SELECT count(*) = 2 FROM prefs WHERE changed_at = 77 AND key IN ('GlobalScore', 'MaxPassedLevel')", 1},
      {"added index", "CREATE INDEX prefs_by_kind ON prefs (kind)",
       "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs_by_kind'", 1},
      {"trigger and table",
       "CREATE TABLE history (key TEXT, at INTEGER); "
       "CREATE TRIGGER remember AFTER UPDATE ON prefs BEGIN INSERT INTO history VALUES (new.key, 1); END",
       "SELECT count(*) >= 1 FROM history WHERE key = 'GlobalScore'", 1},
      {"higher version", "PRAGMA user_version = 7", "SELECT 1", 7},
      {"all at once",
       "ALTER TABLE prefs ADD COLUMN note TEXT; UPDATE prefs SET note = 'n'; CREATE INDEX by_note ON prefs (note); "
       "CREATE TABLE extras (x); INSERT INTO extras VALUES (5); PRAGMA user_version = 3",
       "SELECT (SELECT count(*) FROM prefs WHERE note = 'n') = 2 AND (SELECT x FROM extras) = 5", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (std::string(c.name) + ".db");
    {
      PreferenceStore store(file);
      store.SetInt("MaxPassedLevel", 6);
      store.SetInt("GlobalScore", 3320);
    }
    // Runs between two stores, never beside an open one, as an upgrade between two sessions would.
    RawSql(file, c.change);
    {
      LogCapture log;
      PreferenceStore store(file);
      // Only messages containing "damaged" are ruled out here; other log lines would not fail the
      // test.
      EXPECT_EQ(log.CountContaining("damaged"), 0);
      EXPECT_TRUE(store.persistent());
      EXPECT_EQ(store.GetInt("MaxPassedLevel"), 6);
      EXPECT_EQ(store.GetInt("GlobalScore"), 3320);
      // This overwrites an existing row, which must be updated in place. Deleting and inserting it
      // again would reset changed_at from 77 to its default 0, lose the note, and never fire the
      // AFTER UPDATE trigger that fills history.
      store.SetInt("GlobalScore", 3400);
      store.SetString("EM_KESTR_CONSENT", "SAVED");
    }
    EXPECT_TRUE(FilesStartingWith(file.filename().string() + ".corrupt-").empty());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Gives the first column of the first row, or -1 when the SQL fails or finds no row, so a
    // broken query cannot pass for the expected 1.
    auto number = [db](const char* sql) {
      sqlite3_stmt* s = nullptr;
      int value = -1;
      if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        value = sqlite3_column_int(s, 0);
      }
      sqlite3_finalize(s);
      return value;
    };
    EXPECT_EQ(number(c.kept), 1);
    // A file at version 0 is raised to 1, but a higher number such as 7 or 3 is left alone.
    EXPECT_EQ(number("PRAGMA user_version"), c.version);
    sqlite3_close(db);
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.GetInt("GlobalScore"), 3400);
    EXPECT_EQ(reopened.GetInt("MaxPassedLevel"), 6);
    EXPECT_EQ(reopened.GetString("EM_KESTR_CONSENT"), "SAVED");
  }
}

// A looser table from a later version may hold rows of neither kind: they stay, unread.
TEST_F(PrefsFileTest, RowsThisVersionCannotReadAreLeftInTheFile) {
  RawSql(file_,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, int_value INTEGER, text_value TEXT, extra);"
         "INSERT INTO prefs VALUES ('MaxPassedLevel', 0, 4, NULL, NULL), ('GlobalScore', 0, 900, NULL, NULL),"
         "('Colour', 2, NULL, NULL, x'ff'), ('Huge', 0, 5000000000, NULL, NULL);"
         "PRAGMA user_version = 2");
  {
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.GetInt("MaxPassedLevel"), 4);
    EXPECT_EQ(store.GetInt("GlobalScore"), 900);
    EXPECT_FALSE(store.HasKey("Colour"));
    EXPECT_FALSE(store.HasKey("Huge"));
    // One message covers both rows and names their keys; the readable rows beside them still load.
    EXPECT_EQ(log.CountContaining("holds 2 value(s) this version cannot read ('Colour', 'Huge')"), 1);
    // A save is made on purpose, since writing must not sweep out the rows that could not be read.
    store.SetInt("MaxPassedLevel", 5);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs WHERE key IN ('Colour', 'Huge')", -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 2);
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_EQ(PreferenceStore(file_).GetInt("MaxPassedLevel"), 5);
}

// The sums and maxima that copies sharing a file save with: they start from what the file
// holds now, not from what this store read when it opened.
TEST_F(PrefsFileTest, AddAndRaiseStartFromWhatTheFileHoldsNow) {
  struct Case {
    const char* name;
    std::function<void(PreferenceStore&)> stored;  // written by another copy after `mine` opened
    int added;                                      // AddToInt("n", 50, 0, 1000)
    int raised;                                     // RaiseInt("m", 5, 0, 100)
  };
  // The stored number is brought into the range before it is used, and so is the result. 990 + 50
  // = 1040 becomes 1000; INT_MIN first becomes 0, then 0 + 50 = 50; INT_MAX becomes 100, which
  // beats 5. Text or a missing key counts as 0.
  const Case cases[] = {
      {"nothing stored", [](PreferenceStore&) {}, 50, 5},
      {"another copy's numbers", [](PreferenceStore& o) { o.SetInt("n", 300); o.SetInt("m", 9); }, 350, 9},
      {"lower level stored", [](PreferenceStore& o) { o.SetInt("m", 2); }, 50, 5},
      {"out of range", [](PreferenceStore& o) { o.SetInt("n", 990); o.SetInt("m", -40); }, 1000, 5},
      {"below the range", [](PreferenceStore& o) { o.SetInt("n", INT_MIN); o.SetInt("m", INT_MAX); }, 50, 100},
      {"text", [](PreferenceStore& o) { o.SetString("n", "lots"); o.SetString("m", "ten"); }, 50, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (std::string(c.name) + ".db");
    PreferenceStore mine(file);
    // Makes sure this store has opened and used the file before the other copy writes, so what it
    // read at opening is out of date.
    mine.SetInt("unrelated", 1);
    {
      PreferenceStore other(file);
      c.stored(other);
    }
    EXPECT_EQ(mine.AddToInt("n", 50, 0, 1000), c.added);
    EXPECT_EQ(mine.RaiseInt("m", 5, 0, 100), c.raised);
    // The store's own view must follow the sum it has just saved, not keep the older number.
    EXPECT_EQ(mine.GetInt("n"), c.added);
    PreferenceStore after(file);
    EXPECT_EQ(after.GetInt("n"), c.added);
    EXPECT_EQ(after.GetInt("m"), c.raised);

    // The same sums must hold without a file, where the stored numbers sit in the store itself.
    PreferenceStore memory{fs::path()};
    c.stored(memory);
    EXPECT_EQ(memory.AddToInt("n", 50, 0, 1000), c.added);
    EXPECT_EQ(memory.RaiseInt("m", 5, 0, 100), c.raised);
  }
}

TEST_F(PrefsFileTest, SecondDamagedFileDoesNotReplaceTheFirst) {
  LogCapture log;
  WriteBytes(file_, std::string(1000, 'a'));
  { PreferenceStore store(file_); }
  // Overwrites the fresh file that the first open put in place. The different letter tells the two
  // copies apart later.
  WriteBytes(file_, std::string(1000, 'b'));
  { PreferenceStore store(file_); }
  EXPECT_EQ(log.CountContaining("was damaged"), 2);
  std::vector<std::string> contents;
  for (const fs::path& aside : FilesStartingWith("prefs.db.corrupt-"))
    contents.push_back(ReadBytes(aside));
  // Sorted so that the comparison does not depend on the order in which the files are listed.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{std::string(1000, 'a'), std::string(1000, 'b')}));
}

TEST_F(PrefsFileTest, UnusablePlaceFallsBackToMemory) {
  struct Case {
    const char* name;
    fs::path file;
    const char* problem;
  };
  // Two obstacles: a file standing where a folder is needed, and a folder standing where the file
  // is needed.
  WriteBytes(dir_ / "plain file", "not a folder");
  fs::create_directory(dir_ / "folder.db");
  const Case cases[] = {
      {"folder is a file", dir_ / "plain file" / "prefs.db",
       "Cannot create the preferences folder"},
      {"file is a folder", dir_ / "folder.db", "Cannot use preferences file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    PreferenceStore store(c.file);
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(c.problem), std::string::npos) << log.Lines()[0].text;
    // Losing the file must not stop play: values still work for as long as this store lives.
    store.SetInt("GlobalScore", 30);
    EXPECT_EQ(store.GetInt("GlobalScore"), 30);
  }
  // Neither obstacle may be changed, replaced or moved aside as if it were a damaged preferences
  // file.
  EXPECT_EQ(ReadBytes(dir_ / "plain file"), "not a folder");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.db"));
  EXPECT_TRUE(FilesStartingWith("folder.db.corrupt").empty());
}

TEST_F(PrefsFileTest, KeysAndValuesAreStoredVerbatim) {
  // Keys with a meaning in SQL, in patterns or as parameters, plus an empty one and one in
  // Cyrillic with an emoji. The key with a zero byte gives its length, 10, because a plain literal
  // would stop at "nul" and become the same key as the next one.
  const std::vector<std::string> keys = {
      "it's",
      "\"quoted\"",
      "'; DROP TABLE prefs; --",
      "x') ; DELETE FROM prefs WHERE ('1' = '1",
      "%",
      "_",
      "?1",
      "",
      std::string("nul\0inside", 10),
      "nul",
      "ключ 🔑",
      " padded ",
  };
  {
    PreferenceStore store(file_);
    for (const std::string& key : keys) store.SetString(key, "value of " + key);
    store.SetInt("counter", 1);
  }
  LogCapture log;
  PreferenceStore store(file_);
  EXPECT_TRUE(log.Lines().empty());
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store.GetString(key), "value of " + key);
  }
  // If "%" acted as a wildcard, this would delete every key. Deleting "nul" must likewise leave
  // the longer key that continues after the zero byte.
  store.DeleteKey("%");
  store.DeleteKey("nul");
  PreferenceStore reopened(file_);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_EQ(reopened.HasKey(key), key != "%" && key != "nul");
  }
  EXPECT_EQ(reopened.GetInt("counter"), 1);
}

TEST_F(PrefsFileTest, FileNamesAreNeverReadAsSqliteOptions) {
  // The names must be passed bare, since a folder in front would turn ":memory:" into an ordinary
  // path. So the working folder moves instead, and is put back at the end because the whole
  // process shares it.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_);
  for (const char* name : {"file:prefs.db?mode=memory", ":memory:"}) {
    SCOPED_TRACE(name);
    // The temporary store is gone when the statement ends, so the read below needs a real file; a
    // memory database would have lost the 6.
    PreferenceStore(name).SetInt("MaxPassedLevel", 6);
    EXPECT_TRUE(fs::is_regular_file(dir_ / name));
    EXPECT_EQ(PreferenceStore(name).GetInt("MaxPassedLevel"), 6);
  }
  fs::current_path(previous);
}

TEST_F(PrefsFileTest, GlobalStoreStartsInMemoryUntilOpened) {
  // Drops any store an earlier test left open, as the global one is shared by the whole process.
  Prefs::Close();
  Prefs::SetInt("GlobalScore", 10);
  EXPECT_FALSE(Prefs::Store().persistent());
  EXPECT_TRUE(Prefs::Store().file().empty());
  EXPECT_EQ(Prefs::GetInt("GlobalScore"), 10);

  Prefs::Open(file_);
  // Opening a file replaces the memory store and does not carry its values over.
  EXPECT_FALSE(Prefs::HasKey("GlobalScore"));
  Prefs::SetInt("MaxPassedLevel", 4);
  Prefs::SetString("EM_KESTR_CONSENT", "granted");
  Prefs::SetInt("ADS", 1);
  Prefs::DeleteKey("ADS");
  EXPECT_EQ(Prefs::GetString("EM_KESTR_CONSENT"), "granted");
  Prefs::Close();
  {
    PreferenceStore onDisk(file_);
    EXPECT_EQ(onDisk.GetInt("MaxPassedLevel"), 4);
    EXPECT_EQ(onDisk.GetString("EM_KESTR_CONSENT"), "granted");
    EXPECT_FALSE(onDisk.HasKey("ADS"));
  }

  Prefs::Open(file_);
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("MaxPassedLevel"));
  // Switches straight from an open file to memory, without a Close in between.
  Prefs::OpenInMemory();
  EXPECT_FALSE(Prefs::Store().persistent());
  Prefs::Close();
  // Read from the file through a separate store, so DeleteAll is shown to have emptied the disk
  // and not just the global store's view.
  EXPECT_FALSE(PreferenceStore(file_).HasKey("EM_KESTR_CONSENT"));
}

using testsupport::ScopedEnv;

// XDG_DATA_HOME counts only when it is an absolute path; unset, empty or relative, it gives way to
// HOME. With HOME empty or unset as well, the result is a folder relative to the working folder.
TEST(DefaultDataDirTest, FollowsXdgThenHome) {
  struct Case {
    const char* xdgDataHome;  // null: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data", "/home/p", "/data/quickdraw"},
      {nullptr, "/home/p", "/home/p/.local/share/quickdraw"},
      {"", "/home/p", "/home/p/.local/share/quickdraw"},
      {"relative/dir", "/home/p", "/home/p/.local/share/quickdraw"},
      {nullptr, "", "./quickdraw-data"},
      {nullptr, nullptr, "./quickdraw-data"},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so unset variables get a label in the
    // trace.
    SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " | " +
                 (c.home ? c.home : "(unset)"));
    // Both variables are set for every row, so the result does not depend on the environment the
    // tests run in.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), std::filesystem::path(c.expected));
  }
}

}  // namespace
}  // namespace qd
