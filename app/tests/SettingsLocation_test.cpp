/*
 * Checks how SettingsFilePath chooses between the program's own folder and the user's
 * configuration folder. A program folder without a sibling share/applications/kestrel.desktop
 * keeps Kestrel.ini beside the program. One with that entry, or one that does not exist, uses the
 * configuration folder. Only MakeSettingsFolder creates that folder.
 */
#include "SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(SettingsLocation, PortableBuildKeepsSettingsBesideTheProgram) {
    QTemporaryDir root;
    const QString bin = root.path() + "/build/app";
    QDir().mkpath(bin);
    // No desktop entry exists under the temporary root, so the program folder itself is the choice
    // even though a configuration path is offered.
    EXPECT_EQ(SettingsFilePath(bin, root.path() + "/config/Kestrel"), bin + "/Kestrel.ini");
}

TEST(SettingsLocation, InstalledProgramUsesTheUserConfigurationFolder) {
    QTemporaryDir root;
    QDir().mkpath(root.path() + "/prefix/bin");
    QDir().mkpath(root.path() + "/prefix/share/applications");
    // An empty desktop entry is enough to mark the prefix as an installation.
    QFile entry(root.path() + "/prefix/share/applications/kestrel.desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    const QString config = root.path() + "/config/Kestrel";
    const QString path = SettingsFilePath(root.path() + "/prefix/bin", config);
    EXPECT_EQ(path, config + "/Kestrel.ini");
    EXPECT_FALSE(QDir(config).exists()) << "nothing is made before a file is chosen";
    // Creating the folder is a separate step taken only once a file is chosen.
    MakeSettingsFolder(path);
    EXPECT_TRUE(QDir(config).exists());
}

TEST(SettingsLocation, MissingProgramFolderFallsBackToConfiguration) {
    QTemporaryDir root;
    const QString config = root.path() + "/config/Kestrel";
    // A program folder that does not exist cannot hold the file, so the configuration folder is
    // used.
    EXPECT_EQ(SettingsFilePath(root.path() + "/no/such/folder", config), config + "/Kestrel.ini");
}

}  // namespace
}  // namespace kestrel
