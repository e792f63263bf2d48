// Typing into the main window: the key filter every typed character passes,
// the hex and decimal modes that the fields switch on getting the focus, the
// reversed-hex labels of the value fields, hexadecimal entry by a right-button
// press, and the side of the extra byte.
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <optional>

#include "MainWindow.h"
#include "ButtonCode.h"
#include "CheckList.h"
#include "HexOverwrite.h"
#include "HexText.h"
#include "ImageButton.h"
#include "LimitedField.h"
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

void AskHexInto(Session& session, LimitedField* field, int button) {
    if (button != 2) return;
    const std::string answer = session.platform.inputBox("Enter HEX", "Enter HEX", "");
    if (answer.empty()) return;
    // Four hex digits at most, from the end of the answer: 0 to 65535.
    const QString lastFour = QString::fromStdString(answer).right(4);
    field->setText(QString::fromStdString(DecimalText(ReadHex(lastFour.toStdString()))));
}

// A pasted or dropped character arrives as its typed key would: through the
// key filter in the field's own mode. Backspace, which the filter passes,
// types nothing.
LimitedField::CharacterRule PastedCharacters(bool hexDigitsAllowed) {
    return [hexDigitsAllowed](char16_t c) -> char16_t {
        if (c >= 0x80) return 0;
        std::int16_t key = static_cast<std::int16_t>(c);
        FilterKey(key, hexDigitsAllowed);
        return key == BackspaceKey ? 0 : static_cast<char16_t>(key);
    };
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

std::int16_t FilterKey(std::int16_t& key, bool hexDigitsAllowed) {
    if (key == BackspaceKey) return key;
    if (hexDigitsAllowed && key >= 'A' && key <= 'F') return key;
    if (hexDigitsAllowed && key >= 'a' && key <= 'f') {
        key = static_cast<std::int16_t>(key - 32);
        return key;
    }
    if (key >= '0' && key <= '9') return key;
    key = 0;
    return key;
}

void MainWindow::filterTypedKey(std::int16_t& key) {
    trap("Form_KeyPress", [&] {
        std::int16_t filtered = key;
        trap("FilterKeys", [&] { FilterKey(filtered, session.HexDigitsAllowed); });
        key = filtered;
    });
}

void MainWindow::onHexViewFocused() {
    trap("HexEditor_GotFocus", [&] { session.HexDigitsAllowed = true; });
}

void MainWindow::onStartFieldFocused() {
    trap("Text1_GotFocus", [&] {
        session.HexDigitsAllowed = true;
        startField->selectAll();
    });
}

void MainWindow::onEndFieldFocused() {
    trap("Text2_GotFocus", [&] {
        session.HexDigitsAllowed = true;
        endField->selectAll();
    });
}

void MainWindow::onExtraValueFieldFocused() {
    trap("Text3_GotFocus", [&] {
        session.HexDigitsAllowed = false;
        extraValueField->selectAll();
    });
}

void MainWindow::onFindValueFieldFocused() {
    trap("Text4_GotFocus", [&] {
        session.HexDigitsAllowed = false;
        findValueField->selectAll();
    });
}

void MainWindow::onReplaceValueFieldFocused() {
    trap("Text5_GotFocus", [&] {
        session.HexDigitsAllowed = false;
        replaceValueField->selectAll();
    });
}

void MainWindow::onExtraValueChanged() {
    trap("Text3_Change", [&] { extraValueBytes->setText(ReversedHex(extraValueField->text())); });
}

void MainWindow::onFindValueChanged() {
    trap("Text4_Change", [&] { findValueBytes->setText(ReversedHex(findValueField->text())); });
}

void MainWindow::onReplaceValueChanged() {
    trap("Text5_Change", [&] { replaceValueBytes->setText(ReversedHex(replaceValueField->text())); });
}

void MainWindow::onExtraValueFieldPressed(int button) {
    trap("Text3_MouseDown", [&] { AskHexInto(session, extraValueField, button); });
}

void MainWindow::onFindValueFieldPressed(int button) {
    trap("Text4_MouseDown", [&] { AskHexInto(session, findValueField, button); });
}

void MainWindow::onReplaceValueFieldPressed(int button) {
    trap("Text5_MouseDown", [&] { AskHexInto(session, replaceValueField, button); });
}

void MainWindow::onExtraValuePositionToggled() {
    trap("Check1_Click", [&] {
        extraValuePositionToggle->setText(extraValuePositionToggle->value() == 1 ? QStringLiteral("<<extra") : QStringLiteral("extra>>"));
        extraValuePositionToggle->setToolTip(extraValuePositionToggle->text() == QStringLiteral("<<extra")
                               ? QStringLiteral("Extra Byte is BEFORE Search Value")
                               : QStringLiteral("Extra Byte is AFTER Search Value"));
    });
}

void MainWindow::connectFields() {
    connect(extraValueField, &QLineEdit::textChanged, this, [this] { onExtraValueChanged(); });
    connect(findValueField, &QLineEdit::textChanged, this, [this] { onFindValueChanged(); });
    connect(replaceValueField, &QLineEdit::textChanged, this, [this] { onReplaceValueChanged(); });
    connect(extraValuePositionToggle, &ToggleButton::valueChanged, this, [this] { onExtraValuePositionToggled(); });
    startField->setCharacterRule(PastedCharacters(true));
    endField->setCharacterRule(PastedCharacters(true));
    extraValueField->setCharacterRule(PastedCharacters(false));
    findValueField->setCharacterRule(PastedCharacters(false));
    replaceValueField->setCharacterRule(PastedCharacters(false));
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
        if (watched != hexView && watched != startField && watched != endField && watched != extraValueField && watched != findValueField &&
            watched != replaceValueField)
            break;
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QChar c : committed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(watched, &press);
            if (session.platform.hasEnded()) break;
        }
        return true;
    }
    case QEvent::FocusIn: {
        if (watched == lastFocusControl_) break;
        lastFocusControl_ = watched;
        if (watched == hexView) onHexViewFocused();
        else if (watched == startField) onStartFieldFocused();
        else if (watched == endField) onEndFieldFocused();
        else if (watched == extraValueField) onExtraValueFieldFocused();
        else if (watched == findValueField) onFindValueFieldFocused();
        else if (watched == replaceValueField) onReplaceValueFieldFocused();
        break;
    }
    case QEvent::MouseButtonPress: {
        const int button = ButtonCode(static_cast<QMouseEvent*>(event)->button());
        if (watched == extraValueField) onExtraValueFieldPressed(button);
        else if (watched == findValueField) onFindValueFieldPressed(button);
        else if (watched == replaceValueField) onReplaceValueFieldPressed(button);
        break;
    }
    case QEvent::MouseMove: {
        // Only the frame's bare background counts, not a control on it.
        if (watched == controlPanel && !controlPanel->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            onPointerOverControlPanel();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrel
