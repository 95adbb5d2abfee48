#pragma once

namespace qd::app {
// Makes every engine and game component class known by name to the content loader.
// Safe to call more than once.
void RegisterAllComponents();
}  // namespace qd::app
