#pragma once
// Makes the interface components known by name to the content loader.
namespace qd {
void RegisterUiComponents();
}
