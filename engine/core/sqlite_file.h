#pragma once
// SQLite plumbing for the engine's stores that each keep one database file (the preferences,
// the event queue): handles, small statement helpers, and the opening of a store's file with
// its checks and recovery. Internal to the engine; the game never includes it.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qd::sqlite {

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// Prepares `sql` for repeated use; `out` holds the statement, or nothing on failure.
int Prepare(sqlite3* db, const char* sql, Statement& out);
// Runs constant SQL (one statement) to completion; `firstText` gets the first column of the
// first row.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr);
// Empty for NULL; valid until the statement steps again.
std::string_view ColumnText(sqlite3_stmt* statement, int column);
// Binds the whole string, embedded NULs included; an empty one still binds as text. The text
// must stay alive until the statement has run.
int BindText(sqlite3_stmt* statement, int index, std::string_view text);
// Steps a bound write once, then readies the statement for the next use. On failure the
// connection's sqlite3_errmsg still tells why.
int RunWrite(sqlite3_stmt* statement);

// A path in single quotes, for log lines.
std::string Quoted(const std::filesystem::path& file);

// True when a failure at `file` comes from its disk being full: SQLite says so, the system
// said "no space", or less than a megabyte is left in the file's folder. SQLite often
// reports a full disk as a plain I/O error, so the space left is asked for too.
bool DiskIsFull(const std::filesystem::path& file, sqlite3* db, int rc);

// FoundEmpty: open, but the file was a 0-byte one, now made a new store.
enum class Outcome { Ok, FoundEmpty, Damaged, Unusable };

struct OpenResult {
  Outcome outcome = Outcome::Ok;
  std::string problem;  // what was wrong, for the log
  bool diskFull = false;  // Unusable because the disk is full
};

// Ok or FoundEmpty: the file is open.
[[nodiscard]] inline bool IsOpen(const OpenResult& r) {
  return r.outcome == Outcome::Ok || r.outcome == Outcome::FoundEmpty;
}

// The outcome of a failed SQLite call: Damaged when the file is corrupt or not a database.
OpenResult Failed(int rc, sqlite3* db);

// What a store keeps in its file.
struct Layout {
  // The file must hold this store's tables and nothing else, or nothing at all (`isNew`).
  std::function<OpenResult(sqlite3* db, bool& isNew)> check;
  // Reads what the store keeps in memory from the checked file (a new one holds nothing),
  // before anything is written to it. Optional.
  std::function<OpenResult(sqlite3* db, bool isNew)> load;
  // Makes the tables in a new file, inside the opening's transaction.
  std::function<int(sqlite3* db)> create;
};

// Opens `file` (never read as a URI or ":memory:"), refuses a read-only one, switches to a
// write-ahead log with synchronous=FULL, then, holding the write lock (waiting for another
// copy of the game that holds it), runs the integrity check and the layout's check and load
// and makes the tables of a new file. On Ok or FoundEmpty `db` is open.
OpenResult OpenFile(const std::filesystem::path& file, const Layout& layout, Database& db);

// Copies the database open in `db` to a free "<file>.kept-<UTC time>[-N]" beside `file`.
bool KeepCopy(sqlite3* db, const std::filesystem::path& file, std::filesystem::path& copiedTo,
              std::string& problem);

// How a store names itself in the errors it logs.
struct Wording {
  std::string_view title;       // starts a sentence: "Event queue"
  std::string_view name;        // inside one: "event queue"
  std::string_view memoryOnly;  // "; events will be kept only until the game quits"
  std::string_view freshStart;  // what a replaced file gives: "started an empty queue"
  // The start of the error when the folder for `file` cannot be made.
  std::string (*cannotCreateFolder)(const std::filesystem::path& file);
};

// Creates the folder of `file`, then runs `open` on it. A file found empty is logged. A damaged file is moved aside, with its
// -wal, -shm and -journal files, to "<file>.corrupt-<UTC time>[-N]" and `open` runs again on a
// fresh one. Every problem is logged as one error in the store's words. True when the store
// has its file; false leaves the store to keep its data in memory for this run.
bool OpenOrStartAfresh(const std::filesystem::path& file,
                       const std::function<OpenResult()>& open, const Wording& wording);

}  // namespace qd::sqlite
