#include "LimitedField.h"

#include <QValidator>

namespace kestrel {
namespace {

// The field's editing runs every proposed text through a validator, while
// setText() does not; so a validator limits the user alone.
class TypingLimit : public QValidator {
public:
    TypingLimit(const int& limit, const int& lengthBefore, QObject* parent)
        : QValidator(parent), limit_(limit), lengthBefore_(lengthBefore) {}

    State validate(QString& input, int&) const override {
        const auto length = input.size();
        return length <= limit_ || length <= lengthBefore_ ? Acceptable : Invalid;
    }

private:
    const int& limit_;
    const int& lengthBefore_;
};

}  // namespace

LimitedField::LimitedField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TypingLimit(limit_, lengthBefore_, this));
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { lengthBefore_ = static_cast<int>(text.size()); });
}

void LimitedField::setText(const QString& text) {
    // The field checks the new text against the limit too; a text set here is
    // whole by definition, so it is let through at its own length.
    lengthBefore_ = static_cast<int>(text.size());
    if (text == QLineEdit::text())
        emit textChanged(text);
    else
        QLineEdit::setText(text);
}

void LimitedField::setTypingLimit(int characters) { limit_ = characters; }

}  // namespace kestrel
