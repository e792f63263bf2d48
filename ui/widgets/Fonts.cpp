#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace kestrel {
namespace {

void substitute(const QString& family, const QStringList& standIns) {
    if (QFontDatabase::hasFamily(family)) return;
    QStringList installed;
    for (const QString& standIn : standIns)
        if (QFontDatabase::hasFamily(standIn)) installed << standIn;
    if (!installed.isEmpty()) QFont::insertSubstitutions(family, installed);
}

}  // namespace

void InstallFontSubstitutes() {
    // The static's initialiser runs the lambda once, so repeated calls register nothing twice.
    static const bool installed = [] {
        substitute(QStringLiteral("MS Sans Serif"),
                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("FreeSans")});
        substitute(QStringLiteral("Courier"), {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                                               QStringLiteral("FreeMono")});
        return true;
    }();
    (void)installed;
}

QFont SansFont(double points, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont FixedFont(double points, bool bold) {
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace kestrel
