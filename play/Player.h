#pragma once
// Plays the working file: starts the Workbench's command on it, with no
// shell, in a process group of its own, and ends that group again before the
// next start and before anything writes over the file. Every play leaves one
// line in the play log (PlayLog.h) once its outcome is known.
//
// Ending is SIGTERM to the group, then SIGKILL to it after GraceBeforeKill.
// end() waits for that in a local event loop that leaves the user's input
// queued: the windows keep repainting and their timers run, but no second
// run or menu action starts while a write waits for the program to go. The
// wait is bounded: past GiveUpAfterKill from the SIGKILL (a process stuck in
// the kernel) the play is logged as still running and the write goes ahead.
// stop() does not wait at all.
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <string>
#include <sys/types.h>

#include "PlayLog.h"
#include "PlayOutcome.h"

class QProcess;

namespace kestrel {

class Player : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds GraceBeforeKill{2000};
    static constexpr std::chrono::milliseconds GiveUpAfterKill{1000};

    // Plays are logged in logFolder; none when it is empty.
    explicit Player(std::string logFolder, QObject* parent = nullptr);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Ends what still plays, then starts commandLine on workingFile. A line
    // that cannot be split or a program that cannot start is an outcome
    // (NotStarted), never a failure; the working file is only read, for its
    // digest.
    void play(const QString& commandLine, const std::string& workingFile);
    // Ends what still plays and returns once it is gone (see above).
    void end();
    // SIGTERM to what still plays now, SIGKILL after GraceBeforeKill;
    // returns at once.
    void stop();

    // Whether the last play's program, or anything in its group, still runs.
    bool playing() const;
    const PlayOutcome& lastOutcome() const { return record_.outcome; }
    // Whether any play has been asked for since the start.
    bool hasPlayed() const { return hasPlayed_; }

signals:
    // The last play started, ended or could not start.
    void outcomeChanged();

private:
    bool leaderRunning() const;
    bool groupAlive() const;
    void signalGroup(int signal) const;
    void onLeaderFinished(int exitCode, int exitStatus);
    void settle(const PlayOutcome& outcome);
    void waitBriefly();

    std::string logFolder_;
    QProcess* process_ = nullptr;
    // The group of the last play (its leader's id); 0 when there is none.
    pid_t group_ = 0;
    bool endedByKestrel_ = false;
    bool hasPlayed_ = false;
    // Whether the last play's line is in the log already.
    bool logged_ = true;
    PlayRecord record_;
    QTimer killTimer_;
};

}  // namespace kestrel
