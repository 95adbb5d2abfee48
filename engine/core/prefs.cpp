#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/core/log.h"

// Durability: write-ahead log with synchronous=FULL, every setter its own autocommit
// transaction. With FULL, SQLite fsyncs the log before the commit returns, so a value is safe
// from a crash or a power cut as soon as its setter returns; earlier values are never at risk
// because the database file is only rewritten by checkpoints, which are themselves crash-safe.
// NORMAL would sync only at checkpoints and could drop the newest writes on a power cut.
// The log rather than a rollback journal: one append and one fsync per write instead of
// journal, database and journal delete.

namespace qd {
namespace fs = std::filesystem;

namespace {

// The whole file format. STRICT and the CHECK keep each row one kind with a value that fits
// an int; PRAGMA integrity_check verifies both when a file is opened, so a hand-edited or
// damaged row is caught before anything is loaded.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, text_value TEXT, CHECK ("
    "(kind = 0 AND int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL) OR "
    "(kind = 1 AND int_value IS NULL AND text_value IS NOT NULL))) STRICT, WITHOUT ROWID";
constexpr int kKindString = 1;        // kind column: 0 int, 1 string
constexpr int kBusyTimeoutMs = 2000;  // another copy of the game writing the same file

using Value = std::variant<int, std::string>;

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};
// Looked up by string_view without building a std::string.
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

// An open file with its write statements; the statements are declared after the database so
// they are finalized before it closes.
struct Connection {
  Database db;
  Statement setInt;
  Statement setString;
  Statement deleteKey;
  Statement deleteAll;
};

enum class Outcome { Ok, Damaged, Unusable };

struct OpenResult {
  Outcome outcome = Outcome::Ok;
  std::string problem;  // what was wrong, for the log
};

OpenResult Fail(int rc, sqlite3* db) {
  int primary = rc & 0xff;
  bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
  std::string problem = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return {damaged ? Outcome::Damaged : Outcome::Unusable, std::move(problem)};
}

OpenResult Damaged(std::string problem) { return {Outcome::Damaged, std::move(problem)}; }

int Prepare(sqlite3* db, const char* sql, Statement& out) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  out.reset(raw);
  return rc;
}

// Runs constant SQL to completion; `firstText` receives the first column of the first row.
int Exec(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
  Statement statement;
  int rc = Prepare(db, sql, statement);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (first && firstText != nullptr) {
      const unsigned char* text = sqlite3_column_text(statement.get(), 0);
      *firstText = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<size_t>(sqlite3_column_bytes(statement, column))};
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL, so an empty view still gets a real string.
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The file must hold our table and nothing else, or nothing at all (a new file).
OpenResult CheckSchema(sqlite3* db, bool& isEmpty) {
  Statement statement;
  int rc = Prepare(db, "SELECT type, name, sql FROM sqlite_schema", statement);
  if (rc != SQLITE_OK) return Fail(rc, db);
  int objects = 0;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    ++objects;
    std::string_view type = ColumnText(statement.get(), 0);
    std::string_view name = ColumnText(statement.get(), 1);
    if (type != "table" || name != "prefs") {
      return Damaged("unexpected " + std::string(type) + " '" + std::string(name) + "'");
    }
    if (ColumnText(statement.get(), 2) != kCreateTable) {
      return Damaged("table 'prefs' has a different layout");
    }
  }
  if (rc != SQLITE_DONE) return Fail(rc, db);
  isEmpty = objects == 0;
  return {};
}

// The integrity check has already held every row to the table's types and CHECK.
OpenResult LoadRows(sqlite3* db, Cache& cache) {
  Statement statement;
  int rc = Prepare(db, "SELECT key, kind, int_value, text_value FROM prefs", statement);
  if (rc != SQLITE_OK) return Fail(rc, db);
  sqlite3_stmt* s = statement.get();
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key(ColumnText(s, 0));
    if (sqlite3_column_int(s, 1) == kKindString) {
      cache.insert_or_assign(std::move(key), std::string(ColumnText(s, 3)));
    } else {
      cache.insert_or_assign(std::move(key), sqlite3_column_int(s, 2));
    }
  }
  return rc == SQLITE_DONE ? OpenResult{} : Fail(rc, db);
}

// Checks, loads and readies `file` for writing. On Ok `connection` is open. `cache` is replaced
// once every row has been read, even if the file then turns out not to be writable, and is
// left alone otherwise.
OpenResult OpenFile(const fs::path& file, Connection& connection, Cache& cache) {
  // SQLite reads "file:..." names as URIs with options and ":memory:" as no file at all; an
  // absolute path is always just a path.
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) return {Outcome::Unusable, ec.message()};
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(absolute.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database db(raw);  // SQLite hands back a handle even when opening fails
  if (rc != SQLITE_OK) {
    return {Outcome::Unusable, raw != nullptr ? sqlite3_errmsg(raw) : "out of memory"};
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  std::string verdict;
  rc = Exec(raw, "PRAGMA integrity_check(1)", &verdict);
  if (rc != SQLITE_OK) return Fail(rc, raw);
  if (verdict != "ok") return Damaged("integrity check failed: " + verdict);

  bool isEmpty = false;
  if (OpenResult schema = CheckSchema(raw, isEmpty); schema.outcome != Outcome::Ok) return schema;
  Cache loaded;
  if (!isEmpty) {
    if (OpenResult rows = LoadRows(raw, loaded); rows.outcome != Outcome::Ok) return rows;
  }
  cache = std::move(loaded);

  std::string journalMode;
  rc = Exec(raw, "PRAGMA journal_mode = WAL", &journalMode);
  if (rc != SQLITE_OK) return Fail(rc, raw);
  if (journalMode != "wal") return {Outcome::Unusable, "cannot use a write-ahead log here"};
  rc = Exec(raw, "PRAGMA synchronous = FULL");
  if (rc == SQLITE_OK && isEmpty) rc = Exec(raw, kCreateTable);
  // Taking the write lock proves now, not at the first save, that the file is writable.
  if (rc == SQLITE_OK) rc = Exec(raw, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = Exec(raw, "COMMIT");
  if (rc != SQLITE_OK) return Fail(rc, raw);

  Connection ready;
  rc = Prepare(raw,
               "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) "
               "VALUES (?1, 0, ?2, NULL)",
               ready.setInt);
  if (rc == SQLITE_OK) {
    rc = Prepare(raw,
                 "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) "
                 "VALUES (?1, 1, NULL, ?2)",
                 ready.setString);
  }
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs WHERE key = ?1", ready.deleteKey);
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs", ready.deleteAll);
  if (rc != SQLITE_OK) return Fail(rc, raw);
  ready.db = std::move(db);
  connection = std::move(ready);
  return {};
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  size_t length = std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &utc);
  return std::string(text, length);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += std::string(suffix);
  return result;
}

// SQLite's files beside the database; they travel with it so that a stale log is never
// replayed into the fresh file.
constexpr std::string_view kSideSuffixes[] = {"-wal", "-shm", "-journal"};

bool NameTaken(const fs::path& candidate) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(candidate, ec))) return true;
  for (std::string_view suffix : kSideSuffixes) {
    if (fs::exists(fs::symlink_status(WithSuffix(candidate, suffix), ec))) return true;
  }
  return false;
}

// Renames `file` (and its side files) to a free "<file>.corrupt-<time>[-n]" name.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& problem) {
  fs::path base = WithSuffix(WithSuffix(file, ".corrupt-"), UtcStamp());
  movedTo = base;
  for (int n = 2; NameTaken(movedTo); ++n) {
    if (n > 1000) {
      problem = "no free name next to it";
      return false;
    }
    movedTo = WithSuffix(WithSuffix(base, "-"), std::to_string(n));
  }
  std::error_code ec;
  fs::rename(file, movedTo, ec);
  if (ec) {
    problem = ec.message();
    return false;
  }
  for (std::string_view suffix : kSideSuffixes) {
    fs::path side = WithSuffix(file, suffix);
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, WithSuffix(movedTo, suffix), ec);
    if (ec && !fs::remove(side, ec)) {
      problem = "cannot move or remove ";
      problem += side.string();
      return false;
    }
  }
  return true;
}

std::string Quoted(const fs::path& file) {
  std::string text = "'";  // built by appending: GCC 12 warns falsely on "'" + string
  text += file.string();
  text += '\'';
  return text;
}

constexpr const char* kMemoryOnly = "; preferences will last only until the game quits";

}  // namespace

struct PreferenceStore::Impl {
  fs::path file;
  Cache cache;
  Connection connection;  // no database: memory only

  void Open();
  void Run(sqlite3_stmt* statement, std::string_view key, const char* action);
};

void PreferenceStore::Impl::Open() {
  if (file.empty()) return;
  std::error_code ec;
  if (fs::path folder = file.parent_path(); !folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    Log::Error("Cannot create the preferences folder " + Quoted(file.parent_path()) + " (" +
               ec.message() + ")" + kMemoryOnly + ".");
    return;
  }
  OpenResult result = OpenFile(file, connection, cache);
  if (result.outcome == Outcome::Ok) return;
  if (result.outcome == Outcome::Unusable) {
    Log::Error("Cannot use preferences file " + Quoted(file) + " (" + result.problem + ")" +
               kMemoryOnly + ". Check that the file and its folder are writable.");
    return;
  }

  fs::path movedTo;
  std::string moveProblem;
  if (!MoveAside(file, movedTo, moveProblem)) {
    Log::Error("Preferences file " + Quoted(file) + " is damaged (" + result.problem +
               ") and could not be moved aside (" + moveProblem + ")" + kMemoryOnly + ".");
    return;
  }
  OpenResult fresh = OpenFile(file, connection, cache);
  if (fresh.outcome != Outcome::Ok) {
    Log::Error("Preferences file " + Quoted(file) + " was damaged (" + result.problem +
               ") and was moved to " + Quoted(movedTo) + ", but a new one cannot be started (" +
               fresh.problem + ")" + kMemoryOnly + ".");
    return;
  }
  Log::Error("Preferences file " + Quoted(file) + " was damaged (" + result.problem +
             "); moved it to " + Quoted(movedTo) + " and started with default preferences.");
}

// Runs one bound write; a failure is logged and the value stays in memory for this run.
void PreferenceStore::Impl::Run(sqlite3_stmt* statement, std::string_view key, const char* action) {
  int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    Log::Error("Could not " + std::string(action) + " preference '" + std::string(key) + "' in " +
               Quoted(file) + " (" + sqlite3_errmsg(connection.db.get()) +
               "); the change will last only until the game quits.");
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

PreferenceStore::PreferenceStore(fs::path file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  impl_->Open();
}

PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return defaultValue;
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->cache.find(key);
  const std::string* value =
      it != impl_->cache.end() ? std::get_if<std::string>(&it->second) : nullptr;
  return value != nullptr ? *value : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return impl_->cache.find(key) != impl_->cache.end();
}

void PreferenceStore::SetInt(std::string_view key, int value) {
  if (sqlite3_stmt* s = impl_->connection.setInt.get()) {
    BindText(s, 1, key);
    sqlite3_bind_int(s, 2, value);
    impl_->Run(s, key, "save");
  }
  if (auto it = impl_->cache.find(key); it != impl_->cache.end()) {
    it->second = value;
  } else {
    impl_->cache.emplace(std::string(key), value);
  }
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (sqlite3_stmt* s = impl_->connection.setString.get()) {
    BindText(s, 1, key);
    BindText(s, 2, value);
    impl_->Run(s, key, "save");
  }
  if (auto it = impl_->cache.find(key); it != impl_->cache.end()) {
    it->second = std::string(value);
  } else {
    impl_->cache.emplace(std::string(key), std::string(value));
  }
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return;
  if (sqlite3_stmt* s = impl_->connection.deleteKey.get()) {
    BindText(s, 1, key);
    impl_->Run(s, key, "delete");
  }
  impl_->cache.erase(it);
}

void PreferenceStore::DeleteAll() {
  if (sqlite3_stmt* s = impl_->connection.deleteAll.get()) impl_->Run(s, "*", "delete");
  impl_->cache.clear();
}

const fs::path& PreferenceStore::file() const { return impl_->file; }

bool PreferenceStore::persistent() const { return impl_->connection.db != nullptr; }

fs::path DefaultDataDir() {
  // XDG says a relative $XDG_DATA_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && fs::path(xdg).is_absolute()) return fs::path(xdg) / "quickdraw";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return fs::path(home) / ".local" / "share" / "quickdraw";
  return fs::path(".") / "quickdraw-data";
}

namespace Prefs {
namespace {
std::unique_ptr<PreferenceStore>& Current() {
  static std::unique_ptr<PreferenceStore> store;
  return store;
}
}  // namespace

void Open(fs::path file) {
  Current().reset();  // close the old file before the new one opens, it may be the same
  Current() = std::make_unique<PreferenceStore>(std::move(file));
}

void OpenInMemory() { Open(fs::path()); }

void Close() { Current().reset(); }

PreferenceStore& Store() {
  if (Current() == nullptr) OpenInMemory();
  return *Current();
}

int GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
std::string GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void DeleteAll() { Store().DeleteAll(); }
}  // namespace Prefs

}  // namespace qd
