#pragma once
// Saved data on platforms whose files do not last by themselves: in the browser the data
// folder lives in memory and is copied to IndexedDB; on the desktop files are already on
// disk and these do nothing.
namespace qd {

// Has the preference store call KeepSavedData after each of its committed writes; the
// game calls it once, before it opens its saves.
void KeepSavedDataAfterCommits();

// Makes the data folder's current files lasting, soon and without blocking: called after
// every committed write. Writes close together are gathered into one copy.
void KeepSavedData();

// False when the platform refused to keep saved data (a browser's private mode): the game
// plays on, but its progress ends with the page.
[[nodiscard]] bool SavedDataKept();

}  // namespace qd
