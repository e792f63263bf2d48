#pragma once
// A one-line text field whose length limit holds for what the user types or
// pastes only. Texts that Kestrel puts into it are shown whole, however long:
// a shifted range or a stored value must never be cut short behind the
// user's back. A text longer than the limit can still be shortened or edited
// in place; it just cannot grow.
//
// Whatever the user brings in by other means than a key of its own (a paste
// by any key or menu, the middle button, a drop) passes the field's
// character rule first, and then only as many of its characters arrive as
// the limit leaves room for: the same text that typing them would give.
#include <QLineEdit>
#include <functional>

namespace kestrel {

class LimitedField : public QLineEdit {
    Q_OBJECT

public:
    // What a character becomes on its way in; 0 drops it.
    using CharacterRule = std::function<char16_t(char16_t)>;

    explicit LimitedField(QWidget* parent = nullptr);

    // Setting the text counts as a change of the field even when the text
    // stays the same, so whatever follows the field's changes always runs.
    void setText(const QString& text);

    void setTypingLimit(int characters);
    int typingLimit() const { return limit_; }

    void setCharacterRule(CharacterRule rule);

signals:
    // The focus moved here from another control; the window's reactivation
    // and a closed menu or dialog giving the focus back do not count.
    void focusGained();
    // Told before the field itself handles the press.
    void rightButtonPressed();

protected:
    // The click that gives the field the focus keeps the selection its focus
    // handler made (the whole text, so that the first digit typed replaces
    // it), unless the click drags a selection of its own.
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int limit_ = 32767;
    CharacterRule rule_;
    QString textBefore_;  // the text before the edit in progress
    bool focusedByClick_ = false;
    int keptStart_ = -1;  // the selection to restore when that click ends
    int keptLength_ = 0;
};

}  // namespace kestrel
