#include "LimitedField.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QValidator>

namespace kestrel {
namespace {

// The field's editing runs every proposed text through a validator, while
// setText() does not; so a validator limits the user alone.
class TypingLimit : public QValidator {
public:
    TypingLimit(const int& limit, const QString& textBefore, QObject* parent)
        : QValidator(parent), limit_(limit), textBefore_(textBefore) {}

    State validate(QString& input, int&) const override {
        if (input.size() <= limit_ || input == textBefore_) return Acceptable;
        // A text longer than the limit may only shrink: the text before with
        // one stretch removed (Backspace, Delete, cutting a selection).
        return isDeletionFrom(textBefore_, input) ? Acceptable : Invalid;
    }

private:
    static bool isDeletionFrom(const QString& before, const QString& after) {
        if (after.size() >= before.size()) return false;
        qsizetype prefix = 0;
        while (prefix < after.size() && after[prefix] == before[prefix]) ++prefix;
        return after.mid(prefix) == before.right(after.size() - prefix);
    }

    const int& limit_;
    const QString& textBefore_;
};

}  // namespace

LimitedField::LimitedField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TypingLimit(limit_, textBefore_, this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { textBefore_ = text; });
}

void LimitedField::setText(const QString& text) {
    // The field checks the new text against the limit too; a text set here is
    // whole by definition, so it is let through at its own length.
    textBefore_ = text;
    if (text == QLineEdit::text())
        emit textChanged(text);
    else
        QLineEdit::setText(text);
}

void LimitedField::setTypingLimit(int characters) { limit_ = characters; }

void LimitedField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    focusedByClick_ = event->reason() == Qt::MouseFocusReason;
}

void LimitedField::mousePressEvent(QMouseEvent* event) {
    keptStart_ = -1;
    if (focusedByClick_ && event->button() == Qt::LeftButton && hasSelectedText()) {
        keptStart_ = selectionStart();
        keptLength_ = selectionLength();
    }
    focusedByClick_ = false;
    QLineEdit::mousePressEvent(event);
}

void LimitedField::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (keptStart_ >= 0 && !hasSelectedText()) setSelection(keptStart_, keptLength_);
    keptStart_ = -1;
}

}  // namespace kestrel
