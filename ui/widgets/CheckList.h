#pragma once
// matchList: a list with a check box per row that never scrolls by itself;
// the drawn scroller beside it chooses which records the rows show.
//
// rowClicked stands for the user's row click only: a row made current by
// pointer or keys, or a check box toggled by the user. Rows added, removed,
// checked or made current by Kestrel itself raise nothing, so a handler that
// sets check marks never runs the row click a second time.
#include <QListWidget>

namespace kestrel {

class CheckList : public QListWidget {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);

    void removeAllRows();
    // Appends an unchecked row. A row that stands for no record (one that
    // Go To adds) takes no part in the check marks' link to the records.
    void appendRow(const QString& text, bool standsForRecord = true);
    bool rowStandsForRecord(int row) const;
    int rowCount() const { return count(); }
    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);
    // -1 when no row is current.
    int currentRowIndex() const { return currentRow(); }
    QString currentRowText() const;
    // Makes the first row with the text the current row; false when none has it.
    bool selectFirstRowWithText(const QString& text);

signals:
    void rowClicked();
    // The pressed button: 1 left, 2 right, 4 middle.
    void mousePressed(int button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Snapshot {
        int currentRow = -1;
        QList<bool> checks;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const;

    Snapshot beforePress_;
    int pressedRow_ = -1;
    bool leftPressPending_ = false;
};

}  // namespace kestrel
