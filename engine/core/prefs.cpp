#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/sqlite_file.h"
#include "engine/platform/saved_data.h"

// Durability: outside a batch every setter is its own autocommit transaction in the file's
// write-ahead log with synchronous=FULL (see sqlite_file.cpp), so a value is on disk when its
// setter returns; a batch is one transaction, on disk when it ends.

namespace qd {
namespace fs = std::filesystem;

namespace {

using namespace sqlite;

// The whole file format. STRICT and the CHECK keep each row one kind with a value that fits
// an int; PRAGMA integrity_check verifies both when a file is opened, so a hand-edited or
// damaged row is caught before anything is loaded.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, text_value TEXT, CHECK ("
    "(kind = 0 AND int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL) OR "
    "(kind = 1 AND int_value IS NULL AND text_value IS NOT NULL))) STRICT, WITHOUT ROWID";
constexpr int kKindString = 1;  // kind column: 0 int, 1 string

using Value = std::variant<int, std::string>;

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};
// Looked up by string_view without building a std::string.
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// An open file with its write statements; the statements are declared after the database so
// they are finalized before it closes.
struct Connection {
  Database db;
  Statement setInt;
  Statement setString;
  Statement deleteKey;
  Statement deleteAll;
};

// The file must hold our table and nothing else, or nothing at all (a new file).
OpenResult CheckSchema(sqlite3* db, bool& isEmpty) {
  Statement statement;
  int rc = Prepare(db, "SELECT type, name, sql FROM sqlite_schema", statement);
  if (rc != SQLITE_OK) return Failed(rc, db);
  int objects = 0;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    ++objects;
    std::string_view type = ColumnText(statement.get(), 0);
    std::string_view name = ColumnText(statement.get(), 1);
    if (type != "table" || name != "prefs") {
      return {Outcome::Damaged, "unexpected " + std::string(type) + " '" + std::string(name) + "'"};
    }
    if (ColumnText(statement.get(), 2) != kCreateTable) {
      return {Outcome::Damaged, "table 'prefs' has a different layout"};
    }
  }
  if (rc != SQLITE_DONE) return Failed(rc, db);
  isEmpty = objects == 0;
  return {};
}

// The integrity check has already held every row to the table's types and CHECK.
OpenResult LoadRows(sqlite3* db, Cache& cache) {
  Statement statement;
  int rc = Prepare(db, "SELECT key, kind, int_value, text_value FROM prefs", statement);
  if (rc != SQLITE_OK) return Failed(rc, db);
  sqlite3_stmt* s = statement.get();
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key(ColumnText(s, 0));
    if (sqlite3_column_int(s, 1) == kKindString) {
      cache.insert_or_assign(std::move(key), std::string(ColumnText(s, 3)));
    } else {
      cache.insert_or_assign(std::move(key), sqlite3_column_int(s, 2));
    }
  }
  return rc == SQLITE_DONE ? OpenResult{} : Failed(rc, db);
}

// Checks, loads and readies `file` for writing. On Ok `connection` is open. `cache` is replaced
// once every row has been read, even if the file then turns out not to be writable, and is
// left alone otherwise.
OpenResult OpenFile(const fs::path& file, Connection& connection, Cache& cache) {
  const Layout layout{
      .check = CheckSchema,
      .load =
          [&cache](sqlite3* db, bool isEmpty) {
            Cache loaded;
            if (!isEmpty) {
              if (OpenResult rows = LoadRows(db, loaded); rows.outcome != Outcome::Ok) return rows;
            }
            cache = std::move(loaded);
            return OpenResult{};
          },
      .create = [](sqlite3* db) { return Exec(db, kCreateTable); },
  };
  Database db;
  OpenResult opened = sqlite::OpenFile(file, layout, db);
  if (!IsOpen(opened)) return opened;
  sqlite3* raw = db.get();
  Connection ready;
  int rc = Prepare(raw,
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
  if (rc != SQLITE_OK) return Failed(rc, raw);
  ready.db = std::move(db);
  connection = std::move(ready);
  return opened;
}

std::string CannotCreateFolder(const fs::path& file) {
  return "Cannot create the preferences folder " + Quoted(file.parent_path());
}

constexpr Wording kWording{
    .title = "Preferences file",
    .name = "preferences file",
    .memoryOnly = "; preferences will last only until the game quits",
    .freshStart = "started with default preferences",
    .cannotCreateFolder = CannotCreateFolder,
};

PreferenceStore::WriteHook g_writeHook = nullptr;

// Text from the file, for a log line: printable ASCII only, at most about 60 characters.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (out.size() >= 60) return out + "...";
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return out;
}

std::string Describe(const Value& value) {
  if (const int* number = std::get_if<int>(&value)) return "the whole number " + std::to_string(*number);
  return "the text '" + Shown(std::get<std::string>(value)) + "'";
}

}  // namespace

struct PreferenceStore::Impl {
  fs::path file;
  Cache cache;
  Connection connection;  // no database: memory only
  int batchDepth = 0;
  bool batchFailed = false;  // a write of the open batch failed: the rest stay in memory
  int failedSaves = 0;
  std::unordered_set<std::string> wrongKindKeys;  // reported already
  fs::path keptCopy;                              // made at the first wrong-kind read

  void Open();
  void Run(sqlite3_stmt* statement, std::string_view key, const char* action);
  bool ExecInBatch(const char* sql, const char* action);
  void ReportWrongKind(std::string_view key, const Value& found, const char* wanted);
};

void PreferenceStore::Impl::Open() {
  if (file.empty()) return;
  OpenOrStartAfresh(file, [this] { return OpenFile(file, connection, cache); }, kWording);
}

// Runs one bound write; a failure is logged and the value stays in memory for this run. In a
// batch that has failed already nothing more is written: SQLite may have ended its
// transaction, and a later write would then reach the file on its own.
void PreferenceStore::Impl::Run(sqlite3_stmt* statement, std::string_view key, const char* action) {
  if (batchDepth > 0 && batchFailed) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return;
  }
  if (RunWrite(statement) != SQLITE_OK) {
    Log::Error("Could not " + std::string(action) + " preference '" + std::string(key) + "' in " +
               Quoted(file) + " (" + sqlite3_errmsg(connection.db.get()) +
               "); the change will last only until the game quits.");
    if (batchDepth > 0) {
      batchFailed = true;
    } else {
      ++failedSaves;
    }
    return;
  }
  if (g_writeHook != nullptr) g_writeHook(WriteStep::Wrote, key);
  // Committed (outside a batch): make it last where files do not by themselves (the browser).
  if (batchDepth == 0) KeepSavedData();
}

bool PreferenceStore::Impl::ExecInBatch(const char* sql, const char* action) {
  if (Exec(connection.db.get(), sql) == SQLITE_OK) return true;
  Log::Error("Could not " + std::string(action) + " in " + Quoted(file) + " (" +
             sqlite3_errmsg(connection.db.get()) + "); the changes will last only until the game quits.");
  return false;
}

void PreferenceStore::Impl::ReportWrongKind(std::string_view key, const Value& found, const char* wanted) {
  if (!wrongKindKeys.insert(std::string(key)).second) return;
  std::string kept;
  if (connection.db != nullptr && keptCopy.empty()) {
    std::string problem;
    if (KeepCopy(connection.db.get(), file, keptCopy, problem)) {
      kept = " A copy of the file as it was is kept in " + Quoted(keptCopy) + ".";
    } else {
      keptCopy.clear();
      kept = " A copy of the file could not be kept (" + problem + ").";
    }
  } else if (!keptCopy.empty()) {
    kept = " A copy of the file as it was is kept in " + Quoted(keptCopy) + ".";
  }
  const std::string where = file.empty() ? std::string() : " in " + Quoted(file);
  Log::Error("Preference '" + Shown(key) + "'" + where + " holds " + Describe(found) + ", not " + wanted +
             "; it reads as the default until it is saved again." + kept);
}

PreferenceStore::PreferenceStore(fs::path file) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  impl_->Open();
}

PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return defaultValue;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  impl_->ReportWrongKind(key, it->second, "a whole number");
  return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) return std::string(defaultValue);
  if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  impl_->ReportWrongKind(key, it->second, "a text");
  return std::string(defaultValue);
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

void PreferenceStore::BeginBatch() {
  if (impl_->batchDepth++ > 0 || impl_->connection.db == nullptr) return;
  impl_->batchFailed = !impl_->ExecInBatch("BEGIN IMMEDIATE", "start a save");
}

void PreferenceStore::EndBatch() {
  if (impl_->batchDepth == 0 || --impl_->batchDepth > 0 || impl_->connection.db == nullptr) return;
  sqlite3* db = impl_->connection.db.get();
  if (!impl_->batchFailed) {
    if (g_writeHook != nullptr) g_writeHook(WriteStep::Committing, {});
    impl_->batchFailed = !impl_->ExecInBatch("COMMIT", "save");
  }
  if (impl_->batchFailed) {
    if (sqlite3_get_autocommit(db) == 0) Exec(db, "ROLLBACK");
    ++impl_->failedSaves;
    impl_->batchFailed = false;
    return;
  }
  if (g_writeHook != nullptr) g_writeHook(WriteStep::Committed, {});
  KeepSavedData();
}

int PreferenceStore::failedSaves() const { return impl_->failedSaves; }

void PreferenceStore::SetWriteHook(WriteHook hook) { g_writeHook = hook; }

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
