#include "engine/core/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "engine/core/log.h"
#include "engine/core/sqlite_file.h"

// Durability: outside a batch every setter is its own autocommit transaction in the file's
// write-ahead log with synchronous=FULL (see sqlite_file.cpp), so a value is on disk when its
// setter returns; a batch is one transaction, on disk when it ends.

namespace qd {
namespace fs = std::filesystem;

namespace {

using namespace sqlite;

// The file format this version writes. STRICT and the CHECK keep each row one kind with a
// value that fits an int; PRAGMA integrity_check verifies both when a file is opened, so a
// hand-edited or damaged row is caught before anything is loaded.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, text_value TEXT, CHECK ("
    "(kind = 0 AND int_value BETWEEN -2147483648 AND 2147483647 AND text_value IS NULL) OR "
    "(kind = 1 AND int_value IS NULL AND text_value IS NOT NULL))) STRICT, WITHOUT ROWID";
constexpr int kKindString = 1;  // kind column: 0 int, 1 string
// PRAGMA user_version of the files this version makes. Files made before it was set read 0
// and have the same table. A later version may add columns, indexes, triggers or tables and
// raise the number; this one reads and writes its four columns of such a file and leaves
// everything else in it as it is.
constexpr int kFileVersion = 1;
constexpr const char* kColumns[] = {"key", "kind", "int_value", "text_value"};

// Writes touch only the columns above, so a column a later version added keeps its value.
constexpr const char* kUpsertInt =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, 0, ?2, NULL) "
    "ON CONFLICT (key) DO UPDATE SET kind = 0, int_value = excluded.int_value, text_value = NULL";
constexpr const char* kUpsertString =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, 1, NULL, ?2) "
    "ON CONFLICT (key) DO UPDATE SET kind = 1, int_value = NULL, text_value = excluded.text_value";
constexpr const char* kSelectOne = "SELECT kind, int_value, typeof(int_value) FROM prefs WHERE key = ?1";

using Value = std::variant<int, std::string>;

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept {
    return std::hash<std::string_view>{}(key);
  }
};
// Looked up by string_view without building a std::string.
using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// An open file with its statements; the statements are declared after the database so
// they are finalized before it closes.
struct Connection {
  Database db;
  Statement setInt;
  Statement setString;
  Statement deleteKey;
  Statement deleteAll;
  Statement selectOne;
};

int ReadVersion(sqlite3* db, int& version) {
  std::string text;
  int rc = Exec(db, "PRAGMA user_version", &text);
  version = rc == SQLITE_OK ? std::atoi(text.c_str()) : 0;
  return rc;
}

// The file must hold a table 'prefs' with the game's four columns and its key unique, or
// nothing at all (a new file). Whatever else it holds is a later version's and stays.
OpenResult CheckSchema(sqlite3* db, bool& isEmpty) {
  Statement statement;
  int rc = Prepare(db, "SELECT count(*), coalesce(sum(name = 'prefs' AND type = 'table'), 0) FROM sqlite_schema",
                   statement);
  if (rc != SQLITE_OK) return Failed(rc, db);
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) return Failed(rc, db);
  const int objects = sqlite3_column_int(statement.get(), 0);
  const bool hasTable = sqlite3_column_int(statement.get(), 1) != 0;
  statement.reset();
  isEmpty = objects == 0;
  if (isEmpty) return {};
  if (!hasTable) return {Outcome::Damaged, "it holds no table 'prefs'"};
  for (const char* column : kColumns) {
    Statement probe;
    const std::string sql = std::string("SELECT ") + column + " FROM prefs LIMIT 0";
    if (Prepare(db, sql.c_str(), probe) != SQLITE_OK) {
      return {Outcome::Damaged, std::string("table 'prefs' has a different layout (no column '") + column + "')"};
    }
  }
  for (const char* sql : {kUpsertInt, kUpsertString}) {
    Statement probe;
    if (Prepare(db, sql, probe) != SQLITE_OK) {
      return {Outcome::Damaged, "table 'prefs' has a different layout (" + std::string(sqlite3_errmsg(db)) + ")"};
    }
  }
  return {};
}

// Text from the file, for a log line: printable ASCII only, at most about 60 characters.
std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (out.size() >= 60) return out + "...";
    out += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return out;
}

// This version's own files are held to the table's types and CHECK by the integrity check;
// a later version's table may be looser, so each row is checked here too. A row that is
// neither of the two kinds is left in the file, unread, and logged.
OpenResult LoadRows(sqlite3* db, const fs::path& file, Cache& cache) {
  Statement statement;
  int rc = Prepare(db,
                   "SELECT key, kind, int_value, text_value, typeof(kind), typeof(int_value), typeof(text_value) "
                   "FROM prefs",
                   statement);
  if (rc != SQLITE_OK) return Failed(rc, db);
  sqlite3_stmt* s = statement.get();
  std::string skipped;
  int skippedCount = 0;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::string key(ColumnText(s, 0));
    const bool integerKind = ColumnText(s, 4) == "integer";
    const int kind = integerKind ? sqlite3_column_int(s, 1) : -1;
    const sqlite3_int64 number = sqlite3_column_int64(s, 2);
    if (kind == kKindString && ColumnText(s, 6) == "text") {
      cache.insert_or_assign(std::move(key), std::string(ColumnText(s, 3)));
    } else if (kind == 0 && ColumnText(s, 5) == "integer" && number >= INT_MIN && number <= INT_MAX) {
      cache.insert_or_assign(std::move(key), static_cast<int>(number));
    } else {
      if (skippedCount++ < 5) skipped += (skipped.empty() ? "'" : ", '") + Shown(key) + "'";
    }
  }
  if (rc != SQLITE_DONE) return Failed(rc, db);
  if (skippedCount > 0) {
    Log::Error("Preferences file " + Quoted(file) + " holds " + std::to_string(skippedCount) +
               " value(s) this version cannot read (" + skipped + (skippedCount > 5 ? ", ..." : "") +
               "); they are left in the file as they are and read as the defaults.");
  }
  return {};
}

// Checks, loads and readies `file` for writing. On Ok `connection` is open. `cache` is replaced
// once every row has been read, even if the file then turns out not to be writable, and is
// left alone otherwise.
OpenResult OpenFile(const fs::path& file, Connection& connection, Cache& cache) {
  const Layout layout{
      .check = CheckSchema,
      .load =
          [&cache, &file](sqlite3* db, bool isEmpty) {
            Cache loaded;
            if (!isEmpty) {
              if (OpenResult rows = LoadRows(db, file, loaded); rows.outcome != Outcome::Ok) return rows;
              int version = 0;
              int rc = ReadVersion(db, version);
              // A file from before the version was kept has this version's table.
              if (rc == SQLITE_OK && version == 0) {
                rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kFileVersion)).c_str());
              }
              if (rc != SQLITE_OK) return Failed(rc, db);
              if (version > kFileVersion) {
                Log::Info("Preferences file " + Quoted(file) + " is from a newer version of the game (file version " +
                          std::to_string(version) + "); reading and saving the values this version knows, keeping "
                          "the rest as it is.");
              }
            }
            cache = std::move(loaded);
            return OpenResult{};
          },
      .create =
          [](sqlite3* db) {
            int rc = Exec(db, kCreateTable);
            if (rc == SQLITE_OK) rc = Exec(db, ("PRAGMA user_version = " + std::to_string(kFileVersion)).c_str());
            return rc;
          },
  };
  Database db;
  OpenResult opened = sqlite::OpenFile(file, layout, db);
  if (!IsOpen(opened)) return opened;
  sqlite3* raw = db.get();
  Connection ready;
  int rc = Prepare(raw, kUpsertInt, ready.setInt);
  if (rc == SQLITE_OK) rc = Prepare(raw, kUpsertString, ready.setString);
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs WHERE key = ?1", ready.deleteKey);
  if (rc == SQLITE_OK) rc = Prepare(raw, "DELETE FROM prefs", ready.deleteAll);
  if (rc == SQLITE_OK) rc = Prepare(raw, kSelectOne, ready.selectOne);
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
PreferenceStore::CommitListener g_commitListener = nullptr;

std::string Describe(const Value& value) {
  if (const int* number = std::get_if<int>(&value)) return "the whole number " + std::to_string(*number);
  return "the text '" + Shown(std::get<std::string>(value)) + "'";
}

// An earlier run's kept copy ("<file>.kept-...") that holds `key` with the value `found`: the
// same problem, kept already. Empty when there is none.
fs::path KeptCopyHolding(const fs::path& file, std::string_view key, const Value& found) {
  const std::string prefix = file.filename().string() + ".kept-";
  std::error_code ec;
  fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
  int looked = 0;
  for (; !ec && it != fs::directory_iterator() && looked < 200; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal")) continue;
    ++looked;
    sqlite3* raw = nullptr;
    // Read-write without creating: a copy kept in write-ahead-log mode needs its index file.
    int rc = sqlite3_open_v2(it->path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Database copy(raw);
    Statement statement;
    if (rc == SQLITE_OK) rc = Prepare(raw, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1", statement);
    if (rc != SQLITE_OK) continue;
    sqlite3_stmt* st = statement.get();
    BindText(st, 1, key);
    if (sqlite3_step(st) != SQLITE_ROW) continue;
    const bool same = std::holds_alternative<int>(found)
                          ? sqlite3_column_int(st, 0) == 0 && sqlite3_column_type(st, 1) == SQLITE_INTEGER &&
                                sqlite3_column_int64(st, 1) == std::get<int>(found)
                          : sqlite3_column_int(st, 0) == kKindString && sqlite3_column_type(st, 2) == SQLITE_TEXT &&
                                ColumnText(st, 2) == std::get<std::string>(found);
    if (same) return it->path();
  }
  return {};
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
  // Entries made ready at reads that found nothing, for the first writes of keys: such a
  // write (the first level solved, a hint learnt) then takes nothing from the heap.
  std::vector<Cache::node_type> spareEntries;
  bool sparesMade = false;

  void Open();
  void KeepSpareEntries();
  template <class V>
  void Store(std::string_view key, V&& value);
  void Run(sqlite3_stmt* statement, std::string_view key, const char* action);
  bool ExecInBatch(const char* sql, const char* action);
  void ReportWrongKind(std::string_view key, const Value& found, const char* wanted);
  // The whole number the file holds for `key` now (the cache's in memory, or when the file
  // cannot be read); nothing when it holds none or another kind.
  std::optional<int> StoredInt(std::string_view key);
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
  if (const int rc = RunWrite(statement); rc != SQLITE_OK) {
    Log::Error("Could not " + std::string(action) + " preference '" + std::string(key) + "' in " +
               Quoted(file) + " (" + (DiskIsFull(file, connection.db.get(), rc) ? "the disk is full: " : "") +
               sqlite3_errmsg(connection.db.get()) + "); the change will last only until the game quits.");
    if (batchDepth > 0) {
      batchFailed = true;
    } else {
      ++failedSaves;
    }
    return;
  }
  if (g_writeHook != nullptr) g_writeHook(WriteStep::Wrote, key);
  // Committed (outside a batch): make it last where files do not by themselves (the browser).
  if (batchDepth == 0 && g_commitListener != nullptr) g_commitListener();
}

bool PreferenceStore::Impl::ExecInBatch(const char* sql, const char* action) {
  const int rc = Exec(connection.db.get(), sql);
  if (rc == SQLITE_OK) return true;
  Log::Error("Could not " + std::string(action) + " in " + Quoted(file) + " (" +
             (DiskIsFull(file, connection.db.get(), rc) ? "the disk is full: " : "") +
             sqlite3_errmsg(connection.db.get()) + "); the changes will last only until the game quits.");
  return false;
}

std::optional<int> PreferenceStore::Impl::StoredInt(std::string_view key) {
  sqlite3_stmt* s = connection.selectOne.get();
  if (s != nullptr && !(batchDepth > 0 && batchFailed)) {
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    std::optional<int> found;
    bool read = rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
      read = true;
      const sqlite3_int64 number = sqlite3_column_int64(s, 1);
      if (sqlite3_column_int(s, 0) == 0 && ColumnText(s, 2) == "integer" && number >= INT_MIN && number <= INT_MAX) {
        found = static_cast<int>(number);
      }
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (read) return found;
  }
  auto it = cache.find(key);
  if (it == cache.end()) return std::nullopt;
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  return std::nullopt;
}

void PreferenceStore::Impl::ReportWrongKind(std::string_view key, const Value& found, const char* wanted) {
  if (!wrongKindKeys.insert(std::string(key)).second) return;
  std::string kept;
  // A value the game never rewrites is found again at every start: one copy keeps it.
  if (fs::path earlier = connection.db != nullptr ? KeptCopyHolding(file, key, found) : fs::path(); !earlier.empty()) {
    kept = " A copy of the file as it was is kept in " + Quoted(earlier) + ".";
  } else if (connection.db != nullptr && keptCopy.empty()) {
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

// At the first read that finds nothing (a fresh game reads its keys while the scene
// loads), once: the game writes only a few keys for the first time.
void PreferenceStore::Impl::KeepSpareEntries() {
  constexpr size_t kSpares = 8;
  constexpr size_t kKeyRoom = 48;
  if (sparesMade) return;
  sparesMade = true;
  spareEntries.reserve(kSpares);
  cache.reserve(cache.size() + kSpares);  // the buckets for the entries to come
  for (size_t i = 0; i < kSpares; ++i) {
    // A key no caller writes: a zero byte and the number.
    std::string placeholder(1, '\0');
    placeholder.reserve(kKeyRoom);
    placeholder += std::to_string(i);
    auto [it, added] = cache.emplace(std::move(placeholder), 0);
    if (added) spareEntries.push_back(cache.extract(it));
  }
}

template <class V>
void PreferenceStore::Impl::Store(std::string_view key, V&& value) {
  if (auto it = cache.find(key); it != cache.end()) {
    it->second = std::forward<V>(value);
  } else if (!spareEntries.empty()) {
    Cache::node_type entry = std::move(spareEntries.back());
    spareEntries.pop_back();
    entry.key().assign(key);
    entry.mapped() = std::forward<V>(value);
    cache.insert(std::move(entry));
  } else {
    cache.emplace(std::string(key), std::forward<V>(value));
  }
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) {
    impl_->KeepSpareEntries();
    return defaultValue;
  }
  if (const int* value = std::get_if<int>(&it->second)) return *value;
  impl_->ReportWrongKind(key, it->second, "a whole number");
  return defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) {
    impl_->KeepSpareEntries();
    return std::string(defaultValue);
  }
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
  impl_->Store(key, value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  if (sqlite3_stmt* s = impl_->connection.setString.get()) {
    BindText(s, 1, key);
    BindText(s, 2, value);
    impl_->Run(s, key, "save");
  }
  impl_->Store(key, std::string(value));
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

int PreferenceStore::AddToInt(std::string_view key, int delta, int minValue, int maxValue) {
  PreferenceBatch save(*this);
  const long long stored = std::clamp(impl_->StoredInt(key).value_or(0), minValue, maxValue);
  const int sum = static_cast<int>(std::clamp<long long>(stored + delta, minValue, maxValue));
  SetInt(key, sum);
  return sum;
}

int PreferenceStore::RaiseInt(std::string_view key, int value, int minValue, int maxValue) {
  PreferenceBatch save(*this);
  const int stored = std::clamp(impl_->StoredInt(key).value_or(minValue), minValue, maxValue);
  const int higher = std::max(stored, std::clamp(value, minValue, maxValue));
  SetInt(key, higher);
  return higher;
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
  if (g_commitListener != nullptr) g_commitListener();
}

int PreferenceStore::failedSaves() const { return impl_->failedSaves; }

void PreferenceStore::SetWriteHook(WriteHook hook) { g_writeHook = hook; }
void PreferenceStore::SetCommitListener(CommitListener listener) { g_commitListener = listener; }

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

bool DefaultDataDirHasNoHome() { return DefaultDataDir() == fs::path(".") / "quickdraw-data"; }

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
int AddToInt(std::string_view key, int delta, int minValue, int maxValue) {
  return Store().AddToInt(key, delta, minValue, maxValue);
}
int RaiseInt(std::string_view key, int value, int minValue, int maxValue) {
  return Store().RaiseInt(key, value, minValue, maxValue);
}
}  // namespace Prefs

}  // namespace qd
