#pragma once
// Kestrel's window sizes are outer sizes, the frame and caption included. The
// desktop draws its own frame, so the client area is the outer size less the
// allowance of a fixed dialog frame: 3 pixels a side and a 19-pixel caption.
#include <QSize>

#include "Twips.h"

namespace kestrel {

inline constexpr double kFrameAllowanceWideTwips = 90;
inline constexpr double kFrameAllowanceHighTwips = 375;

inline int ClientWidthForOuter(double outerTwips) { return Twips(outerTwips - kFrameAllowanceWideTwips); }
inline int ClientHeightForOuter(double outerTwips) { return Twips(outerTwips - kFrameAllowanceHighTwips); }

}  // namespace kestrel
