/*
 * Tests ListFolderFiles against a temporary folder that SetUp fills with a regular file, a hidden
 * file, plain and hidden folders, three symbolic links (to the file, to nothing, to a folder), a
 * FIFO, a bound Unix socket and a file whose name is not valid UTF-8. The tests check which names
 * come back with and without hidden entries, that each ListedFile keeps the name's raw bytes while
 * its shown text is readable, and that paths that cannot be opened as folders give no value at
 * all. The socket descriptor lives in the fixture so TearDown can close it.
 */
#include "FolderFiles.h"

#include <QFile>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "TempDir.h"

namespace kestrel {
namespace {

using testing::TempDir;
using testing::writeBytes;
namespace fs = std::filesystem;

// Sorting makes the comparison independent of the order the folder yields its entries, so expected
// lists are written in byte order: ".dotfile" before "link to file" because '.' sorts below 'l'.
std::vector<QByteArray> NamesIn(const std::vector<ListedFile>& files) {
    std::vector<QByteArray> names;
    for (const ListedFile& file : files) names.push_back(file.name);
    std::sort(names.begin(), names.end());
    return names;
}

// A folder holding one of every kind of entry a folder can hold.
class FolderFilesTest : public ::testing::Test {
protected:
    TempDir dir;
    // Stays -1 if SetUp stops before the socket is made, which tells TearDown there is nothing to
    // close.
    int socketFd = -1;

    void SetUp() override {
        writeBytes(dir.file("plain.bin"), {1});
        writeBytes(dir.file(".dotfile"), {2});
        fs::create_directory(dir.file("folder"));
        fs::create_directory(dir.file(".dotfolder"));
        fs::create_symlink(dir.file("plain.bin"), dir.file("link to file"));
        // The target is never created, so this link dangles.
        fs::create_symlink(dir.file("missing"), dir.file("broken link"));
        fs::create_directory_symlink(dir.file("folder"), dir.file("link to folder"));
        // An ASSERT in SetUp returns from SetUp at once, so the entries after a failed step are
        // never made.
        ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = dir.file("socket");
        // sun_path needs room for the path plus a terminating NUL; because the address is
        // zero-initialised, the byte after the copied path is already that NUL.
        ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        // A name that is not valid UTF-8, made as any program may make it.
        const int fd = ::open(dir.file("raw\xff name.bin").c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    void TearDown() override {
        if (socketFd >= 0) ::close(socketFd);
    }
    QByteArray folder() const { return QByteArray::fromStdString(dir.path().string()); }
};

// Only the regular files and the link to one are listed. Folders, the link to a folder, the broken
// link, the FIFO and the socket never are, and .dotfolder is left out even with hidden entries on.
TEST_F(FolderFilesTest, ListsRegularFilesAndLinksToThemOnly) {
    const struct {
        bool withHidden;
        std::vector<QByteArray> names;
    } cases[] = {
        {false, {"link to file", "plain.bin", "raw\xff name.bin"}},
        {true, {".dotfile", "link to file", "plain.bin", "raw\xff name.bin"}},
    };
    for (const auto& c : cases) {
        const auto listed = ListFolderFiles(folder(), c.withHidden);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(NamesIn(*listed), c.names) << "with hidden files: " << c.withHidden;
    }
}

TEST_F(FolderFilesTest, KeepsTheNamesOwnBytesAndShowsThemReadably) {
    const auto listed = ListFolderFiles(folder(), false);
    ASSERT_TRUE(listed.has_value());
    // Finding the entry by its raw bytes shows the name was not converted on the way in.
    const auto raw = std::find_if(listed->begin(), listed->end(),
                                  [](const ListedFile& f) { return f.name == "raw\xff name.bin"; });
    ASSERT_NE(raw, listed->end());
    EXPECT_EQ(raw->shown, QString::fromUtf8("raw\xef\xbf\xbd name.bin"));  // the replacement character
    const auto plain = std::find_if(listed->begin(), listed->end(),
                                    [](const ListedFile& f) { return f.name == "plain.bin"; });
    ASSERT_NE(plain, listed->end());
    EXPECT_EQ(plain->shown, "plain.bin");
}

TEST_F(FolderFilesTest, AFolderThatCannotBeReadListsNothing) {
    // A missing path, a regular file, a FIFO and a dangling link: none of them opens as a folder,
    // so each gives no value rather than an empty list.
    for (const char* what : {"missing", "plain.bin", "fifo", "broken link"}) {
        EXPECT_FALSE(ListFolderFiles(folder() + "/" + what, true).has_value()) << what;
    }
    // An empty folder is listed: it holds no files, and that is an answer.
    const auto empty = ListFolderFiles(folder() + "/folder", true);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

}  // namespace
}  // namespace kestrel
