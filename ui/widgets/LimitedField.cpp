#include "LimitedField.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "FocusMove.h"

namespace kestrel {
namespace {

// The field's editing runs every proposed text through a validator, while
// setText() does not; so a validator sees the user's edits alone, each one a
// single stretch of the text replaced by another (typing, deleting, pasting,
// dropping), and can rewrite the inserted part before it arrives.
class TypingLimit : public QValidator {
public:
    TypingLimit(const int& limit, const LimitedField::CharacterRule& rule, const QString& textBefore, QObject* parent)
        : QValidator(parent), limit_(limit), rule_(rule), textBefore_(textBefore) {}

    State validate(QString& input, int& position) const override {
        if (input == textBefore_) return Acceptable;
        const QString& before = textBefore_;
        // The stretch that changed: what the edit kept in front and behind.
        const qsizetype shorter = std::min(input.size(), before.size());
        qsizetype front = 0;
        while (front < shorter && input[front] == before[front]) ++front;
        qsizetype back = 0;
        while (back < shorter - front && input[input.size() - 1 - back] == before[before.size() - 1 - back]) ++back;
        const QString inserted = input.mid(front, input.size() - front - back);
        const qsizetype removed = before.size() - front - back;
        // Deleting is always allowed, also from a text above the limit.
        if (inserted.isEmpty()) return Acceptable;

        QString arriving;
        for (const QChar c : inserted) {
            const char16_t kept = rule_ ? rule_(c.unicode()) : c.unicode();
            if (kept != 0) arriving.append(QChar(kept));
        }
        // As typing them one by one would: the characters that fit arrive,
        // and when none does, the edit changes nothing, not even the
        // selection it would have replaced.
        const qsizetype room = limit_ - (before.size() - removed);
        if (room <= 0 || arriving.isEmpty()) return Invalid;
        arriving.truncate(room);
        if (arriving == inserted) return Acceptable;
        // The cursor stood after the inserted text; it still does.
        const qsizetype dropped = inserted.size() - arriving.size();
        input = before.left(front) + arriving + before.right(back);
        position = static_cast<int>(std::clamp<qsizetype>(position - dropped, 0, input.size()));
        return Acceptable;
    }

private:
    const int& limit_;
    const LimitedField::CharacterRule& rule_;
    const QString& textBefore_;
};

}  // namespace

LimitedField::LimitedField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TypingLimit(limit_, rule_, textBefore_, this));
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

void LimitedField::setCharacterRule(CharacterRule rule) { rule_ = std::move(rule); }

void LimitedField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    focusedByClick_ = event->reason() == Qt::MouseFocusReason;
    if (IsFocusMove(*event)) emit focusGained();
}

void LimitedField::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // What the press starts (a dialog) may take the field away.
        const QPointer<LimitedField> alive(this);
        emit rightButtonPressed();
        if (!alive) return;
    }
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
