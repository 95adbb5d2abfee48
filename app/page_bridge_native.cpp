#include "app/page_bridge.h"

namespace qd::app {

void ShowToPage(World&) {}

}  // namespace qd::app
