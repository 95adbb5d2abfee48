// The part of lasting saves that is the same on every platform: when to make them last.
#include "engine/platform/saved_data.h"

#include "engine/core/prefs.h"

namespace qd {

void KeepSavedDataAfterCommits() { PreferenceStore::SetCommitListener(&KeepSavedData); }

}  // namespace qd
