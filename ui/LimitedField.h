#pragma once
// A one-line text field whose length limit holds for what the user types or
// pastes only. Texts that Kestrel puts into it are shown whole, however long:
// a shifted range or a stored value must never be cut short behind the
// user's back. A text longer than the limit can still be shortened or edited
// in place; it just cannot grow.
#include <QLineEdit>

namespace kestrel {

class LimitedField : public QLineEdit {
    Q_OBJECT

public:
    explicit LimitedField(QWidget* parent = nullptr);

    // Setting the text counts as a change of the field even when the text
    // stays the same, so whatever follows the field's changes always runs.
    void setText(const QString& text);

    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }

protected:
    // The click that gives the field the focus keeps the selection its focus
    // handler made (the whole text, so that the first digit typed replaces
    // it), unless the click drags a selection of its own.
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int limit_ = 32767;
    QString textBefore_;  // the text before the edit in progress
    bool focusedByClick_ = false;
    int keptStart_ = -1;  // the selection to restore when that click ends
    int keptLength_ = 0;
};

}  // namespace kestrel
