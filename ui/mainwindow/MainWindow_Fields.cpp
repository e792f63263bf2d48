// Typing into the main window: the key preview that passes every typed
// character through the key filter, the hex and decimal modes that the
// fields switch on getting the focus, the reversed-hex labels of the value
// fields, hexadecimal entry by a right-button press, and the side of the
// extra byte.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <optional>

#include "CheckList.h"
#include "HandlerNames.h"
#include "HexOverwrite.h"
#include "HexText.h"
#include "ImageButton.h"
#include "KeyFilter.h"
#include "LimitedField.h"
#include "MainWindow.h"
#include "RichTextBox.h"
#include "SearchRun.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

// A key the filter rewrote, on its way to the control: it is not filtered again.
class RewrittenKey : public QKeyEvent {
public:
    using QKeyEvent::QKeyEvent;
};

// The character code a key press types, or nothing for keys that type no
// character (arrows, Delete, Home, Tab, function keys...).
std::optional<std::int16_t> TypedCode(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return std::nullopt;
    default:
        break;
    }
    // Backspace types its code with any modifier, whatever text the desktop
    // reports for it (none, with Ctrl).
    if (event.key() == Qt::Key_Backspace) return static_cast<std::int16_t>(BackspaceKey);
    // Ctrl+letter types its control code, whatever text the desktop reports.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return static_cast<std::int16_t>(event.key() - Qt::Key_A + 1);
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    const char16_t c = text.at(0).unicode();
    if (c == 0x7F) return std::nullopt;  // Delete, where the desktop gives it a text
    // Beyond ASCII nothing passes the filter; DEL stands for all of it.
    return static_cast<std::int16_t>(c < 0x80 ? c : 0x7F);
}

Qt::Key KeyOfCode(std::int16_t code) {
    if (code >= 'A' && code <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (code - 'A'));
    if (code >= '0' && code <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (code - '0'));
    if (code == BackspaceKey) return Qt::Key_Backspace;
    return Qt::Key_unknown;
}

// The pair a run makes of the field, in file order: low byte, blank, high byte.
QString ReversedHex(const QString& fieldText) {
    const BytePair pair = PairFromDecimalText(fieldText.toStdString());
    return QString::fromStdString(PadHex(HexText(std::int32_t{pair.low}), 2) + " " +
                                  PadHex(HexText(std::int32_t{pair.high}), 2));
}

// Four hex digits at most, from the end of the answer: 0 to 65535.
void AskHexInto(Session& session, LimitedField* field) {
    const std::string answer = session.platform.inputBox("Enter HEX", "Enter HEX", "");
    if (answer.empty()) return;
    const QString lastFour = QString::fromStdString(answer).right(4);
    field->setText(QString::fromStdString(DecimalText(ReadHex(lastFour.toStdString()))));
}

// Keys the focused control acts on by itself, although the key filter drops
// the character they type: the space bar on a toggle, on a list row's check
// box or on an image button, and Return on an image button.
bool IsControlKey(const QObject* watched, const QKeyEvent& event, const MainWindow& mainWindow) {
    const bool imageButton = qobject_cast<const ImageButton*>(watched) != nullptr;
    if (event.key() == Qt::Key_Space)
        return watched == mainWindow.extraValuePositionToggle || watched == mainWindow.matchList || imageButton;
    return imageButton && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

// True when the control only passes on a key that a child of it ignored.
bool IsPropagatedKey(QObject* watched) {
    const QWidget* focus = QApplication::focusWidget();
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return focus && widget && widget != focus && widget->isAncestorOf(focus);
}

}  // namespace

void MainWindow::filterTypedKey(std::int16_t& key) {
    trap(handlerName::filterTypedKey, [&] {
        std::int16_t filtered = key;
        trap(handlerName::filterKey, [&] { filtered = FilterKey(filtered, typingHexDigits_); });
        key = filtered;
    });
}

void MainWindow::onHexViewFocused() {
    trap(handlerName::onHexViewFocused, [&] { typingHexDigits_ = true; });
}

// The key filter takes the field's digits, and the whole text is selected so
// that the first digit typed replaces it.
void MainWindow::enterField(LimitedField* field, bool hexDigits) {
    typingHexDigits_ = hexDigits;
    field->selectAll();
}

void MainWindow::onStartFieldFocused() {
    trap(handlerName::onStartFieldFocused, [&] { enterField(startField, true); });
}

void MainWindow::onEndFieldFocused() {
    trap(handlerName::onEndFieldFocused, [&] { enterField(endField, true); });
}

void MainWindow::onExtraValueFieldFocused() {
    trap(handlerName::onExtraValueFieldFocused, [&] { enterField(extraValueField, false); });
}

void MainWindow::onFindValueFieldFocused() {
    trap(handlerName::onFindValueFieldFocused, [&] { enterField(findValueField, false); });
}

void MainWindow::onReplaceValueFieldFocused() {
    trap(handlerName::onReplaceValueFieldFocused, [&] { enterField(replaceValueField, false); });
}

void MainWindow::onExtraValueChanged() {
    trap(handlerName::onExtraValueChanged, [&] { extraValueBytes->setText(ReversedHex(extraValueField->text())); });
}

void MainWindow::onFindValueChanged() {
    trap(handlerName::onFindValueChanged, [&] { findValueBytes->setText(ReversedHex(findValueField->text())); });
}

void MainWindow::onReplaceValueChanged() {
    trap(handlerName::onReplaceValueChanged,
         [&] { replaceValueBytes->setText(ReversedHex(replaceValueField->text())); });
}

void MainWindow::onExtraValueFieldPressed() {
    trap(handlerName::onExtraValueFieldPressed, [&] { AskHexInto(session, extraValueField); });
}

void MainWindow::onFindValueFieldPressed() {
    trap(handlerName::onFindValueFieldPressed, [&] { AskHexInto(session, findValueField); });
}

void MainWindow::onReplaceValueFieldPressed() {
    trap(handlerName::onReplaceValueFieldPressed, [&] { AskHexInto(session, replaceValueField); });
}

void MainWindow::onExtraValuePositionToggled() {
    trap(handlerName::onExtraValuePositionToggled, [&] {
        ToggleButton* toggle = extraValuePositionToggle;
        toggle->setText(toggle->value() == 1 ? QStringLiteral("<<extra") : QStringLiteral("extra>>"));
        toggle->setToolTip(toggle->text() == QStringLiteral("<<extra") ? QStringLiteral("Extra Byte is BEFORE Search Value")
                                                                        : QStringLiteral("Extra Byte is AFTER Search Value"));
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The key preview: the window sees every typed character first.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (dynamic_cast<RewrittenKey*>(keyEvent) || IsPropagatedKey(watched)) break;
        // A paste key (Ctrl+V types a control code) pastes: what arrives
        // passes the field's character rule, as typing would.
        if (qobject_cast<LimitedField*>(watched) && keyEvent->matches(QKeySequence::Paste)) break;
        const std::optional<std::int16_t> typed = TypedCode(*keyEvent);
        if (!typed) break;
        std::int16_t key = *typed;
        filterTypedKey(key);
        if (session.platform.hasEnded()) return true;
        if (watched == hexView) {
            // The hex window takes no edits of its own: its key handler does them.
            overwriteHexDigit(key);
            return true;
        }
        // These controls act on the key's press and release, not on the
        // character it types, so dropping the character leaves them working.
        if (IsControlKey(watched, *keyEvent, *this)) break;
        if (key == 0) return true;
        // Ctrl+H types Backspace's code, and Backspace with Ctrl (or any
        // other modifier) would delete a whole word: the field gets the
        // plain Backspace key, which deletes one character.
        const bool controlBackspace = key == BackspaceKey &&
                                      (keyEvent->key() != Qt::Key_Backspace || keyEvent->modifiers() != Qt::NoModifier);
        if (key == *typed && !controlBackspace) break;
        RewrittenKey rewritten(QEvent::KeyPress, KeyOfCode(key), controlBackspace ? Qt::NoModifier : keyEvent->modifiers(),
                               QString(QChar(key)), keyEvent->isAutoRepeat(), static_cast<quint16>(keyEvent->count()));
        QCoreApplication::sendEvent(watched, &rewritten);
        return true;
    }
    case QEvent::InputMethod: {
        // Text composed by an input method (a dead key, a compose sequence)
        // arrives in one piece, not as key presses: each of its characters
        // is typed through the key filter like any other.
        if (watched != hexView && !qobject_cast<LimitedField*>(watched)) break;
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QChar c : committed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(watched, &press);
            if (session.platform.hasEnded()) break;
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrel
