#pragma once
// A rich-text box: the visible hex view and the hidden box in which its
// coloured text is built.
//
// setBoxText is the one way Kestrel sets the plain text, and each call tells
// boxTextSet (colourHexText); the recolouring inside that handler uses
// setTextInColour, which tells nothing, so the handler never starts itself.
#include <QColor>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace kestrel {

class RichTextBox : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    void setBoxText(const QString& text);
    QString boxText() const { return toPlainText(); }
    // The whole text set anew in one colour, without telling anyone.
    void setTextInColour(const QString& text, const QColor& colour);
    void setRangeColour(int start, int length, const QColor& colour);
    // Text with its colours.
    QTextDocumentFragment formattedContent() const;
    void setFormattedContent(const QTextDocumentFragment& content);

    // Number of characters before the cursor (before a selection's start);
    // a position past the end puts the cursor at the end.
    int cursorPosition() const;
    void setCursorPosition(int position);

    // Makes the box the hex window: 32 digits to a line in a bold fixed-pitch
    // font small enough that each line takes at most lineHeightPixels, no
    // scroll bars or margins, and no edits of its own (cursor keys still move
    // the cursor; its text changes only through setBoxText and friends).
    void useAsHexEditor(int lineHeightPixels);
    static constexpr int HexDigitsPerLine = 32;

signals:
    void boxTextSet();
    // The focus moved here from another control (FocusMove.h).
    void focusGained();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int textLength() const;
    void fitHexFont();
    bool hexEditor_ = false;
    bool fitting_ = false;
    int lineHeightPixels_ = 0;
};

}  // namespace kestrel
