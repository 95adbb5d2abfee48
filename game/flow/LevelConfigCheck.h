#pragma once
// What a level configuration must hold for every level to be winnable, checked when it is
// loaded: at least one level and one colour theme, and section templates that can stop the
// runner (a SectionData on the root and a SectionStop on a child of it). Each problem stops
// the load, named at its place in the file.
#include "engine/core/content_check.h"

namespace qd {

class GameMgr;

void CheckLevelConfig(const GameMgr& mgr, ContentProblems& problems);

}  // namespace qd
