#include "FixedPalette.h"

#include <QStyle>

#include "Contrast.h"
#include "ControlColours.h"

namespace kestrel {

QPalette FixedWindowPalette(const QStyle& style) {
    const QPalette standard = style.standardPalette();
    QPalette fixed;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colourGroup = static_cast<QPalette::ColorGroup>(group);
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            if (colourRole == QPalette::NoRole) continue;
            // Setting a role marks it as the window's own, even where the
            // colour equals what the application would give.
            fixed.setBrush(colourGroup, colourRole, standard.brush(colourGroup, colourRole));
        }
        const Rgb selection = FromQColor(standard.color(colourGroup, QPalette::Highlight));
        fixed.setColor(colourGroup, QPalette::HighlightedText, ToQColor(ReadableInkOn(selection)));
    }
    return fixed;
}

}  // namespace kestrel
