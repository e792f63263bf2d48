#pragma once
// Kestrel's layout is given in twips: 15 twips make one pixel at 96 dpi. Qt
// scales device-independent pixels on high-density screens by itself.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace kestrel {

constexpr int kTwipsPerPixel = 15;

inline int Twips(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline double ToTwips(int pixels) { return pixels * static_cast<double>(kTwipsPerPixel); }
inline QRect TwipsRect(double left, double top, double width, double height) {
    return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

}  // namespace kestrel
