#include "engine/core/sqlite_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

// Durability: a write-ahead log with synchronous=FULL. SQLite then fsyncs the log before a
// commit returns, so a write is safe from a crash or a power cut as soon as it returns; older
// data is never at risk because the database file is only rewritten by checkpoints, which
// are crash-safe themselves. NORMAL would sync only at checkpoints and could drop the newest
// writes on a power cut. The log rather than a rollback journal: one append and one fsync per
// write instead of journal, database and journal delete.

namespace qd::sqlite {
namespace fs = std::filesystem;

namespace {

constexpr int kBusyTimeoutMs = 2000;  // another copy of the game writing the same file
constexpr int kBusyRetryMs = 10;
constexpr int kFreshFileSec = 10;  // a 0-byte file younger than this is being created
constexpr std::uintmax_t kFullDiskBytes = 1 << 20;  // less free space than this: the disk is full

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &utc);
  return std::string(text, length);
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
  path += std::string(suffix);
  return path;
}

// SQLite's files beside the database; they travel with it so that a stale log is never
// replayed into the fresh file.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

bool NameTaken(const fs::path& candidate) {
  if (Exists(candidate)) return true;
  for (std::string_view suffix : kSideSuffixes) {
    if (Exists(WithSuffix(candidate, suffix))) return true;
  }
  return false;
}

// A name "<file><label><time>[-n]" that neither a file nor its side files use; empty when
// there is none.
fs::path FreeName(const fs::path& file, std::string_view label) {
  const fs::path base = WithSuffix(file, std::string(label) + UtcStamp());
  fs::path name = base;
  for (int n = 2; NameTaken(name); ++n) {
    if (n > 1000) return {};
    name = WithSuffix(base, "-" + std::to_string(n));
  }
  return name;
}

// Renames `file` and its side files to a free "<file>.corrupt-<time>[-n]".
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& problem) {
  movedTo = FreeName(file, ".corrupt-");
  if (movedTo.empty()) {
    problem = "no free name next to it";
    return false;
  }
  std::error_code ec;
  fs::rename(file, movedTo, ec);
  if (ec) {
    problem = ec.message();
    return false;
  }
  for (std::string_view suffix : kSideSuffixes) {
    fs::path side = WithSuffix(file, suffix);
    if (!Exists(side)) continue;
    fs::rename(side, WithSuffix(movedTo, suffix), ec);
    if (ec && !fs::remove(side, ec)) {
      problem = "cannot move or remove " + Quoted(side);
      return false;
    }
  }
  return true;
}

}  // namespace

int Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

int Exec(sqlite3* db, const char* sql, std::string* firstText) {
  Statement statement;
  int rc = Prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (first && firstText != nullptr) *firstText = ColumnText(statement.get(), 0);
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int RunWrite(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Quoted(const fs::path& file) {
  std::string text = "'";  // built by appending: GCC 12 warns falsely on "'" + string
  text += file.string();
  text += '\'';
  return text;
}

OpenResult Failed(int rc, sqlite3* db) {
  int primary = rc & 0xff;
  bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
  return {damaged ? Outcome::Damaged : Outcome::Unusable, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc),
          !damaged && (primary == SQLITE_FULL || error == ENOSPC || error == EDQUOT)};
}

bool DiskIsFull(const fs::path& file, sqlite3* db, int rc) {
  if ((rc & 0xff) == SQLITE_FULL) return true;
  if (db != nullptr) {
    const int error = sqlite3_system_errno(db);
    if (error == ENOSPC || error == EDQUOT) return true;
  }
  if ((rc & 0xff) != SQLITE_IOERR && (rc & 0xff) != SQLITE_CANTOPEN) return false;
  std::error_code ec;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const fs::space_info space = fs::space(folder, ec);
  return !ec && space.available < kFullDiskBytes;
}

OpenResult OpenFile(const fs::path& file, const Layout& layout, Database& db) {
  // SQLite reads "file:..." names as URIs with options and ":memory:" as no file at all; an
  // absolute path is always just a path.
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) return {Outcome::Unusable, ec.message()};
  // A 0-byte file where a store should be: SQLite would take it for a new, empty database.
  // One made in the last moments is another copy of the game creating it right now.
  bool foundEmpty = fs::is_regular_file(absolute, ec) && fs::file_size(absolute, ec) == 0 && !ec &&
                    !Exists(WithSuffix(absolute, "-wal"));
  if (foundEmpty) {
    const auto age = fs::file_time_type::clock::now() - fs::last_write_time(absolute, ec);
    foundEmpty = !ec && age > std::chrono::seconds(kFreshFileSec);
  }
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(absolute.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database opened(raw);  // SQLite hands back a handle even when opening fails
  if (rc != SQLITE_OK) {
    return {Outcome::Unusable, raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"};
  }
  // SQLite falls back to reading a file it may not write; every save would then fail.
  if (sqlite3_db_readonly(raw, "main") == 1) return {Outcome::Unusable, "the file is read-only"};
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // The checks and the making of a new file's tables under one write lock: a second copy of
  // the game opening the same new file waits here, then finds the tables made. Nothing is
  // written before the checks pass, so a damaged file is moved aside exactly as it was found.
  rc = Exec(raw, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return Failed(rc, raw);
  std::string verdict;
  rc = Exec(raw, "PRAGMA integrity_check(1)", &verdict);
  if (rc != SQLITE_OK) return Failed(rc, raw);
  if (verdict != "ok") return {Outcome::Damaged, "integrity check failed: " + verdict};

  bool isNew = false;
  if (OpenResult checked = layout.check(raw, isNew); checked.outcome != Outcome::Ok) {
    return checked;
  }
  if (layout.load) {
    if (OpenResult loaded = layout.load(raw, isNew); loaded.outcome != Outcome::Ok) return loaded;
  }
  if (isNew) rc = layout.create(raw);
  if (rc == SQLITE_OK) rc = Exec(raw, "COMMIT");
  if (rc != SQLITE_OK) return Failed(rc, raw);  // closing the handle rolls back

  // Switching to the write-ahead log needs the file to itself, and SQLite does not wait for
  // that (another copy of the game opening it at the same moment may hold it): try again for
  // as long as the busy timeout.
  std::string journalMode;
  for (int waitedMs = 0;; waitedMs += kBusyRetryMs) {
    rc = Exec(raw, "PRAGMA journal_mode = WAL", &journalMode);
    if ((rc & 0xff) != SQLITE_BUSY || waitedMs >= kBusyTimeoutMs) break;
    sqlite3_sleep(kBusyRetryMs);
  }
  if (rc != SQLITE_OK) return Failed(rc, raw);
  if (journalMode != "wal") return {Outcome::Unusable, "cannot use a write-ahead log here"};
  rc = Exec(raw, "PRAGMA synchronous = FULL");
  // Taking the write lock once more proves now, not at the first save, that the file is
  // writable in its new mode.
  if (rc == SQLITE_OK) rc = Exec(raw, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Exec(raw, "COMMIT");
  if (rc != SQLITE_OK) return Failed(rc, raw);
  db = std::move(opened);
  return {isNew && foundEmpty ? Outcome::FoundEmpty : Outcome::Ok, {}};
}

bool KeepCopy(sqlite3* db, const fs::path& file, fs::path& copiedTo, std::string& problem) {
  copiedTo = FreeName(file, ".kept-");
  if (copiedTo.empty()) {
    problem = "no free name next to it";
    return false;
  }
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(copiedTo.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database target(raw);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(raw);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      rc = rc == SQLITE_DONE ? sqlite3_backup_finish(backup) : (sqlite3_backup_finish(backup), rc);
    }
  }
  if (rc != SQLITE_OK) {
    problem = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    target.reset();
    std::error_code ec;
    fs::remove(copiedTo, ec);
    return false;
  }
  return true;
}

bool OpenOrStartAfresh(const fs::path& file, const std::function<OpenResult()>& open,
                       const Wording& wording) {
  const std::string memoryOnly(wording.memoryOnly);
  std::error_code ec;
  if (fs::path folder = file.parent_path(); !folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error(wording.cannotCreateFolder(file) + " (" + ec.message() + ")" + memoryOnly + ".");
    return false;
  }
  OpenResult result = open();
  if (result.outcome == Outcome::Ok) return true;
  if (result.outcome == Outcome::FoundEmpty) {
    Log::Error(std::string(wording.title) + " " + Quoted(file) + " was empty (0 bytes); " +
               std::string(wording.freshStart) + ".");
    return true;
  }
  if (result.outcome == Outcome::Unusable) {
    // A full disk often shows only as an I/O error: the space left tells.
    result.diskFull = result.diskFull || DiskIsFull(file, nullptr, SQLITE_IOERR);
    Log::Error("Cannot use " + std::string(wording.name) + " " + Quoted(file) + " (" +
               (result.diskFull ? "the disk is full: " : "") + result.problem + ")" + memoryOnly +
               (result.diskFull ? ". Free some space on the disk." : ". Check that the file and its folder are writable."));
    return false;
  }

  const std::string title(wording.title);
  fs::path movedTo;
  std::string moveProblem;
  if (!MoveAside(file, movedTo, moveProblem)) {
    Log::Error(title + " " + Quoted(file) + " is damaged (" + result.problem +
               ") and could not be moved aside (" + moveProblem + ")" + memoryOnly + ".");
    return false;
  }
  OpenResult fresh = open();
  if (!IsOpen(fresh)) {
    Log::Error(title + " " + Quoted(file) + " was damaged (" + result.problem +
               ") and was moved to " + Quoted(movedTo) + ", but a new one cannot be started (" +
               fresh.problem + ")" + memoryOnly + ".");
    return false;
  }
  Log::Error(title + " " + Quoted(file) + " was damaged (" + result.problem + "); moved it to " +
             Quoted(movedTo) + " and " + std::string(wording.freshStart) + ".");
  return true;
}

}  // namespace qd::sqlite
