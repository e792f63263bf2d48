// The player with small shell scripts standing in for an emulator: what each
// play's outcome is, what the play log keeps, and that ending a play ends
// its whole process group, SIGKILL included, without a shell in between.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "ImageSha256.h"
#include "PlayLog.h"
#include "Player.h"
#include "ShellSplit.h"
#include "TempDir.h"

namespace kestrel {
namespace {

using testing::TempDir;
using Kind = PlayOutcome::Kind;

// Polls done while handling events in steps of up to 10 ms, so the player's process signals and
// kill timer can fire. Returns false once ms (5000 by default) pass and done still does not hold.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Reads the whole file as bytes. A file that cannot be opened reads as empty text.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits on newlines. A final newline adds no empty entry, so a log of n plays gives n lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gone, or a zombie that only its new parent can still reap.
bool ProcessGone(pid_t pid) {
    // Signal 0 only checks the process. A failing check counts as gone.
    if (::kill(pid, 0) != 0) return true;
    // The state is the character two past the last ')', because the name in parentheses may itself
    // hold ')'. 'Z' marks a zombie.
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The quote, double quotes, $ and ; make sure the logged command needs real quoting to
        // read back as one word.
        workingFile = dir.file("my game's \"best\" $HOME; ok.nes");
        std::ofstream(workingFile, std::ios::binary) << "NES\x1a corrupted bytes";
        const std::string bytes = ReadText(workingFile);
        // The digest is taken from the bytes read back from disk, which is what the log's sha256
        // field should match.
        fileSha = ImageSha256(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // This is the folder the player writes plays.log into.
        std::filesystem::create_directory(logFolder);
    }

    // A stand-in program: a shell script with this body.
    std::string script(const std::string& name, const std::string& body) {
        // The script is executable by its owner and starts with a #! line, so the player can exec
        // it directly with no shell of its own in between.
        const std::string path = dir.file(name);
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    void waitForFile(const std::string& path) {
        // The test waits for text, not just for the name, since the file can exist before the
        // script's echo has written to it.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path) && !ReadText(path).empty(); }))
            << path;
    }

    // Plays a program that ignores SIGTERM, and waits until it runs.
    void playStubbornProgram() {
        const std::string ready = dir.file("ready");
        // Ignored signals stay ignored across exec, so the sleeps ignore it too.
        player.play(QString::fromStdString(
                        script("stubborn", "trap '' TERM; echo up > '" + ready + "'; while :; do sleep 0.05; done")),
                    workingFile);
        waitForFile(ready);
    }

    std::vector<std::string> logLines() { return Lines(ReadText(logFolder + "/" + PlayLogName)); }

    TempDir dir;
    std::string workingFile;
    std::string fileSha;
    // Members are initialised in declaration order, so logFolder is set before player is built
    // with it. They are destroyed in reverse, so the player goes first and can kill any leftover
    // program while dir still exists.
    std::string logFolder = dir.file("state");
    Player player{logFolder};
};

struct EndingCase {
    const char* name;
    const char* body;
    Kind kind;
    int number;
    const char* text;
};

class PlayerEnding : public PlayerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PlayerEnding, ShowsAndLogsHowTheProgramEnded) {
    const EndingCase& c = GetParam();
    const std::string program = script("emu", c.body);
    // %f is replaced by the working file, which becomes the command's third word.
    player.play(QString::fromStdString(program + " -x %f"), workingFile);
    ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));

    EXPECT_EQ(player.lastOutcome().kind, c.kind);
    EXPECT_EQ(player.lastOutcome().number, c.number);
    EXPECT_EQ(PlayOutcomeText(player.lastOutcome()), c.text);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    // The fields are the local time with its UTC offset, a 64-digit lower-case digest, the outcome
    // (which holds no tab), and the command as the rest of the line.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d\tsha256=([0-9a-f]{64})\t([^\t]*)\t(.*))");
    std::smatch fields;
    ASSERT_TRUE(std::regex_match(lines[0], fields, line)) << lines[0];
    EXPECT_EQ(fields[1], fileSha);
    EXPECT_EQ(fields[2], c.text);
    // The command as it ran, each word as a shell would read it back.
    EXPECT_EQ(fields[3], program + " -x '" + dir.path().string() + "/my game'\\''s \"best\" $HOME; ok.nes'");
}

INSTANTIATE_TEST_SUITE_P(
    Programs, PlayerEnding,
    ::testing::Values(EndingCase{"ExitZero", "exit 0", Kind::Exited, 0, "exit status 0"},
                      EndingCase{"ExitStatus", "exit 3", Kind::Exited, 3, "exit status 3"},
                      EndingCase{"Crash", "kill -SEGV $$", Kind::Signalled, SIGSEGV, "ended by signal 11 (SIGSEGV)"},
                      EndingCase{"Abort", "kill -ABRT $$", Kind::Signalled, SIGABRT, "ended by signal 6 (SIGABRT)"}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, TheWorkingFileReachesTheProgramAsOneArgumentWithNoShell) {
    const std::string seen = dir.file("seen");
    const std::string program = script("emu", "printf '%s|' \"$#\" \"$@\" > '" + seen + "'");
    // %% gives a literal %, and %f is replaced both bare inside --rom= and within quotes, so the
    // program should see exactly three arguments.
    player.play(QString::fromStdString(program + " --rom=%f '%f' 100%%"), workingFile);
    ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));
    // The argument count comes first, then each argument, each followed by "|".
    EXPECT_EQ(ReadText(seen), "3|--rom=" + workingFile + "|" + workingFile + "|100%|");
}

TEST_F(PlayerTest, TheLoggedCommandGivesBashBackTheVeryWordsWhateverTheFileIsCalled) {
    const std::string program = script("emu", "exit 0");
    // The names hold a newline, a tab, a quote, backslash text that looks like an escape, and
    // bytes that are not UTF-8, all of which must survive the log's quoting.
    const std::string names[] = {
        "plain.nes",
        "line\nbreak.nes",
        "tab\there.nes",
        "it's.nes",
        "back\\slash\\x0A.nes",
        std::string("not-utf8-\xff\xc3.nes"),
    };
    std::size_t plays = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = dir.file(name);
        std::ofstream(file, std::ios::binary) << "NES";
        player.play(QString::fromStdString(program + " %f"), file);
        ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));
        const std::vector<std::string> lines = logLines();
        // A newline in a name that leaked into the log would show up here as an extra line.
        ASSERT_EQ(lines.size(), ++plays) << "each play stays one line";
        const std::string& line = lines.back();
        std::size_t fieldStart = 0;
        // This skips the time, digest and outcome fields. When the third tab is missing, npos + 1
        // wraps to 0, which the next assertion catches.
        for (int tab = 0; tab < 3; ++tab) fieldStart = line.find('\t', fieldStart) + 1;
        ASSERT_NE(fieldStart, 0u) << line;
        EXPECT_EQ(testing::WordsReadBy("bash", line.substr(fieldStart)), (std::vector<std::string>{program, file}))
            << line;
    }
}

TEST_F(PlayerTest, WhileItRunsTheOutcomeIsStillRunning) {
    const std::string ready = dir.file("ready");
    // exec replaces the script with sleep, so the leader keeps running until it is ended.
    player.play(QString::fromStdString(script("emu", "echo up > '" + ready + "'; exec sleep 30")), workingFile);
    waitForFile(ready);
    EXPECT_TRUE(player.playing());
    EXPECT_EQ(PlayOutcomeText(player.lastOutcome()), "still running");
    // The line waits for the outcome.
    EXPECT_TRUE(logLines().empty());
}

struct GroupCase {
    const char* name;
    // Writes its child's id to $1 once it is ready for the end.
    const char* body;
    // Whether the leader stays until its child ends, or exits and leaves the child behind in the
    // group.
    bool leaderWaits;
};

class PlayerGroupEnd : public PlayerTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(PlayerGroupEnd, EndingAPlayEndsEveryProcessInItsGroup) {
    const GroupCase& c = GetParam();
    const std::string childFile = dir.file("child");
    player.play(QString::fromStdString(script("emu", c.body) + " '" + childFile + "'"), workingFile);
    waitForFile(childFile);
    const pid_t child = std::stoi(ReadText(childFile));
    if (!c.leaderWaits) {
        // Waiting for Exited makes sure the group holds only the orphaned child before end() is
        // called.
        ASSERT_TRUE(WaitUntil([&] { return player.lastOutcome().kind == Kind::Exited; }));
    }
    // The child must still be alive, or the check after end() would prove nothing.
    ASSERT_FALSE(ProcessGone(child));

    player.end();
    // The child ignores nothing, so SIGTERM to the group should end it well within a second.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child); }, 1000));
    EXPECT_FALSE(player.playing());
    // A leader that ended on its own keeps its own outcome.
    EXPECT_EQ(player.lastOutcome().kind, c.leaderWaits ? Kind::EndedByKestrel : Kind::Exited);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, PlayerGroupEnd,
    ::testing::Values(GroupCase{"LeaderWaitsForItsChild", "sleep 30 & echo $! > \"$1\"; wait", true},
                      GroupCase{"LeaderLeftItsChildRunning", "sleep 30 & echo $! > \"$1\"; exit 0", false}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AProgramThatIgnoresSigtermIsKilledAfterTwoSeconds) {
    playStubbornProgram();

    QElapsedTimer clock;
    clock.start();
    player.end();
    const auto took = std::chrono::milliseconds(clock.elapsed());
    // SIGTERM is ignored, so end() can only return after the 2000 ms grace period and the SIGKILL.
    // The 3000 ms upper bound shows the kill worked before the give-up time.
    EXPECT_GE(took, Player::GraceBeforeKill);
    EXPECT_LT(took, Player::GraceBeforeKill + Player::GiveUpAfterKill);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(PlayOutcomeText(player.lastOutcome()), "ended by Kestrel");
}

TEST_F(PlayerTest, ANewPlayEndsThePreviousOneFirstAndEachHasItsLine) {
    const std::string first = dir.file("first");
    player.play(QString::fromStdString(script("emu", "echo $$ > \"$1\"; exec sleep 30") + " '" + first + "'"),
                workingFile);
    waitForFile(first);
    const pid_t firstPid = std::stoi(ReadText(first));

    player.play(QString::fromStdString(script("quick", "exit 7")), workingFile);
    // play() calls end() before starting the next program, so the first one is gone by the time
    // play() returns, with no waiting here.
    EXPECT_TRUE(ProcessGone(firstPid));
    ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));

    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    // The first line is written by end() when it settles the first play as ended by Kestrel, which
    // comes before the line for the second play.
    EXPECT_NE(lines[0].find("\tended by Kestrel\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\texit status 7\t"), std::string::npos) << lines[1];
}

TEST_F(PlayerTest, StopReturnsAtOnceAndTheProgramEndsByKestrel) {
    const std::string ready = dir.file("ready");
    player.play(QString::fromStdString(script("emu", "echo up > '" + ready + "'; exec sleep 30")), workingFile);
    waitForFile(ready);

    QElapsedTimer clock;
    clock.start();
    player.stop();
    // stop() only sends signals and starts the kill timer. It does not wait.
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));
    EXPECT_EQ(player.lastOutcome().kind, Kind::EndedByKestrel);
}

TEST_F(PlayerTest, StopKillsAStubbornProgramAfterTwoSeconds) {
    playStubbornProgram();
    player.stop();
    QCoreApplication::processEvents();
    // After one pass of events the program that ignores SIGTERM still runs. Only the kill timer,
    // firing after 2000 ms, ends it, which fits within the 3000 ms wait.
    EXPECT_TRUE(player.playing());
    EXPECT_TRUE(WaitUntil([&] { return !player.playing(); }, 3000));
}

struct NotStartedCase {
    const char* name;
    std::string command;
    std::string text;
};

class PlayerNotStarted : public PlayerTest, public ::testing::WithParamInterface<NotStartedCase> {};

TEST_P(PlayerNotStarted, GivesOneClearLineAndLeavesTheWorkingFileAlone) {
    const NotStartedCase& c = GetParam();
    struct stat before {};
    // The working file's bytes and modification time are recorded first, so the test can show that
    // a failed start leaves the file exactly as it was.
    ASSERT_EQ(::stat(workingFile.c_str(), &before), 0);
    const std::string bytes = ReadText(workingFile);

    player.play(QString::fromStdString(c.command), workingFile);

    EXPECT_EQ(player.lastOutcome().kind, Kind::NotStarted);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(PlayOutcomeText(player.lastOutcome()), c.text);
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\t" + c.text + "\t"), std::string::npos) << lines[0];
    struct stat after {};
    ASSERT_EQ(::stat(workingFile.c_str(), &after), 0);
    EXPECT_EQ(ReadText(workingFile), bytes);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, PlayerNotStarted,
    ::testing::Values(
        NotStartedCase{"NoSuchProgram", "/nowhere/emu %f",
                       "could not start: \"/nowhere/emu\": No such file or directory"},
        NotStartedCase{"NotOnThePath", "kestrel-no-such-emulator %f",
                       "could not start: \"kestrel-no-such-emulator\": No such file or directory"},
        NotStartedCase{"NotAProgram", "/ %f", "could not start: \"/\": Permission denied"},
        NotStartedCase{"UnclosedQuote", "emu '%f", "could not start: The command has a single quote that is never closed."},
        NotStartedCase{"Blank", "   ", "could not start: no command is set."}),
    [](const ::testing::TestParamInfo<NotStartedCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AFolderWhereTheLogShouldBeCostsThePlayNothing) {
    // A directory at the log's name makes the append fail. settle() swallows that failure, so the
    // outcome is still reported as usual.
    std::filesystem::create_directory(logFolder + "/" + PlayLogName);
    player.play(QString::fromStdString(script("emu", "exit 2")), workingFile);
    ASSERT_TRUE(WaitUntil([&] { return !player.playing(); }));
    EXPECT_EQ(PlayOutcomeText(player.lastOutcome()), "exit status 2");
}

}  // namespace
}  // namespace kestrel
