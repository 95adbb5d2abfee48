#pragma once
// A component class may check what its content gave it, once the settings of every component
// of the file are filled and the templates they name are built:
//
//   static void CheckContent(const GameMgr& mgr, ContentProblems& problems) {
//     if (mgr.levelsData.empty()) problems.Report("levelsData", "a game needs at least one level");
//   }
//
// Each problem stops the load like any other content error, reported in the file that gave
// the settings at the place named below them ("levelsData/0/sectionBoss"). A copy of a
// template's component is checked with its template; a file that changes the copy's settings
// is told only of the problems with the fields it gives.
//
// A problem that only shows in play is logged with the place the component's settings came
// from, so that it reads like the others:
//
//   Log::Error(ContentPlaceOf(*this, "textTypeList") + "FloatingText ... has no text type 4");
//   // content/templates/FloatingText.json: /components/FloatingText/textTypeList: FloatingText ...
#include <string>
#include <string_view>

namespace qd {

class Component;

// Where a component's settings were given: the content file as opened and the JSON pointer
// of its settings in it. Copies of a component share their original's.
struct ContentPlace {
  std::string file;
  std::string pointer;
};

// "file: pointer/field: " for the component's `field` (its settings as a whole when empty),
// or "" for a component made in code.
[[nodiscard]] std::string ContentPlaceOf(const Component& component, std::string_view field = {});

class ContentProblems {
 public:
  virtual ~ContentProblems() = default;
  // `place`: a path of field names and list indices below the component's settings, split
  // by '/'; empty for the settings as a whole.
  virtual void Report(std::string_view place, std::string reason) = 0;
};

}  // namespace qd
