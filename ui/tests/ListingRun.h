#pragma once
// A listing run through the window's own menu: a one-byte search that puts
// 0x42 in place of every 0x41 from Start to End, each replacement recorded.
#include <QAction>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QString>

#include <cstdint>
#include <vector>

#include "CheckList.h"
#include "MainWindow.h"
#include "LimitedField.h"

namespace kestrel::testing {

inline constexpr std::uint8_t kSought = 0x41;
inline constexpr std::uint8_t kWritten = 0x42;

// count bytes 0x41 from address first on, zeros elsewhere.
inline std::vector<std::uint8_t> imageWithMatches(std::size_t size, std::size_t first, std::size_t count) {
    std::vector<std::uint8_t> bytes(size, 0);
    for (std::size_t i = 0; i < count; ++i) bytes[first + i] = kSought;
    return bytes;
}

inline void setOption(QAction* option, bool checked) {
    if (option->isChecked() != checked) option->trigger();
}

inline void listingRun(MainWindow& mainWindow, const QString& start = QStringLiteral("0"),
                       const QString& end = QStringLiteral("FFFFFF")) {
    setOption(mainWindow.oneByteSearchAction, true);
    setOption(mainWindow.increaseEndResultsAction, false);  // every replacement the same value
    mainWindow.startField->setText(start);
    mainWindow.endField->setText(end);
    mainWindow.findValueField->setText(QString::number(kSought));
    mainWindow.replaceValueField->setText(QString::number(kWritten));
    mainWindow.corruptAction->trigger();
}

// "$0000xx = 66($42)", the row of a replacement at address.
inline QString rowOf(std::int32_t address) {
    return QStringLiteral("$%1 = 66($42)").arg(address, 6, 16, QChar('0')).toUpper();
}

// Where a user clicks to toggle a row's check box, in the list's viewport.
inline QPoint CheckBoxCentre(const CheckList& list, int row) {
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualItemRect(list.item(row));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list).center();
}

}  // namespace kestrel::testing
