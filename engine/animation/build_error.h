#pragma once
// What the clip and controller builders say about a description they refuse.
#include <string>

namespace qd {

struct BuildError {
  // Where in the description: a path of fields and list indices split by '/'
  // ("tracks/0/rotation/2"), or empty for the description as a whole.
  std::string place;
  // What is wrong and how to mend it, for a person: names the clip or controller and the
  // element in words ("clip 'Run': tracks[0] ('Hips') rotation[2]: ...").
  std::string reason;
};

}  // namespace qd
