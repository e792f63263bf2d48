#pragma once
// Kestrel's windows name two classic desktop families, "MS Sans Serif" for
// captions and fields and "Courier" for the fixed-pitch list and hex boxes.
// Where they are not installed, close installed families stand in for them.
#include <QFont>

namespace kestrel {

// Registers the stand-ins once; later calls do nothing.
void InstallFontSubstitutes();

// The two families at a size in points.
QFont SansFont(double points, bool bold);
QFont FixedFont(double points, bool bold);

}  // namespace kestrel
