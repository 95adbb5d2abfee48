#pragma once
// Makes the interface components known by name to the content loader, and puts the
// fonts of the content folder into the asset store (RegisterFonts).
namespace qd {
void RegisterUiComponents();
}
