#pragma once
// A rich-text box (HexEditor and the hidden RTB1) with a Tag string.
#include <QTextEdit>

namespace kestrel {

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr) : QTextEdit(parent) {}
    QString Tag;
};

}  // namespace kestrel
