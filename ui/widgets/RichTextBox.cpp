/*
 * Wraps a text edit for two uses: plain text set through setBoxText, which announces itself
 * through boxTextSet, and coloured text built with character formats and carried between boxes as
 * document fragments. useAsHexEditor turns a box into a read-only, frameless view of 32 characters
 * to a line. In that mode the bold fixed-pitch font is fitted again on every resize and font
 * change, with fitting_ keeping the font change that setFont itself sends from starting a second
 * fit. In the same mode, paste, drop and the context menu are refused through the mime-data and
 * menu overrides. Focus that arrives from another control is reported as focusGained.
 */
#include "RichTextBox.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "FocusMove.h"

namespace kestrel {

// Pasted or dropped rich text comes in as plain text, so colours come only from setTextInColour
// and setRangeColour.
RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

void RichTextBox::setBoxText(const QString& text) {
    setPlainText(text);
    // Told after the text is in place, so a handler that reads boxText or recolours sees the new
    // text.
    emit boxTextSet();
}

void RichTextBox::setTextInColour(const QString& text, const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    setCurrentCharFormat(format);
    setPlainText(text);
    // The colour is given to the whole document once the text is in, so every character carries
    // it, whatever format setPlainText left.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.setCharFormat(format);
}

// The document's own count, without building its text: the colouring asks
// once per pair of digits.
int RichTextBox::textLength() const { return document()->characterCount() - 1; }

void RichTextBox::setRangeColour(int start, int length, const QColor& colour) {
    // The range is cut at the text's end; a negative start, or a range that is empty or lies
    // wholly past the end, changes nothing. Example: 10 characters, start 8, length 5 gives end
    // 10, so two characters are coloured.
    const int end = std::min(start + length, textLength());
    if (start < 0 || start >= end) return;
    QTextCursor range(document());
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(colour);
    // Merging changes only the foreground and keeps the range's other format properties.
    range.mergeCharFormat(format);
}

QTextDocumentFragment RichTextBox::formattedContent() const { return QTextDocumentFragment(document()); }

void RichTextBox::setFormattedContent(const QTextDocumentFragment& content) {
    clear();
    QTextCursor at(document());
    at.insertFragment(content);
    // A fresh cursor sits at position 0, so the caret is left at the start rather than after the
    // inserted content.
    setTextCursor(QTextCursor(document()));
}

// selectionStart is the lower end, whichever way the selection was dragged.
int RichTextBox::cursorPosition() const { return textCursor().selectionStart(); }

void RichTextBox::setCursorPosition(int position) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(position, 0, textLength()));
    setTextCursor(cursor);
}

void RichTextBox::useAsHexEditor(int lineHeightPixels) {
    hexEditor_ = true;
    lineHeightPixels_ = lineHeightPixels;
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::FixedColumnWidth);
    setLineWrapColumnOrWidth(HexDigitsPerLine);
    // The digits have no spaces, so lines must break inside words for the column width to hold.
    setWordWrapMode(QTextOption::WrapAnywhere);
    // Read-only refuses typing, deletion, paste, cut, drops and undo alike;
    // selecting by keyboard keeps the cursor visible and movable by keys.
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    fitHexFont();
}

void RichTextBox::fitHexFont() {
    // setFont below sends a FontChange, which comes back here through changeEvent; fitting_ stops
    // that second fit.
    if (!hexEditor_ || fitting_) return;
    fitting_ = true;
    QFont font = this->font();
    font.setBold(true);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    // Before layout the viewport may have no width yet, and the widget's own width is used
    // instead.
    const qreal room = viewport()->width() > 0 ? viewport()->width() : width();
    // The largest size whose lines and 32 digits (and the cursor) fit.
    for (int pixels = lineHeightPixels_; pixels > 4; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (QChar digit : QStringLiteral("0123456789ABCDEF"))
            widest = std::max(widest, metrics.horizontalAdvance(digit));
        if (std::ceil(metrics.height()) <= lineHeightPixels_ && widest * HexDigitsPerLine + 2 <= room) break;
    }
    // Compared first, so an unchanged font sends no FontChange.
    if (font != this->font()) setFont(font);
    // The document's default font is set too, so text set later starts in the fitted font.
    document()->setDefaultFont(font);
    fitting_ = false;
}

void RichTextBox::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    if (IsFocusMove(*event)) emit focusGained();
}

void RichTextBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // A font change from a style or a parent fits the size again.
    if (event->type() == QEvent::FontChange) fitHexFont();
}

void RichTextBox::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    fitHexFont();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const {
    // In hex mode no clipboard or drop data is offered, besides the read-only setting.
    return !hexEditor_ && QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source) {
    if (!hexEditor_) QTextEdit::insertFromMimeData(source);
}

void RichTextBox::contextMenuEvent(QContextMenuEvent* event) {
    // The hex window's own menu is the Hex Editor button's; its edit menu
    // would offer undo, cut, paste and delete.
    if (hexEditor_) {
        // Accepted, so the event goes no further and no menu appears.
        event->accept();
        return;
    }
    QTextEdit::contextMenuEvent(event);
}

}  // namespace kestrel
