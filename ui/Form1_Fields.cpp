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

#include "Form1.h"
#include "ButtonCode.h"
#include "HexOverwrite.h"
#include "HexText.h"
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

void AskHexInto(Module1& module, LimitedField* field, int button) {
    if (button != 2) return;
    const std::string answer = module.platform.inputBox("Enter HEX", "Enter HEX", "");
    if (answer.empty()) return;
    // Four hex digits at most, from the end of the answer: 0 to 65535.
    const QString lastFour = QString::fromStdString(answer).right(4);
    field->setText(QString::fromStdString(DecimalText(ReadHex(lastFour.toStdString()))));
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

void Form1::Form_KeyPress(std::int16_t& key) {
    trap("Form_KeyPress", [&] {
        std::int16_t filtered = key;
        trap("FilterKeys", [&] { FilterKeys(filtered, module.HexDigitsAllowed); });
        key = filtered;
    });
}

void Form1::HexEditor_GotFocus() {
    trap("HexEditor_GotFocus", [&] { module.HexDigitsAllowed = true; });
}

void Form1::Text1_GotFocus() {
    trap("Text1_GotFocus", [&] {
        module.HexDigitsAllowed = true;
        Text1->selectAll();
    });
}

void Form1::Text2_GotFocus() {
    trap("Text2_GotFocus", [&] {
        module.HexDigitsAllowed = true;
        Text2->selectAll();
    });
}

void Form1::Text3_GotFocus() {
    trap("Text3_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text3->selectAll();
    });
}

void Form1::Text4_GotFocus() {
    trap("Text4_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text4->selectAll();
    });
}

void Form1::Text5_GotFocus() {
    trap("Text5_GotFocus", [&] {
        module.HexDigitsAllowed = false;
        Text5->selectAll();
    });
}

void Form1::Text3_Change() {
    trap("Text3_Change", [&] { Label3->setText(ReversedHex(Text3->text())); });
}

void Form1::Text4_Change() {
    trap("Text4_Change", [&] { Label4->setText(ReversedHex(Text4->text())); });
}

void Form1::Text5_Change() {
    trap("Text5_Change", [&] { Label5->setText(ReversedHex(Text5->text())); });
}

void Form1::Text3_MouseDown(int button) {
    trap("Text3_MouseDown", [&] { AskHexInto(module, Text3, button); });
}

void Form1::Text4_MouseDown(int button) {
    trap("Text4_MouseDown", [&] { AskHexInto(module, Text4, button); });
}

void Form1::Text5_MouseDown(int button) {
    trap("Text5_MouseDown", [&] { AskHexInto(module, Text5, button); });
}

void Form1::Check1_Click() {
    trap("Check1_Click", [&] {
        Check1->setText(Check1->value() == 1 ? QStringLiteral("<<extra") : QStringLiteral("extra>>"));
        Check1->setToolTip(Check1->text() == QStringLiteral("<<extra")
                               ? QStringLiteral("Extra Byte is BEFORE Search Value")
                               : QStringLiteral("Extra Byte is AFTER Search Value"));
    });
}

void Form1::connectFields() {
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Text4, &QLineEdit::textChanged, this, [this] { Text4_Change(); });
    connect(Text5, &QLineEdit::textChanged, this, [this] { Text5_Change(); });
    connect(Check1, &ToggleButton::valueChanged, this, [this] { Check1_Click(); });
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The key preview: the window sees every typed character first.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (dynamic_cast<RewrittenKey*>(keyEvent) || IsPropagatedKey(watched)) break;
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
        // A toggle button acts on the space bar's press and release, not on
        // the character it types, so dropping the character leaves it working.
        if (watched == Check1 && keyEvent->key() == Qt::Key_Space) break;
        if (key == 0) return true;
        // Ctrl+H types Backspace's code, but the field knows only the
        // Backspace key: it gets that, without the Ctrl that would make it
        // delete a whole word.
        const bool controlBackspace = key == BackspaceKey && keyEvent->key() != Qt::Key_Backspace;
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
