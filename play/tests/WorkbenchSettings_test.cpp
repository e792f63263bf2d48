// The Workbench's settings file: where it lives, what comes back, and that
// Kestrel.ini beside it keeps every byte.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "FifoRescue.h"
#include "TempDir.h"
#include "WorkbenchSettings.h"

namespace kestrel {
namespace {

// Points XDG_CONFIG_HOME at a test's folder while the object lives; the destructor writes back the
// value read on construction, so later tests see the environment main set up.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& path) : saved_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path));
    }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", saved_); }

private:
    QByteArray saved_;
};

TEST(WorkbenchSettings, LiveInKestrelsFolderOfTheConfigHome) {
    testing::TempDir dir;
    ConfigHome home(dir.path().string());
    // The test expects the config home set just above followed by Kestrel/Workbench.ini, so it
    // only passes if the path comes from XDG_CONFIG_HOME at the time of the call.
    EXPECT_EQ(WorkbenchSettingsPath(), QString::fromStdString(dir.path().string() + "/Kestrel/Workbench.ini"));
}

TEST(WorkbenchSettings, AMissingFileReadsAsNoCommandAndTheSwitchOff) {
    testing::TempDir dir;
    // The none folder is never made, so neither the file nor its folder exists; reading must still
    // give the defaults: an empty command and the switch off.
    const WorkbenchSettings read = ReadWorkbenchSettings(QString::fromStdString(dir.file("none/Workbench.ini")));
    EXPECT_EQ(read.playCommand, QString());
    EXPECT_FALSE(read.playAfterEveryRun);
}

TEST(WorkbenchSettings, ComeBackAsWrittenWhateverTheCommandHolds) {
    // Quotes, a semicolon, a hash, percent signs, a non-ASCII letter, a backslash, a bracketed
    // name and key=value each mean something in INI text; the empty command is the third case.
    // With both switch values that makes six round trips.
    const QString commands[] = {
        QStringLiteral("/usr/games/emu -sound 0 -video.fs 0 %f"),
        QStringLiteral("emu --rom=\"%f\" ; x=1 # 100%% 'ä' \\ [Play] key=value"),
        QStringLiteral(""),
    };
    for (const QString& command : commands) {
        for (const bool afterEveryRun : {true, false}) {
            SCOPED_TRACE(command.toStdString());
            testing::TempDir dir;
            const QString path = QString::fromStdString(dir.file("Kestrel/Workbench.ini"));
            ASSERT_TRUE(WriteWorkbenchSettings({command, afterEveryRun}, path));
            const WorkbenchSettings read = ReadWorkbenchSettings(path);
            EXPECT_EQ(read.playCommand, command);
            EXPECT_EQ(read.playAfterEveryRun, afterEveryRun);
        }
    }
}

// Writing Workbench.ini must leave Kestrel.ini in the same folder byte for byte, and the folder
// must hold exactly these two files afterwards.
TEST(WorkbenchSettings, LeaveKestrelIniBesideThemByteForByte) {
    testing::TempDir dir;
    ConfigHome home(dir.path().string());
    QDir().mkpath(QString::fromStdString(dir.file("Kestrel")));
    QFile kestrelIni(QString::fromStdString(dir.file("Kestrel/Kestrel.ini")));
    // The length is given because the data holds NUL bytes; without it QByteArray would stop at
    // the first one.
    const QByteArray bytes("\x01\x00\x00\x00\x05\x00\x00\x01\x10\x00\x00\x00\x20\x00\x00\x00\x03\x00\x04\x00\x05\x00\x06"
                           "\x00\x07",
                           25);
    ASSERT_TRUE(kestrelIni.open(QIODevice::WriteOnly));
    kestrelIni.write(bytes);
    kestrelIni.close();

    ASSERT_TRUE(WriteWorkbenchSettings({QStringLiteral("emu %f"), true}, WorkbenchSettingsPath()));

    ASSERT_TRUE(kestrelIni.open(QIODevice::ReadOnly));
    EXPECT_EQ(kestrelIni.readAll(), bytes);
    EXPECT_EQ(QDir(QString::fromStdString(dir.file("Kestrel"))).entryList(QDir::Files),
              QStringList({QStringLiteral("Kestrel.ini"), QStringLiteral("Workbench.ini")}));
}

// A folder standing at the file's name makes the write return false rather than succeed.
TEST(WorkbenchSettings, AFolderWhereTheFileShouldBeIsAFailedWrite) {
    testing::TempDir dir;
    const QString path = QString::fromStdString(dir.file("Workbench.ini"));
    QDir().mkpath(path);
    EXPECT_FALSE(WriteWorkbenchSettings({QStringLiteral("emu %f"), true}, path));
}

TEST(WorkbenchSettings, AFifoAtTheNameIsNeitherWaitedOnNorWrittenThrough) {
    testing::TempDir dir;
    const std::string fifo = dir.file("Workbench.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // no writer: an open by name would wait for one
    const QString path = QString::fromStdString(fifo);
    testing::FifoRescue rescue(fifo);

    // The read must give the defaults and the write must return false, both without blocking. The
    // test treats rescued() turning true as a call having waited on the FIFO, and the FIFO must
    // still be there afterwards.
    const WorkbenchSettings read = ReadWorkbenchSettings(path);
    EXPECT_EQ(read.playCommand, QString());
    EXPECT_FALSE(read.playAfterEveryRun);
    EXPECT_FALSE(WriteWorkbenchSettings({QStringLiteral("emu %f"), true}, path));
    EXPECT_FALSE(rescue.rescued()) << "Kestrel waited on the FIFO";
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// The settings are first written to elsewhere.ini, and a link to it is put at Workbench.ini.
// Reading follows the link; writing puts a regular file where the link was and leaves the target's
// old command alone.
TEST(WorkbenchSettings, ALinkIsReadThroughAndReplacedByTheFileOnWriting) {
    testing::TempDir dir;
    const QString target = QString::fromStdString(dir.file("elsewhere.ini"));
    ASSERT_TRUE(WriteWorkbenchSettings({QStringLiteral("emu %f"), true}, target));
    const std::string link = dir.file("Workbench.ini");
    std::filesystem::create_symlink(dir.file("elsewhere.ini"), link);

    EXPECT_EQ(ReadWorkbenchSettings(QString::fromStdString(link)).playCommand, QStringLiteral("emu %f"));
    ASSERT_TRUE(WriteWorkbenchSettings({QStringLiteral("other %f"), false}, QString::fromStdString(link)));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWorkbenchSettings(QString::fromStdString(link)).playCommand, QStringLiteral("other %f"));
    EXPECT_EQ(ReadWorkbenchSettings(target).playCommand, QStringLiteral("emu %f"));
}

TEST(WorkbenchSettings, KeysOfTheirOwnInTheFileStay) {
    testing::TempDir dir;
    const QString path = QString::fromStdString(dir.file("Workbench.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("Later/Key"), QStringLiteral("kept"));
    }
    ASSERT_TRUE(WriteWorkbenchSettings({QStringLiteral("emu %f"), true}, path));
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Later/Key")).toString(),
              QStringLiteral("kept"));
    EXPECT_EQ(ReadWorkbenchSettings(path).playCommand, QStringLiteral("emu %f"));
}

}  // namespace
}  // namespace kestrel
