#pragma once
// The Workbench's Narrow down: finds the change of a corruption that makes
// an effect by halves (ChangeNarrowing.h). Each step writes the base image
// with just the tried half's new values over the working file, through the
// Workbench's one write path, plays it, and waits for the user's answer while
// the user plays; the panel never blocks the window. Each step is logged with
// the seed, so that a narrowing can be repeated. A write over the file
// by anything else ends the narrowing, which then no longer knows what the
// file holds.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "ChangeNarrowing.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

class WorkbenchWindow;

class NarrowingPanel : public QWidget {
    Q_OBJECT

public:
    explicit NarrowingPanel(WorkbenchWindow& workbench);
    ~NarrowingPanel() override;

    // The narrowing going on or ended; none before the first start and after
    // something else wrote over the working file.
    const ChangeNarrowing* narrowing() const { return narrowing_.get(); }

    // ---- controls ----
    QPushButton* narrowDownButton = nullptr;
    // Empty for a seed drawn fresh; a seed typed here repeats a narrowing.
    QLineEdit* seedField = nullptr;
    QLabel* questionLabel = nullptr;
    QPushButton* yesButton = nullptr;
    QPushButton* noButton = nullptr;
    QPushButton* undoButton = nullptr;
    QPushButton* stopNarrowingButton = nullptr;
    // The seed, the changes left and the steps expected, or the result.
    QLabel* narrowingStatusLabel = nullptr;

public slots:
    // Starts on the working file's present changes from the base image.
    void startNarrowing();

private slots:
    void answerYes();
    void answerNo();
    void undoAnswer();
    void stopNarrowing();
    void onWorkingFileChanged();

private:
    void buildLayout();
    // Yes, No or Stop, taken on a copy of the narrowing while a half is tried.
    void answer(const char* handler, void (ChangeNarrowing::*move)(), const char* step);
    // Takes next over and writes what it stands at (the tried half, or the
    // result), then logs the step, shows it and plays a tried half; when the
    // write fails, the narrowing stays as it was. startChanged: the working
    // file's bytes a new narrowing starts on, taken over with it.
    void takeStep(std::unique_ptr<ChangeNarrowing> next, const char* step,
                  std::vector<std::uint8_t>* startChanged = nullptr);
    // A line in the narrowing log (NarrowingLog.h) for the step just taken.
    void logStep(const char* step);
    void showState();

    WorkbenchWindow& workbench_;
    std::unique_ptr<ChangeNarrowing> narrowing_;
    // The working file as the narrowing started on it: every change's new value.
    std::vector<std::uint8_t> changed_;
    // Set around the narrowing's own write, so that only other writes end it.
    bool writingOwnStep_ = false;
};

}  // namespace kestrel
