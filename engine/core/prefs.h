#pragma once
// The player's preferences: integers and strings by key, kept in one SQLite file.
//
// Every write is on disk when the setter returns, or, inside a batch, when the batch ends:
// the writes of one batch reach the file together or not at all. Reads come from a copy held
// in memory, so GetInt/HasKey once per frame cost one hash lookup and never allocate. A key
// holds either an int or a string: setting one kind replaces the other. Reading the other
// kind gives the default and is logged as an error naming the key (once per key); before
// that, a copy of the file is kept as "<file>.kept-<UTC time>" (or an earlier start's copy
// holding the same value is named), so the value the game could not read survives the next
// save.
//
// A later version's file (extra columns, indexes, triggers, tables, a higher user_version) is
// read and written as it is: only the four columns of the table 'prefs' are touched.
//
// Nothing here throws. A file SQLite cannot read, or one without that table, is moved aside
// to "<file>.corrupt-<UTC time>" and the store starts empty; so is an empty (0-byte) file left
// where a database should be. A file that cannot be used at all (a read-only file, a folder)
// leaves the store working in memory for this run. All of these are logged as errors.
// Main thread only.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace qd {

class PreferenceStore {
 public:
  // Opens the store kept in `file`, creating missing folders and the file itself. An empty
  // path makes a store that lives in memory only.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  [[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  [[nodiscard]] std::string GetString(std::string_view key,
                                      std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  [[nodiscard]] bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Saves for a file that other copies of the game may share: each reads the number the
  // file holds now (a missing one, or one of the other kind, counts as 0 for AddToInt and as
  // `minValue` for RaiseInt), clamped to minValue..maxValue, and writes the result under the
  // write lock, so no copy's save is lost to another's. AddToInt adds `delta` (the sum held
  // to the range); RaiseInt keeps the higher of the stored number and `value`. Both return
  // what is stored now. In memory they work on the store's own values.
  int AddToInt(std::string_view key, int delta, int minValue, int maxValue);
  int RaiseInt(std::string_view key, int value, int minValue, int maxValue);

  // Writes from BeginBatch to the matching EndBatch go to the file in one transaction.
  // Batches nest; the outermost EndBatch commits. Use PreferenceBatch rather than these.
  void BeginBatch();
  void EndBatch();

  // Saves (a single write outside a batch, or a whole batch) that did not reach the file since
  // the store opened; their values last only until the game quits. Always 0 in memory.
  [[nodiscard]] int failedSaves() const;

  // For tests that kill the process while it saves: called at each step of writing to the
  // file. `key` is the key just written, or empty at a commit.
  enum class WriteStep { Wrote, Committing, Committed };
  using WriteHook = void (*)(WriteStep step, std::string_view key);
  static void SetWriteHook(WriteHook hook);

  // Called after every committed write (a write outside a batch, or a whole batch), for
  // every store: where files do not last by themselves (the browser) the platform makes
  // the data folder last from there (engine/platform/saved_data.h). None by default.
  using CommitListener = void (*)();
  static void SetCommitListener(CommitListener listener);

  // The file this store was asked to use; empty for an in-memory store.
  [[nodiscard]] const std::filesystem::path& file() const;
  // False when writes last only until the game quits: an in-memory store, or one whose file
  // could not be used.
  [[nodiscard]] bool persistent() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Groups the writes made during its life into one save (see BeginBatch).
class PreferenceBatch {
 public:
  explicit PreferenceBatch(PreferenceStore& store) : store_(store) { store_.BeginBatch(); }
  ~PreferenceBatch() { store_.EndBatch(); }
  PreferenceBatch(const PreferenceBatch&) = delete;
  PreferenceBatch& operator=(const PreferenceBatch&) = delete;

 private:
  PreferenceStore& store_;
};

// Where the game keeps its saved data: $XDG_DATA_HOME/quickdraw, else
// $HOME/.local/share/quickdraw, else ./quickdraw-data.
[[nodiscard]] std::filesystem::path DefaultDataDir();
// True when DefaultDataDir() is the working folder's ./quickdraw-data: neither variable names
// a home, and the player should be told where the saves went.
[[nodiscard]] bool DefaultDataDirHasNoHome();

// The game's one preference store. Until Open or OpenInMemory is called, the first use opens
// an in-memory store, so tests and runs without a data folder work unchanged.
namespace Prefs {
void Open(std::filesystem::path file);
void OpenInMemory();
// Closes the current store; the next use opens an in-memory one.
void Close();
[[nodiscard]] PreferenceStore& Store();

[[nodiscard]] int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
[[nodiscard]] std::string GetString(std::string_view key, std::string_view defaultValue = {});
void SetString(std::string_view key, std::string_view value);
[[nodiscard]] bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
int AddToInt(std::string_view key, int delta, int minValue, int maxValue);
int RaiseInt(std::string_view key, int value, int minValue, int maxValue);

// The writes to the game's store during its life are one save: all on disk, or none.
class Batch : public PreferenceBatch {
 public:
  Batch() : PreferenceBatch(Store()) {}
};
}  // namespace Prefs

}  // namespace qd
