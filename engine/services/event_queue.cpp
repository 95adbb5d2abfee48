// Event queue
//   - the file format and its check
//   - opening
//   - appending and reading
#include "engine/services/event_queue.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/sqlite_file.h"

// Durability: the file's write-ahead log with synchronous=FULL (see engine/core/sqlite_file.cpp)
// puts an event on disk when Append returns. Events come a few per level, so the fsync each
// costs does not matter.

namespace qd {
namespace fs = std::filesystem;

namespace {

using namespace sqlite;

// ---- the file format and its check -------------------------------------------------

// STRICT tables with CHECKs, so the integrity check at opening also holds every row to its
// types and ranges.
constexpr const char* kSchema[] = {
    "CREATE TABLE progression_events (id INTEGER PRIMARY KEY, time_unix_ms INTEGER NOT NULL, "
    "status INTEGER NOT NULL CHECK (status IN (1, 2)), progression TEXT NOT NULL, "
    "score INTEGER NOT NULL CHECK (score BETWEEN -2147483648 AND 2147483647)) STRICT",
    "CREATE TABLE app_events (id INTEGER PRIMARY KEY, time_unix_ms INTEGER NOT NULL, "
    "name TEXT NOT NULL, value_to_sum REAL) STRICT",
    "CREATE TABLE app_event_parameters (event_id INTEGER NOT NULL, key TEXT NOT NULL, "
    "value TEXT NOT NULL, PRIMARY KEY (event_id, key)) STRICT, WITHOUT ROWID",
};

// SQLite leaves sql NULL for indexes it makes by itself, and coalesce turns that into an empty
// string. The ORDER BY makes two schemas comparable row by row, whatever order their objects were
// created in.
constexpr const char* kSchemaQuery =
    "SELECT type, name, tbl_name, coalesce(sql, '') FROM sqlite_schema ORDER BY type, name";

// Inside a transaction the caller holds.
int CreateTables(sqlite3* db) {
  // The first failure stops the remaining statements and is what the caller gets back; undoing the
  // tables already made is left to the caller's transaction.
  int rc = SQLITE_OK;
  for (const char* sql : kSchema) {
    if (rc == SQLITE_OK) rc = Exec(db, sql);
  }
  return rc;
}

// For the in-memory databases, which have no caller's transaction around them; files get
// CreateTables through their Layout instead.
int CreateSchema(sqlite3* db) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) rc = CreateTables(db);
  if (rc == SQLITE_OK) return Exec(db, "COMMIT");
  Exec(db, "ROLLBACK");
  return rc;
}

// Every schema row as one line; the primary keys' own indexes are included, so comparing
// with a freshly made queue leaves no room for an extra or altered object.
int ReadSchema(sqlite3* db, std::vector<std::string>& rows) {
  Statement statement;
  int rc = Prepare(db, kSchemaQuery, statement);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::string row;
    for (int column = 0; column < 4; ++column) {
      // A newline after each column keeps the fields apart, so "ab" next to "c" cannot read the
      // same as "a" next to "bc".
      row += ColumnText(statement.get(), column);
      row += '\n';
    }
    rows.push_back(std::move(row));
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The reference layout, made once by running kSchema in a throwaway in-memory database, so the
// text compared is the text SQLite itself stores. An empty result means it could not be made;
// CheckSchema tests for that.
const std::vector<std::string>& ExpectedSchema() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> result;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before any check, because SQLite can hand back a handle even when opening
    // fails, and that handle must still be closed.
    Database db(raw);
    if (db != nullptr && CreateSchema(db.get()) == SQLITE_OK) ReadSchema(db.get(), result);
    return result;
  }();
  return rows;
}

// ---- opening ----------------------------------------------------------------------

// A queue's open database with the statements that write to it; the statements come after
// the database so they are finalized before it closes.
struct Connection {
  Database db;
  Statement addProgression;
  Statement addAppEvent;
  Statement addParameter;
  Statement begin;
  Statement commit;
  Statement rollback;
};

// The tables must already exist, since SQLite resolves table and column names while preparing. The
// first failure is returned and leaves the later statements unprepared.
int PrepareWrites(Connection& c) {
  sqlite3* db = c.db.get();
  int rc = Prepare(db,
                   "INSERT INTO progression_events (time_unix_ms, status, progression, score) "
                   "VALUES (?1, ?2, ?3, ?4)",
                   c.addProgression);
  if (rc == SQLITE_OK) {
    rc = Prepare(db, "INSERT INTO app_events (time_unix_ms, name, value_to_sum) VALUES (?1, ?2, ?3)",
                 c.addAppEvent);
  }
  if (rc == SQLITE_OK) {
    rc = Prepare(db, "INSERT INTO app_event_parameters (event_id, key, value) VALUES (?1, ?2, ?3)",
                 c.addParameter);
  }
  if (rc == SQLITE_OK) rc = Prepare(db, "BEGIN IMMEDIATE", c.begin);
  if (rc == SQLITE_OK) rc = Prepare(db, "COMMIT", c.commit);
  if (rc == SQLITE_OK) rc = Prepare(db, "ROLLBACK", c.rollback);
  return rc;
}

// Memory only: cannot meet a damaged file, only running out of memory.
bool OpenMemory(Connection& connection) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Everything is put together in a local connection and moved out only when complete, so a
  // failure leaves the caller's connection as it was. If that was still empty, its null handles
  // are what Append and the readers test for.
  Connection ready;
  ready.db.reset(raw);
  if (rc == SQLITE_OK) rc = CreateSchema(raw);
  if (rc == SQLITE_OK) rc = PrepareWrites(ready);
  if (rc != SQLITE_OK) return false;
  connection = std::move(ready);
  return true;
}

// The file must hold exactly a queue's tables, or nothing at all (a new file).
OpenResult CheckSchema(sqlite3* db, bool& isNew) {
  std::vector<std::string> schema;
  int rc = ReadSchema(db, schema);
  if (rc != SQLITE_OK) return Failed(rc, db);
  isNew = schema.empty();
  // Without the reference layout (no memory to make it) a sound file would look damaged.
  if (ExpectedSchema().empty()) return {Outcome::Unusable, "cannot check the file's layout"};
  if (!isNew && schema != ExpectedSchema()) {
    return {Outcome::Damaged, "it holds tables that are not an event queue's"};
  }
  return {};
}

OpenResult OpenFile(const fs::path& file, Connection& connection) {
  const Layout layout{.check = CheckSchema, .load = nullptr, .create = CreateTables};
  Connection ready;
  OpenResult opened = sqlite::OpenFile(file, layout, ready.db);
  if (!IsOpen(opened)) return opened;
  if (int rc = PrepareWrites(ready); rc != SQLITE_OK) return Failed(rc, ready.db.get());
  connection = std::move(ready);
  return opened;
}

std::string CannotCreateFolder(const fs::path& file) {
  return "Cannot create the folder of event queue " + Quoted(file);
}

constexpr Wording kWording{
    .title = "Event queue",
    .name = "event queue",
    .memoryOnly = "; events will be kept only until the game quits",
    .freshStart = "started an empty queue",
    .cannotCreateFolder = CannotCreateFolder,
};

}  // namespace

std::int64_t NowUnixMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// The two kinds of event, each in a table of its own; app events have their parameters in a
// third, deleted with them.
struct EventKind {
  const char* table;
  const char* name;  // for the log: "progression events"
  bool hasParameters;
};
constexpr EventKind kProgression{"progression_events", "progression events", false};
constexpr EventKind kApp{"app_events", "app events", true};

// Deletes the events of `kind` that `where` picks (SQL over the table's columns, with ?1 and
// ?2 bound to `a` and `b`), in one transaction. The number deleted, or -1.
int DeleteEvents(sqlite3* db, const EventKind& kind, const std::string& where, sqlite3_int64 a, sqlite3_int64 b) {
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return -1;
  int deleted = 0;
  // Shares rc across the steps: once one fails, later calls do nothing and the code falls through
  // to the rollback. Only the call with count set records sqlite3_changes, so deleted parameters
  // are not added to the number of events.
  auto run = [&](const std::string& sql, bool count) {
    Statement statement;
    if (rc == SQLITE_OK) rc = Prepare(db, sql.c_str(), statement);
    if (rc != SQLITE_OK) return;
    sqlite3_stmt* s = statement.get();
    // The clause decides how many values are needed: the "1" from DeleteAll has no parameters, the
    // clause from Prune has two.
    if (sqlite3_bind_parameter_count(s) >= 1) sqlite3_bind_int64(s, 1, a);
    if (sqlite3_bind_parameter_count(s) >= 2) sqlite3_bind_int64(s, 2, b);
    rc = RunWrite(s);
    if (rc == SQLITE_OK && count) deleted = sqlite3_changes(db);
  };
  // Parameters go first, because their rows are found through the events that `where` picks; once
  // those events were deleted the subquery would find nothing and the parameters would stay
  // behind.
  if (kind.hasParameters) {
    run(std::string("DELETE FROM app_event_parameters WHERE event_id IN (SELECT id FROM ") + kind.table +
            " WHERE " + where + ")",
        false);
  }
  run(std::string("DELETE FROM ") + kind.table + " WHERE " + where, true);
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    Exec(db, "ROLLBACK");
    return -1;
  }
  return deleted;
}

}  // namespace

struct EventQueue::Impl {
  fs::path file;
  EventQueueLimits limits;
  Connection connection;
  bool persistent = false;

  void Open();
  void OpenInMemory();
  bool Write(const char* what, const std::string& name, int rc);
  // Drops the oldest events of `kind` past the queue's bounds, with a count logged.
  void Prune(const EventKind& kind);
  int DeleteAll(const EventKind& kind);
  [[nodiscard]] std::string Where() const { return file.empty() ? std::string("memory") : Quoted(file); }
};

// Both bounds become one SQL condition. The age test is strict, so an event exactly maxAgeMs old
// stays. The count test works on ids: with the newest id 10050 and maxEvents 10000, ids up to 50
// go and 51 to 10050 stay. Gaps in the ids count too, so the number kept can be lower than
// maxEvents. On an empty table max(id) is NULL and nothing is deleted.
void EventQueue::Impl::Prune(const EventKind& kind) {
  sqlite3* db = connection.db.get();
  if (db == nullptr) return;
  const sqlite3_int64 oldestKept = NowUnixMs() - limits.maxAgeMs;
  const int dropped = DeleteEvents(db, kind, "time_unix_ms < ?1 OR id <= (SELECT max(id) FROM " +
                                                 std::string(kind.table) + ") - ?2",
                                   oldestKept, limits.maxEvents);
  if (dropped < 0) {
    Log::Error("Could not drop the oldest queued " + std::string(kind.name) + " in " + Where() + " (" +
               sqlite3_errmsg(db) + ").");
  } else if (dropped > 0) {
    Log::Warning("Event queue in " + Where() + ": dropped the " + std::to_string(dropped) + " oldest " + kind.name +
                 " (it keeps at most " + std::to_string(limits.maxEvents) + ", none older than " +
                 std::to_string(limits.maxAgeMs / (24 * 60 * 60 * 1000)) + " days).");
  }
}

// The condition "1" is true for every row. With no open database there is nothing queued, hence 0
// and not the -1 of a failed deletion.
int EventQueue::Impl::DeleteAll(const EventKind& kind) {
  sqlite3* db = connection.db.get();
  if (db == nullptr) return 0;
  const int deleted = DeleteEvents(db, kind, "1", 0, 0);
  if (deleted < 0) {
    Log::Error("Could not delete the queued " + std::string(kind.name) + " in " + Where() + " (" + sqlite3_errmsg(db) +
               ").");
  }
  return deleted;
}

void EventQueue::Impl::OpenInMemory() {
  if (!OpenMemory(connection)) Log::Error("Cannot start an event queue in memory; events will be lost.");
}

// persistent becomes true only when the file could be used, perhaps after starting afresh; an
// empty path and an unusable file both lead to a queue in memory.
void EventQueue::Impl::Open() {
  if (!file.empty()) {
    persistent =
        OpenOrStartAfresh(file, [this] { return OpenFile(file, connection); }, kWording);
  }
  if (!persistent) OpenInMemory();
}

// Turns a result code into Append's bool. The message comes from the connection's last error, so
// this must run before another call on the database replaces it; a null database has no message to
// ask for.
bool EventQueue::Impl::Write(const char* what, const std::string& name, int rc) {
  if (rc == SQLITE_OK) return true;
  Log::Error(std::string("Could not queue ") + what + " '" + name + "' in " +
             (file.empty() ? std::string("memory") : Quoted(file)) + " (" +
             (connection.db != nullptr ? sqlite3_errmsg(connection.db.get()) : "no queue") +
             "); the event is lost.");
  return false;
}

// Pruning comes after opening, so events that grew too old while the game was not running go
// before anyone reads the queue. Progression and app events are bounded separately.
EventQueue::EventQueue(fs::path file, EventQueueLimits limits) : impl_(std::make_unique<Impl>()) {
  impl_->file = std::move(file);
  impl_->limits = limits;
  impl_->Open();
  impl_->Prune(kProgression);
  impl_->Prune(kApp);
}

int EventQueue::DeleteProgressionEvents() { return impl_->DeleteAll(kProgression); }

int EventQueue::DeleteAppEvents() { return impl_->DeleteAll(kApp); }

EventQueue::~EventQueue() = default;

// ---- appending and reading ---------------------------------------------------------

bool EventQueue::Append(const ProgressionEvent& event) {
  sqlite3_stmt* s = impl_->connection.addProgression.get();
  if (s == nullptr) return impl_->Write("progression event", event.progression, SQLITE_ERROR);
  sqlite3_bind_int64(s, 1, event.timeUnixMs);
  sqlite3_bind_int(s, 2, static_cast<int>(event.status));
  BindText(s, 3, event.progression);
  sqlite3_bind_int(s, 4, event.score);
  const bool queued = impl_->Write("progression event", event.progression, RunWrite(s));
  // Runs only after a successful insert, with the result already held in queued, so a pruning
  // failure is logged but does not change the answer.
  if (queued) impl_->Prune(kProgression);
  return queued;
}

// One transaction holds the event and its parameters, so an append interrupted halfway leaves
// neither. rc carries the first failure past the remaining steps to the rollback.
bool EventQueue::Append(const AppEvent& event) {
  Connection& c = impl_->connection;
  if (c.db == nullptr) return impl_->Write("app event", event.name, SQLITE_ERROR);
  int rc = RunWrite(c.begin.get());
  if (rc == SQLITE_OK) {
    sqlite3_stmt* s = c.addAppEvent.get();
    sqlite3_bind_int64(s, 1, event.timeUnixMs);
    BindText(s, 2, event.name);
    if (event.valueToSum && !std::isnan(*event.valueToSum)) {
      sqlite3_bind_double(s, 3, *event.valueToSum);
    } else {
      sqlite3_bind_null(s, 3);
    }
    rc = RunWrite(s);
  }
  // Read before the parameter inserts and shared by all of them. Those go into a WITHOUT ROWID
  // table, which does not change the last insert rowid. After a failed step the value is not used,
  // as the loop does not start.
  const sqlite3_int64 id = sqlite3_last_insert_rowid(c.db.get());
  for (auto it = event.parameters.begin(); rc == SQLITE_OK && it != event.parameters.end(); ++it) {
    sqlite3_stmt* s = c.addParameter.get();
    sqlite3_bind_int64(s, 1, id);
    BindText(s, 2, it->first);
    BindText(s, 3, it->second);
    rc = RunWrite(s);
  }
  if (rc == SQLITE_OK) rc = RunWrite(c.commit.get());
  // Autocommit is off only while a transaction is open. It is on when BEGIN itself failed or when
  // SQLite has already rolled back on a severe error; a ROLLBACK would then fail, so those cases
  // go to Write below.
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(c.db.get())) {
    // Keep the error of the failed step for the message, not the rollback's.
    std::string problem = sqlite3_errmsg(c.db.get());
    RunWrite(c.rollback.get());
    Log::Error("Could not queue app event '" + event.name + "' (" + problem + "); the event is lost.");
    return false;
  }
  const bool queued = impl_->Write("app event", event.name, rc);
  if (queued) impl_->Prune(kApp);
  return queued;
}

std::vector<ProgressionEvent> EventQueue::progressionEvents() const {
  std::vector<ProgressionEvent> events;
  sqlite3* db = impl_->connection.db.get();
  if (db == nullptr) return events;
  Statement statement;
  int rc = Prepare(db,
                   "SELECT time_unix_ms, status, progression, score FROM progression_events "
                   "ORDER BY id",
                   statement);
  sqlite3_stmt* s = statement.get();
  // Each row resets rc to SQLITE_OK so the loop goes on; SQLITE_DONE ends it without an error.
  // After a real error the events read so far are still returned.
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    ProgressionEvent& event = events.emplace_back();
    event.timeUnixMs = sqlite3_column_int64(s, 0);
    event.status = static_cast<ProgressionStatus>(sqlite3_column_int(s, 1));
    event.progression = ColumnText(s, 2);
    event.score = sqlite3_column_int(s, 3);
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    Log::Error(std::string("Could not read the queued progression events (") + sqlite3_errmsg(db) + ").");
  }
  return events;
}

std::vector<AppEvent> EventQueue::appEvents() const {
  std::vector<AppEvent> events;
  sqlite3* db = impl_->connection.db.get();
  if (db == nullptr) return events;
  Statement statement;
  int rc = Prepare(db,
                   "SELECT e.id, e.time_unix_ms, e.name, e.value_to_sum, p.key, p.value "
                   "FROM app_events e LEFT JOIN app_event_parameters p ON p.event_id = e.id "
                   "ORDER BY e.id",
                   statement);
  sqlite3_stmt* s = statement.get();
  sqlite3_int64 lastId = 0;
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    sqlite3_int64 id = sqlite3_column_int64(s, 0);
    // The join repeats an event once per parameter: an event with three parameters gives three
    // rows with one id, and only the first of them adds an event. Ordering by id keeps these rows
    // together. events.empty() covers the first row, whatever its id, so lastId's starting 0 is
    // never compared.
    if (events.empty() || id != lastId) {
      lastId = id;
      AppEvent& event = events.emplace_back();
      event.timeUnixMs = sqlite3_column_int64(s, 1);
      event.name = ColumnText(s, 2);
      if (sqlite3_column_type(s, 3) != SQLITE_NULL) event.valueToSum = sqlite3_column_double(s, 3);
    }
    // key is NOT NULL in its table, so a NULL here can only be the LEFT JOIN's row for an event
    // without parameters.
    if (sqlite3_column_type(s, 4) != SQLITE_NULL) {
      events.back().parameters.insert_or_assign(std::string(ColumnText(s, 4)),
                                                std::string(ColumnText(s, 5)));
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    Log::Error(std::string("Could not read the queued app events (") + sqlite3_errmsg(db) + ").");
  }
  return events;
}

const fs::path& EventQueue::file() const { return impl_->file; }

bool EventQueue::persistent() const { return impl_->persistent; }

}  // namespace qd
