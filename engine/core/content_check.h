#pragma once
// A component class may check what its content gave it, once its settings are filled and
// the templates they name are built:
//
//   static void CheckContent(const GameMgr& mgr, ContentProblems& problems) {
//     if (mgr.levelsData.empty()) problems.Report("levelsData", "a game needs at least one level");
//   }
//
// Each problem stops the load like any other content error, reported in the file that gave
// the settings at the place named below them ("levelsData/0/sectionBoss").
#include <string>
#include <string_view>

namespace qd {

class ContentProblems {
 public:
  virtual ~ContentProblems() = default;
  // `place`: a path of field names and list indices below the component's settings, split
  // by '/'; empty for the settings as a whole.
  virtual void Report(std::string_view place, std::string reason) = 0;
};

}  // namespace qd
