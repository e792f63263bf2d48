/*
 * Tests DecideCommandLine, which turns the arguments and an environment into an action (open a
 * file, show the chooser, or exit) with an exit code and the text for standard output and standard
 * error. Each test calls it through Decide and checks only the returned CommandLine. Files are
 * made in a TempDir. The tests also check that deciding leaves files as they were and creates
 * none.
 */
#include "CommandLine.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace kestrel {
namespace {

using Action = CommandLine::Action;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// An environment with an X display, as a desktop session gives.
QProcessEnvironment DesktopSession() {
    // Only DISPLAY is set, so WAYLAND_DISPLAY and QT_QPA_PLATFORM read as unset.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    return environment;
}

CommandLine Decide(QStringList arguments, const QProcessEnvironment& environment = DesktopSession()) {
    // The program name goes first, as argv[0] would, since the cases list only the arguments after
    // it.
    arguments.prepend(QStringLiteral("kestrel"));
    return DecideCommandLine(arguments, environment);
}

TEST(CommandLineTest, HelpAndVersionPrintAndEndWell) {
    for (const char* option : {"--help", "-h"}) {
        const CommandLine command = Decide({QString::fromLatin1(option)});
        EXPECT_EQ(command.action, Action::Exit) << option;
        EXPECT_EQ(command.exitCode, 0) << option;
        EXPECT_TRUE(command.standardOut.contains(QStringLiteral("[FILE]"))) << command.standardOut.toStdString();
        EXPECT_TRUE(command.standardOut.contains(QStringLiteral("--version")));
        EXPECT_FALSE(command.standardOut.contains(QStringLiteral("platform"))) << "Qt's options stay out of the help";
        EXPECT_TRUE(command.standardErr.isEmpty());
    }
    for (const char* option : {"--version", "-v"}) {
        const CommandLine command = Decide({QString::fromLatin1(option)});
        EXPECT_EQ(command.action, Action::Exit) << option;
        EXPECT_EQ(command.exitCode, 0);
        // KESTREL_VERSION is pasted into the literal, so it must be a string literal macro; the
        // whole line is fixed, program name and newline included.
        EXPECT_EQ(command.standardOut.toStdString(), "kestrel " KESTREL_VERSION "\n");
        EXPECT_TRUE(command.standardErr.isEmpty());
    }
}

TEST(CommandLineTest, AWrongCommandLineGetsOneLineAndStatusTwo) {
    TempDir dir;
    // Both files exist and are not empty, so each case fails on its options or on the count alone,
    // never on a file.
    writeBytes(dir.file("A.SMC"), {1});
    writeBytes(dir.file("B.SMC"), {1});
    const QString a = QString::fromStdString(dir.file("A.SMC"));
    const QString b = QString::fromStdString(dir.file("B.SMC"));
    const struct {
        QStringList arguments;
        std::string error;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "kestrel: unknown option \"--bogus\" (see kestrel --help)\n"},
        {{QStringLiteral("--help-all")}, "kestrel: unknown option \"--help-all\" (see kestrel --help)\n"},
        {{QStringLiteral("-x"), a}, "kestrel: unknown option \"-x\" (see kestrel --help)\n"},
        {{a, QStringLiteral("--bogus=1")}, "kestrel: unknown option \"--bogus=1\" (see kestrel --help)\n"},
        {{QStringLiteral("-platform")}, "kestrel: -platform needs a value (see kestrel --help)\n"},
        {{QStringLiteral("--help=all")}, "kestrel: --help takes no value, not \"--help=all\" (see kestrel --help)\n"},
        {{a, b}, "kestrel: one FILE at most, got 2 (see kestrel --help)\n"},
    };
    // Every wrong line, whether the bad option comes before or after a file, ends the same way:
    // Exit, the usage-error status, exactly the expected line on standard error and nothing on
    // standard output.
    for (const auto& c : cases) {
        const CommandLine command = Decide(c.arguments);
        EXPECT_EQ(command.action, Action::Exit) << c.error;
        EXPECT_EQ(command.exitCode, CommandLineUsageError) << c.error;
        EXPECT_EQ(command.standardErr.toStdString(), c.error);
        EXPECT_TRUE(command.standardOut.isEmpty());
    }
}

// Without a display QApplication would abort (status 134): Kestrel ends first
// with one line, unless Qt was told where to show the window.
TEST(CommandLineTest, NoDisplayGetsOneLineAndStatusTwoBeforeQtStarts) {
    TempDir dir;
    writeBytes(dir.file("GAME.SMC"), {1, 2, 3});
    const QString game = QString::fromStdString(dir.file("GAME.SMC"));
    // The one message for every case below that ends for want of a display.
    const QString noDisplay = QStringLiteral(
        "kestrel: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start it from a desktop session\n");
    // Any one of DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM, a -platform or --platform option, or a
    // -display option is enough; with a file the action is OpenFile, without one ShowChooser.
    const struct {
        const char* what;
        QStringList environment;  // NAME=value
        QStringList arguments;
        Action action;
    } cases[] = {
        {"nothing set, a file", {}, {game}, Action::Exit},
        {"nothing set, the chooser", {}, {}, Action::Exit},
        {"empty values count as unset", {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="}, {game}, Action::Exit},
        {"an X display", {"DISPLAY=:1"}, {game}, Action::OpenFile},
        {"a Wayland display", {"WAYLAND_DISPLAY=wayland-0"}, {}, Action::ShowChooser},
        {"a platform in the environment", {"QT_QPA_PLATFORM=offscreen"}, {game}, Action::OpenFile},
        {"a platform option", {}, {"-platform", "offscreen", game}, Action::OpenFile},
        {"a platform option, two dashes", {}, {"--platform", "offscreen"}, Action::ShowChooser},
        {"an X display option", {}, {"-display", ":1"}, Action::ShowChooser},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment;
        // Splits at the first '=': "DISPLAY=:1" gives name DISPLAY and value ":1", and "DISPLAY="
        // gives an empty value, which must count as unset.
        for (const QString& setting : c.environment)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        const CommandLine command = Decide(c.arguments, environment);
        EXPECT_EQ(command.action, c.action) << c.what;
        if (c.action == Action::Exit) {
            EXPECT_EQ(command.exitCode, CommandLineUsageError) << c.what;
            EXPECT_EQ(command.standardErr, noDisplay) << c.what;
        } else {
            EXPECT_TRUE(command.standardErr.isEmpty()) << c.what;
        }
    }
    // Help, the version and a wrong command line never need a display.
    EXPECT_EQ(Decide({QStringLiteral("--version")}, {}).exitCode, 0);
    EXPECT_EQ(Decide({QStringLiteral("--help")}, {}).exitCode, 0);
    EXPECT_EQ(Decide({QStringLiteral("--bogus")}, {}).standardErr.toStdString(),
              "kestrel: unknown option \"--bogus\" (see kestrel --help)\n");
    // The missing file is reported, not the missing display, so the file is checked first.
    EXPECT_EQ(Decide({QStringLiteral("missing.smc")}, {}).standardErr.toStdString(),
              "kestrel: missing.smc: no such file\n");
}

TEST(CommandLineTest, NoFileShowsTheChooserAndQtOptionsPassThrough) {
    EXPECT_EQ(Decide({}).action, Action::ShowChooser);
    // offscreen is taken as the value of -platform and -reverse passes to Qt; neither is taken for
    // a FILE, and no error is written.
    const CommandLine command = Decide({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse")});
    EXPECT_EQ(command.action, Action::ShowChooser);
    EXPECT_TRUE(command.standardErr.isEmpty());
}

TEST(CommandLineTest, AGoodFileOpensByItsAbsolutePathAndIsLeftAsItWas) {
    TempDir dir;
    // Relative names in the cases resolve against dir from here on.
    testing::CurrentDirectory workIn{dir.path()};
    const std::vector<std::uint8_t> game{1, 2, 3, 4};
    writeBytes(dir.file("GAME.SMC"), game);
    writeBytes(dir.file("-dash.bin"), game);
    fs::create_symlink(dir.file("GAME.SMC"), dir.file("link.smc"));
    struct stat before {};
    // The modification time is taken before any decision and compared after all of them: deciding
    // may check that the file can be written, but must not change it.
    ASSERT_EQ(::stat(dir.file("GAME.SMC").c_str(), &before), 0);

    const struct {
        QStringList arguments;
        std::string opened;
    } cases[] = {
        {{QStringLiteral("GAME.SMC")}, dir.file("GAME.SMC")},
        {{QString::fromStdString(dir.file("GAME.SMC"))}, dir.file("GAME.SMC")},
        {{QStringLiteral("./sub/../GAME.SMC")}, dir.file("GAME.SMC")},
        // A link opens under its own name, as the chooser would list it.
        {{QStringLiteral("link.smc")}, dir.file("link.smc")},
        {{QStringLiteral("--"), QStringLiteral("-dash.bin")}, dir.file("-dash.bin")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("GAME.SMC")}, dir.file("GAME.SMC")},
    };
    // Made after the case list but before any Decide, so "./sub/../GAME.SMC" passes through a
    // folder that exists.
    fs::create_directory(dir.path() / "sub");
    for (const auto& c : cases) {
        const CommandLine command = Decide(c.arguments);
        EXPECT_EQ(command.action, Action::OpenFile) << c.opened << ": " << command.standardErr.toStdString();
        // Relative and "./sub/.." names come back absolute and plain, while a link keeps its own
        // name rather than its target's.
        EXPECT_EQ(command.file.toStdString(), c.opened);
        EXPECT_TRUE(command.standardErr.isEmpty());
    }
    struct stat after {};
    ASSERT_EQ(::stat(dir.file("GAME.SMC").c_str(), &after), 0);
    // Seconds and nanoseconds must both match, so even a write within the same second would show.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readBytes(dir.file("GAME.SMC")), game);
}

TEST(CommandLineTest, ABadFileGetsOneLineAndStatusTwoAndNothingIsCreated) {
    TempDir dir;
    writeBytes(dir.file("EMPTY.BIN"), {});
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    fs::create_symlink(dir.file("gone"), dir.file("dangling"));
    // link-to-fifo shows that the type check follows a link to its target, and dangling, a link to
    // nothing, counts as no such file.
    fs::create_symlink(dir.file("fifo"), dir.file("link-to-fifo"));
    // Everything below dir before the cases; compared at the end, it shows that turning a file
    // away creates nothing.
    const auto before = testing::FilesBelow(dir.path());

    const struct {
        std::string name;
        std::string problem;
    } cases[] = {
        {"missing.smc", "no such file"},
        {"no-folder/game.smc", "no such file"},
        {"dangling", "no such file"},
        {"folder", "is a folder, not a file"},
        // A FIFO would block a reader forever: it is turned away unopened.
        {"fifo", "not a regular file"},
        {"link-to-fifo", "not a regular file"},
        {"EMPTY.BIN", "the file is empty"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        // The absolute path is passed, and the message repeats it exactly between "kestrel: " and
        // the problem.
        const CommandLine command = Decide({QString::fromStdString(path)});
        EXPECT_EQ(command.action, Action::Exit) << c.name;
        EXPECT_EQ(command.exitCode, CommandLineUsageError) << c.name;
        EXPECT_EQ(command.standardErr.toStdString(), "kestrel: " + path + ": " + c.problem + "\n");
        // Exactly one newline: the whole error is a single line.
        EXPECT_EQ(command.standardErr.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(command.standardOut.isEmpty());
    }
    EXPECT_EQ(testing::FilesBelow(dir.path()), before);
}

TEST(CommandLineTest, AFileThatCannotBeWrittenIsTurnedAway) {
    // A program that is running cannot be opened for writing, not even by
    // root, where file modes stop nobody: this test's own executable.
    const CommandLine command = Decide({QStringLiteral("/proc/self/exe")});
    EXPECT_EQ(command.action, Action::Exit);
    EXPECT_EQ(command.exitCode, CommandLineUsageError);
    // Only the start is fixed; what follows is the system's reason for refusing the open.
    EXPECT_TRUE(command.standardErr.startsWith(QStringLiteral("kestrel: /proc/self/exe: cannot be written: ")))
        << command.standardErr.toStdString();
    EXPECT_EQ(command.standardErr.count(QLatin1Char('\n')), 1);
}

}  // namespace
}  // namespace kestrel
