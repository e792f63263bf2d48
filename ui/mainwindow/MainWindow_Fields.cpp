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

void AskHexInto(Session& module, LimitedField* field, int button) {
    if (button != 2) return;
    const std::string answer = module.platform.inputBox("Enter HEX", "Enter HEX", "");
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
        FilterKeys(key, hexDigitsAllowed);
        return key == BackspaceKey ? 0 : static_cast<char16_t>(key);
    };
}

// Keys the focused control acts on by itself, although the key filter drops
// the character they type: the space bar on a toggle, on a list row's check
// box or on an image button, and Return on an image button.
bool IsControlKey(const QObject* watched, const QKeyEvent& event, const MainWindow& form) {
    const bool imageButton = qobject_cast<const ImageButton*>(watched) != nullptr;
    if (event.key() == Qt::Key_Space)
        return watched == form.Check1 || watched == form.StoredList1 || imageButton;
    return imageButton && (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter);
}

// True when the control only passes on a key that a child of it ignored.
bool IsPropagatedKey(QObject* watched) {
    const QWidget* focus = QApplication::focusWidget();
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return focus && widget && widget != focus && widget->isAncestorOf(focus);
}

}  // namespace

std::int16_t FilterKeys(std::int16_t& key, bool hexDigitsAllowed) {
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

void MainWindow::Form_KeyPress(std::int16_t& key) {
    trap("Form_KeyPress", [&] {
        std::int16_t filtered = key;
        trap("FilterKeys", [&] { FilterKeys(filtered, module.HexDigitsAllowed); });
        key = filtered;
    });
}

void MainWindow::HexEditor_GotFocus() {
    trap("HexEditor_GotFocus", [&] { module.HexDigitsAllowed = true; });
}

void MainWindow::Text1_GotFocus() {
    trap("Text1_GotFocus", [&] {
        module.HexDigitsAllowed = true;
        Text1->selectAll();
    });
}

void MainWindow::Text2_GotFocus() {
    trap("Text2_GotFocus", [&] {
        module.HexDigitsAllowed = true;
        Text2->selectAll();
    });
}

void MainWindow::Text3_GotFocus() {
    trap("Text3_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text3->selectAll();
    });
}

void MainWindow::Text4_GotFocus() {
    trap("Text4_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text4->selectAll();
    });
}

void MainWindow::Text5_GotFocus() {
    trap("Text5_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text5->selectAll();
    });
}

void MainWindow::Text3_Change() {
    trap("Text3_Change", [&] { Label3->setText(ReversedHex(Text3->text())); });
}

void MainWindow::Text4_Change() {
    trap("Text4_Change", [&] { Label4->setText(ReversedHex(Text4->text())); });
}

void MainWindow::Text5_Change() {
    trap("Text5_Change", [&] { Label5->setText(ReversedHex(Text5->text())); });
}

void MainWindow::Text3_MouseDown(int button) {
    trap("Text3_MouseDown", [&] { AskHexInto(module, Text3, button); });
}

void MainWindow::Text4_MouseDown(int button) {
    trap("Text4_MouseDown", [&] { AskHexInto(module, Text4, button); });
}

void MainWindow::Text5_MouseDown(int button) {
    trap("Text5_MouseDown", [&] { AskHexInto(module, Text5, button); });
}

void MainWindow::Check1_Click() {
    trap("Check1_Click", [&] {
        Check1->setText(Check1->value() == 1 ? QStringLiteral("<<extra") : QStringLiteral("extra>>"));
        Check1->setToolTip(Check1->text() == QStringLiteral("<<extra")
                               ? QStringLiteral("Extra Byte is BEFORE Search Value")
                               : QStringLiteral("Extra Byte is AFTER Search Value"));
    });
}

void MainWindow::connectFields() {
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Text4, &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    connect(Text5, &QLineEdit::textChanged, this, [this] { Text5_Change(); });
    connect(Check1, &ToggleButton::valueChanged, this, [this] { Check1_Click(); });
    Text1->setCharacterRule(PastedCharacters(true));
    Text2->setCharacterRule(PastedCharacters(true));
    Text3->setCharacterRule(PastedCharacters(false));
    Text4->setCharacterRule(PastedCharacters(false));
    Text5->setCharacterRule(PastedCharacters(false));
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
        Form_KeyPress(key);
        if (module.platform.hasEnded()) return true;
        if (watched == HexEditor) {
            // The hex window takes no edits of its own: its key handler does them.
            HexEditor_KeyPress(key);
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
        if (watched != HexEditor && watched != Text1 && watched != Text2 && watched != Text3 && watched != Text4 &&
            watched != Text5)
            break;
        const QString committed = static_cast<QInputMethodEvent*>(event)->commitString();
        for (const QChar c : committed) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(watched, &press);
            if (module.platform.hasEnded()) break;
        }
        return true;
    }
    case QEvent::FocusIn: {
        if (watched == lastFocusControl_) break;
        lastFocusControl_ = watched;
        if (watched == HexEditor) HexEditor_GotFocus();
        else if (watched == Text1) Text1_GotFocus();
        else if (watched == Text2) Text2_GotFocus();
        else if (watched == Text3) Text3_GotFocus();
        else if (watched == Text4) Text4_GotFocus();
        else if (watched == Text5) Text5_GotFocus();
        break;
    }
    case QEvent::MouseButtonPress: {
        const int button = ButtonCode(static_cast<QMouseEvent*>(event)->button());
        if (watched == Text3) Text3_MouseDown(button);
        else if (watched == Text4) Text4_MouseDown(button);
        else if (watched == Text5) Text5_MouseDown(button);
        break;
    }
    case QEvent::MouseMove: {
        // Only the frame's bare background counts, not a control on it.
        if (watched == Frame1 && !Frame1->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Frame1_MouseMove();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrel
