#include "Player.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <unistd.h>

#include "Failure.h"
#include "ImageSha256.h"
#include "PlayCommand.h"
#include "ShellWords.h"

namespace kestrel {
namespace {

// The file's digest, read through a mapping: nothing is written, and a large
// file costs no copy. Empty when it cannot be read.
std::string FileSha256(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const qint64 size = file.size();
    if (size == 0) return ImageSha256(nullptr, 0);
    const uchar* bytes = file.map(0, size);
    if (!bytes) return {};
    return ImageSha256(bytes, static_cast<std::size_t>(size));
}

// Whether any process of the group still runs. A member that died after its
// parent shows as a zombie until init reaps it, and some inits (a container's)
// never do: those count as gone.
bool LiveMemberIn(pid_t group) {
    if (::kill(-group, 0) != 0 && errno != EPERM) return false;
    QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        entry.toInt(&isProcess);
        if (!isProcess) continue;
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // pid (comm) state ppid pgrp ...; the name may hold anything, even ")".
        const QByteArray line = stat.readAll();
        const qsizetype nameEnd = line.lastIndexOf(')');
        if (nameEnd < 0) continue;
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (fields.size() < 3 || fields[0] == "Z") continue;
        if (fields[2].toLongLong() == group) return true;
    }
    return false;
}

// How often an ending program is looked at while end() waits.
constexpr int WaitStepMs = 20;

}  // namespace

Player::Player(std::string logFolder, QObject* parent) : QObject(parent), logFolder_(std::move(logFolder)) {
    killTimer_.setSingleShot(true);
    connect(&killTimer_, &QTimer::timeout, this, [this] {
        if (groupAlive()) signalGroup(SIGKILL);
    });
}

Player::~Player() {
    // Only a program Kestrel never got to end is still here (a test, an
    // unusual exit): it goes at once, since nothing may wait here.
    if (!leaderRunning()) return;
    disconnect(process_, nullptr, this, nullptr);
    endedByKestrel_ = true;
    signalGroup(SIGKILL);
    process_->waitForFinished(static_cast<int>(GiveUpAfterKill.count()));
    // Nobody is told: whoever listens may be going too.
    blockSignals(true);
    settle(PlayOutcome{leaderRunning() ? PlayOutcome::Kind::StillRunning : PlayOutcome::Kind::EndedByKestrel, 0, {}});
}

bool Player::leaderRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

bool Player::groupAlive() const { return group_ > 0 && LiveMemberIn(group_); }

bool Player::playing() const { return leaderRunning() || groupAlive(); }

void Player::signalGroup(int signal) const {
    if (group_ > 0) ::kill(-group_, signal);
}

void Player::stop() {
    if (!playing()) return;
    if (leaderRunning()) endedByKestrel_ = true;
    signalGroup(SIGTERM);
    killTimer_.start(GraceBeforeKill);
}

void Player::end() {
    killTimer_.stop();
    if (!playing()) {
        group_ = 0;
        return;
    }
    if (leaderRunning()) endedByKestrel_ = true;
    signalGroup(SIGTERM);
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    for (;;) {
        if (!leaderRunning() && !groupAlive()) break;
        const std::chrono::milliseconds waited{clock.elapsed()};
        if (!killed && waited >= GraceBeforeKill) {
            signalGroup(SIGKILL);
            killed = true;
        }
        if (killed && waited >= GraceBeforeKill + GiveUpAfterKill) break;
        waitBriefly();
    }
    if (leaderRunning()) {
        // It would not go: logged as still running, and left to finish on
        // its own, when its QProcess goes too.
        disconnect(process_, nullptr, this, nullptr);
        connect(process_, &QProcess::finished, process_, &QObject::deleteLater);
        process_->setParent(nullptr);
        process_ = nullptr;
        settle(PlayOutcome{PlayOutcome::Kind::StillRunning, 0, {}});
    }
    group_ = 0;
}

void Player::waitBriefly() {
    QEventLoop loop;
    QTimer::singleShot(WaitStepMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void Player::play(const QString& commandLine, const std::string& workingFile) {
    end();
    if (process_) {
        process_->deleteLater();
        process_ = nullptr;
    }
    hasPlayed_ = true;
    endedByKestrel_ = false;
    logged_ = false;
    record_ = PlayRecord{std::time(nullptr), {}, commandLine.toStdString(), {}};

    const PlayCommandWords split = SplitPlayCommand(commandLine.toStdString(), workingFile);
    if (!split.error.empty()) {
        settle(PlayOutcome{PlayOutcome::Kind::NotStarted, 0, split.error});
        return;
    }
    if (split.words.empty()) {
        settle(PlayOutcome{PlayOutcome::Kind::NotStarted, 0, "no command is set."});
        return;
    }
    record_.command = ShellCommandOnOneLine(split.words);
    record_.fileSha256 = FileSha256(workingFile);

    process_ = new QProcess(this);
    process_->setProgram(QString::fromStdString(split.words.front()));
    QStringList arguments;
    for (std::size_t i = 1; i < split.words.size(); ++i) arguments << QString::fromStdString(split.words[i]);
    process_->setArguments(arguments);
    // A group of its own, so that ending it reaches whatever it starts too,
    // and a terminal's keys meant for Kestrel do not reach it.
    process_->setChildProcessModifier([] { ::setsid(); });
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process_, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus exitStatus) { onLeaderFinished(exitCode, exitStatus); });
    process_->start();
    if (!process_->waitForStarted()) {
        // Qt names the system call it failed in; the user needs only why.
        QString why = process_->errorString();
        why.remove(QRegularExpression(QStringLiteral("^exec[a-z]*: ")));
        process_->deleteLater();
        process_ = nullptr;
        settle(PlayOutcome{PlayOutcome::Kind::NotStarted, 0,
                           "\"" + split.words.front() + "\": " + why.toStdString()});
        return;
    }
    group_ = static_cast<pid_t>(process_->processId());
    emit outcomeChanged();
}

void Player::onLeaderFinished(int exitCode, int exitStatus) {
    PlayOutcome outcome;
    if (endedByKestrel_)
        outcome.kind = PlayOutcome::Kind::EndedByKestrel;
    else
        outcome.kind = exitStatus == QProcess::CrashExit ? PlayOutcome::Kind::Signalled : PlayOutcome::Kind::Exited;
    // After a crash the code is the signal's number.
    outcome.number = exitCode;
    settle(outcome);
}

void Player::settle(const PlayOutcome& outcome) {
    record_.outcome = outcome;
    if (!logged_ && !logFolder_.empty()) {
        logged_ = true;
        try {
            AppendPlayLine(logFolder_, PlayLogLine(record_));
        } catch (const Failure&) {
            // A play never fails for its log.
        }
    }
    emit outcomeChanged();
}

}  // namespace kestrel
