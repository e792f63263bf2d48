// The window's side of the settings file: the stored options, line count,
// range and values put back through the reactions a user's choices run, and
// what the window holds now in the file's terms.
#include <QAction>

#include "HexText.h"
#include "LimitedField.h"
#include "MainWindow.h"
#include "Narrowing.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

std::int32_t DecimalField(const LimitedField* field) { return NarrowToInt32(ReadDecimal(field->text().toStdString())); }

}  // namespace

void MainWindow::applySettings(const SettingsRecord& stored) {
    const SettingsRecord settings =
        stored.withUnusableNumbersCleared(static_cast<std::int64_t>(session.image.MaxAddress) + 1);
    if (settings.oneByteSearch == 1) toggleOneByteSearch();
    if (settings.pattern <= 4) choosePattern(settings.pattern);
    if (settings.increaseInverted == 1) toggleIncreaseEndResults();
    if (settings.extraPosition <= 2) extraValuePositionToggle->setValue(settings.extraPosition);

    // A stored count that no item shows stays the count all the same; the
    // item whose caption is the stored count is chosen, as the menu reads it.
    hexLineCount_ = settings.hexLines;
    for (std::size_t item = 0; item < hexLineCountActions.size(); ++item)
        if (hexLineCount_ == ReadDecimal(hexLineCountActions[item]->text().toStdString()))
            chooseHexLineCount(static_cast<int>(item));

    startField->setText(QString::fromStdString(HexText(settings.start)));
    endField->setText(QString::fromStdString(HexText(settings.end)));
    extraValueField->setText(QString::fromStdString(DecimalText(settings.value)));
    findValueField->setText(QString::fromStdString(DecimalText(settings.change)));
    replaceValueField->setText(QString::fromStdString(DecimalText(settings.to)));
}

SettingsRecord MainWindow::currentSettings() const {
    SettingsRecord s;
    s.oneByteSearch = oneByteSearch_ ? 1 : 0;
    s.pattern = static_cast<std::uint8_t>(patternIndex_);
    s.increaseInverted = increaseEndResults_ ? 0 : 1;
    s.extraPosition = static_cast<std::uint8_t>(extraValuePositionToggle->value());
    s.hexLines = hexLineCount_;
    s.start = ReadHex(startField->text().toStdString());
    s.end = ReadHex(endField->text().toStdString());
    s.value = DecimalField(extraValueField);
    s.change = DecimalField(findValueField);
    s.to = DecimalField(replaceValueField);
    return s;
}

}  // namespace kestrel
