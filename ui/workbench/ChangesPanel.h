#pragma once
// The Workbench's Changes: the bytes where the working file differs from the
// base image, as a table of address, old and new value with next and
// previous difference, and the change map above it. It compares the file's
// present content, read again whenever the file or the base image changes,
// so it shows what any run, listing or pattern, left there.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ChangeIndex.h"
#include "Session.h"
#include "Trap.h"

class QLabel;
class QPushButton;
class QTableView;

namespace kestrel {

class ChangeMap;
class ChangesModel;

class ChangesPanel : public QWidget {
    Q_OBJECT

public:
    ChangesPanel(Session& session, Trap& trap, QWidget* parent = nullptr);
    ~ChangesPanel() override;

    // The selected rows' addresses, rising.
    std::vector<std::uint32_t> selectedAddresses() const;
    // The index of what is shown; none before the first read or after a failed one.
    const ChangeIndex* index() const { return index_.get(); }

    // ---- controls ----
    QLabel* summaryLabel = nullptr;
    ChangeMap* changeMap = nullptr;
    QTableView* changesTable = nullptr;
    ChangesModel* changesModel = nullptr;
    QPushButton* nextDifferenceButton = nullptr;
    QPushButton* previousDifferenceButton = nullptr;

public slots:
    // The working file or the base image has changed: read again now, or
    // when the panel is next shown.
    void onWorkingFileChanged();
    void showNextDifference();
    void showPreviousDifference();

private slots:
    void onMapClicked(std::uint64_t firstAddress);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    void readChanges();
    // The address of the current row; none when there is no current row.
    std::optional<std::uint64_t> currentAddress() const;
    void showRow(std::uint64_t row);

    Session& session_;
    Trap& trap_;
    // The working file's content the index compares; the index goes before
    // these bytes change.
    std::vector<std::uint8_t> working_;
    std::unique_ptr<ChangeIndex> index_;
    bool stale_ = true;
};

}  // namespace kestrel
