// What the real kestrel-batch does with the files it is given: the standard
// streams, OUTPUTs and INPUTs that are not regular files, the leftovers of
// killed runs, an existing OUTPUT's permissions, --protect @FILE and
// --version.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BatchProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::testing::BatchCommand;
using kestrel::testing::Lines;
using kestrel::testing::Outcome;
using kestrel::testing::readBytes;
using kestrel::testing::RunScript;
using kestrel::testing::ShellQuoted;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

// A script line that fails, rather than hangs, should the program block.
std::string Guarded(const std::vector<std::string>& arguments) { return "timeout -k 5 20 " + BatchCommand(arguments); }

// Only the folder's own entries are listed, by file name. Tests compare these sets before and
// after a run to spot leftovers such as temporaries.
std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// A process id that no process has any more.
pid_t GonePid() {
    // The child exits at once and waitpid reaps it. Its id then names neither a running process
    // nor a zombie.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// An image with 2-byte occurrences of 41 42 ("BA" read as 16961) far apart,
// so that a run changes several stretches of it, and one near its end.
std::vector<std::uint8_t> SpreadImage() {
    // 0x80 + i % 97 spans 0x80 to 0xE0 and is never 0x41 or 0x42, so the four placed pairs are the
    // only matches. The pair at 299990 leaves 8 bytes after it.
    std::vector<std::uint8_t> bytes(300000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i % 97);
    for (std::size_t at : {100u, 20000u, 150000u, 299990u}) bytes[at] = 0x41, bytes[at + 1] = 0x42;
    return bytes;
}

// Images compared without printing them: sizes and the first difference.
::testing::AssertionResult SameBytes(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& wanted) {
    if (actual == wanted) return ::testing::AssertionSuccess();
    // std::mismatch stops at the shorter range's end. A truncated image therefore reports its own
    // size as the first difference.
    const auto [at, _] = std::mismatch(actual.begin(), actual.end(), wanted.begin(), wanted.end());
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << wanted.size() << " were wanted, first "
                                         << "difference at " << (at - actual.begin());
}

class BatchFiles : public ::testing::Test {
protected:
    TempDir dir;
    std::string input = dir.file("game.bin");
    std::string output = dir.file("out.bin");
    // Every run made through Run goes through Guarded, so a blocked program fails the test instead
    // of stalling it.
    Outcome Run(const std::vector<std::string>& arguments) const { return RunScript(dir, Guarded(arguments)); }
};

// Each option set first runs plainly on files, which gives the expected image and report. It then
// runs through each streamed form, and both must agree byte for byte.
TEST_F(BatchFiles, StandardInputAndOutputCarryTheSameImageAsFiles) {
    const auto base = SpreadImage();
    writeBytes(input, base);
    // 493E5 is hex for 300005, past the 300000-byte image, and the run still succeeds. 16961 is
    // 0x4241, the pair 41 42 read low byte first. 4660 is 0x1234.
    const struct {
        const char* name;
        std::vector<std::string> options;
    } runs[] = {
        {"search", {"--end", "493E5", "--change", "16961", "--to", "4660", "--list"}},
        {"pattern", {"--start", "10", "--end", "40000", "--pattern", "scramble", "--seed", "7"}},
    };
    // The append form checks that -o - writes from where an O_APPEND stream stands, here offset 0
    // after ": >" truncates it. The partly read form requires the program to read from the
    // stream's current offset, 5 after dd.
    const struct {
        const char* name;
        const char* script;  // IN: INPUT, OPTIONS, then where the image lands: out.bin
        bool imageOnStandardOutput;
        std::size_t skipped = 0;  // bytes of INPUT read before the program starts
    } forms[] = {
        {"INPUT - from a file", "\"$KB\" - -o out.bin OPTIONS < IN", false},
        {"INPUT - from a pipe", "cat IN | \"$KB\" - -o out.bin OPTIONS", false},
        {"INPUT - from a file read partly", "{ dd bs=5 count=1 of=/dev/null status=none; \"$KB\" - -o out.bin OPTIONS; } < IN", false, 5},
        {"-o - into a file", "\"$KB\" IN -o - OPTIONS > out.bin", true},
        {"-o - into a file opened for appending", ": > out.bin; \"$KB\" IN -o - OPTIONS >> out.bin", true},
        {"-o - into a pipe", "\"$KB\" IN -o - OPTIONS | cat > out.bin", true},
        {"- to - through pipes", "cat IN | \"$KB\" - -o - OPTIONS | cat > out.bin", true},
    };
    for (const auto& run : runs) {
        std::string options;
        // Each option is quoted separately and preceded by a space, which stands in for the space
        // inside " OPTIONS".
        for (const std::string& option : run.options) options += " " + ShellQuoted(option);
        for (const auto& form : forms) {
            const std::string name = std::string(run.name) + ", " + form.name;
            // The file run gets INPUT without its first skipped bytes, which is exactly what the
            // program sees after dd has taken 5.
            const std::vector<std::uint8_t> source(base.begin() + static_cast<std::ptrdiff_t>(form.skipped), base.end());
            writeBytes(dir.file("source.bin"), source);
            std::vector<std::string> fileRun{dir.file("source.bin"), "-o", dir.file("expected.bin")};
            fileRun.insert(fileRun.end(), run.options.begin(), run.options.end());
            const Outcome expected = RunScript(dir, BatchCommand(fileRun));
            ASSERT_EQ(expected.status, 0) << name << ": " << expected.err;

            std::string script = form.script;
            // Only the first "IN" and " OPTIONS" are replaced. " OPTIONS" is 8 characters
            // including its leading space.
            script.replace(script.find("IN"), 2, ShellQuoted(input));
            script.replace(script.find(" OPTIONS"), 8, options);
            fs::remove(output);
            const Outcome streamed = RunScript(dir, script);
            EXPECT_EQ(streamed.status, 0) << name << ": " << streamed.err;
            EXPECT_TRUE(SameBytes(readBytes(output), readBytes(dir.file("expected.bin")))) << name;
            // The streamed image must also differ from its source, so the equality above is not
            // met by an untouched copy.
            EXPECT_FALSE(SameBytes(readBytes(output), source)) << name << ": the run changed something";
            // What the run prints stays apart from the image.
            EXPECT_EQ(form.imageOnStandardOutput ? streamed.err : streamed.out, expected.out) << name;
            EXPECT_EQ(form.imageOnStandardOutput ? streamed.out : streamed.err, "") << name;
            EXPECT_TRUE(SameBytes(readBytes(input), base)) << name << ": INPUT is only read";
        }
    }
}

// Every case must exit with 2 and one line naming the file's kind. It must also create and remove
// nothing in the folder and leave INPUT unchanged. Guarded turns a blocking open into a failing
// status.
TEST_F(BatchFiles, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    // Before each fix, OUTPUT's rename replaced links and devices, and a
    // FIFO as INPUT blocked the open forever.
    writeBytes(input, SpreadImage());
    for (const std::string fifo : {"in-fifo", "out-fifo"}) {
        ASSERT_EQ(::mkfifo(dir.file(fifo).c_str(), 0644), 0);
        fs::create_symlink(dir.file(fifo), dir.file(fifo + "-link"));
    }
    fs::create_directory(dir.file("folder"));
    // Making a character device needs privilege. Where mknod fails, the cases marked needsDevice
    // are skipped.
    const bool haveDevice = ::mknod(dir.file("null-device").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    if (haveDevice) fs::create_symlink(dir.file("null-device"), dir.file("device-link"));
    // What /dev/stdout is, without risking the system's own link.
    fs::create_symlink("/proc/self/fd/1", dir.file("stdout-link"));
    // The snapshot includes the FIFOs and links, so a run that replaced or removed one shows up as
    // a changed set.
    const std::set<std::string> before = NamesIn(dir.path());

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;
        bool needsDevice = false;
    } cases[] = {
        {"OUTPUT a FIFO", {input, "-o", dir.file("out-fifo"), "--end", "3F"}, "OUTPUT \"" + dir.file("out-fifo") + "\": it is a FIFO"},
        {"OUTPUT a link to a FIFO", {input, "-o", dir.file("out-fifo-link"), "--end", "3F"}, "it is a FIFO, not a regular file"},
        {"OUTPUT a device", {input, "-o", dir.file("null-device"), "--end", "3F"}, "it is a character device", true},
        {"OUTPUT a link to a device", {input, "-o", dir.file("device-link"), "--end", "3F"}, "it is a character device", true},
        {"OUTPUT a link to standard output, a pipe", {input, "-o", dir.file("stdout-link"), "--end", "3F"}, "it is a FIFO"},
        {"INPUT a FIFO", {dir.file("in-fifo"), "-o", output}, "INPUT \"" + dir.file("in-fifo") + "\": it is a FIFO"},
        {"INPUT a link to a FIFO", {dir.file("in-fifo-link"), "-o", output}, "it is a FIFO, not a regular file"},
        {"INPUT a device that never ends", {"/dev/zero", "-o", output, "--end", "3F"}, "INPUT \"/dev/zero\": it is a character device"},
        {"INPUT a folder", {dir.file("folder"), "-o", output}, "it is a folder"},
        {"-o - appending to INPUT", {input, "-o", "-"}, "OUTPUT (standard output) is the INPUT file itself"},
    };
    for (const auto& c : cases) {
        if (c.needsDevice && !haveDevice) continue;
        std::string command = Guarded(c.arguments);
        // For the last case, standard output is INPUT opened for appending. The program must see
        // that it is the same file.
        if (c.arguments.back() == "-") command += " >> " + ShellQuoted(input);
        // Piped into cat, the link resolves inside the program to a pipe, reported as a FIFO.
        // Anything written there would reach standard error and break the one-line check.
        if (c.arguments[2] == dir.file("stdout-link")) command += " | cat >&2";
        const Outcome run = RunScript(dir, command);
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        const auto lines = Lines(run.err);
        EXPECT_EQ(lines.size(), 1u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(NamesIn(dir.path()), before) << c.name << ": nothing created, nothing removed";
        EXPECT_TRUE(SameBytes(readBytes(input), SpreadImage())) << c.name;
    }
    // After all the cases, the special files are still what they were, and each link still names
    // its FIFO.
    for (const std::string fifo : {"in-fifo", "out-fifo"}) {
        EXPECT_TRUE(fs::is_fifo(dir.file(fifo))) << fifo;
        EXPECT_TRUE(fs::is_symlink(dir.file(fifo + "-link"))) << fifo;
        EXPECT_EQ(fs::read_symlink(dir.file(fifo + "-link")), dir.file(fifo)) << fifo;
    }
    EXPECT_EQ(fs::read_symlink(dir.file("stdout-link")), "/proc/self/fd/1");
    if (haveDevice) {
        EXPECT_TRUE(fs::is_character_file(dir.file("null-device")));
        EXPECT_TRUE(fs::is_symlink(dir.file("device-link")));
    }
}

// Names follow .NAME.kestrel-PID-SUFFIX. The rows allow removal only for a hidden regular file
// whose process is gone, whose suffix is exactly ten lowercase hex digits, and which is old.
TEST_F(BatchFiles, StaleTemporariesGoAndLiveOrFreshOnesStay) {
    writeBytes(input, SpreadImage());
    const std::string gone = std::to_string(GonePid());
    const std::string live = std::to_string(::getpid());
    // A file two minutes old counts as old. The fresh case is stamped with the present time.
    const auto twoMinutesAgo = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    const struct {
        std::string name;
        bool old;
        bool removed;
        enum { File, Folder, Link } kind = File;
    } cases[] = {
        {".out.bin.kestrel-" + gone + "-0123456789", true, true},
        {".another.bin.kestrel-" + gone + "-abcdef0123", true, true},
        {".out.bin.kestrel-" + gone + "-fedcba9876", false, false},  // a minute has not passed
        {".out.bin.kestrel-" + live + "-0123456789", true, false},   // its process still runs
        {".out.bin.kestrel-0123456789", true, false},                // not named with a process
        {"out.bin.kestrel-" + gone + "-0123456789", true, false},    // not hidden: not ours
        {".out.bin.kestrel-" + gone + "-0123456789x", true, false},
        {".out.bin.kestrel-" + gone + "-ABCDEF0123", true, false},
        {".dir.kestrel-" + gone + "-0123456789", true, false, decltype(cases[0].kind)::Folder},
        {".link.kestrel-" + gone + "-0123456789", true, false, decltype(cases[0].kind)::Link},
    };
    // This is the target of the Link case; its old stamp stands in for the link's.
    writeBytes(dir.file("kept-by-link.bin"), {1});
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        // c.Folder reaches the unnamed enum's value through the object.
        if (c.kind == c.Folder)
            fs::create_directory(path);
        else if (c.kind == c.Link)
            fs::create_symlink(dir.file("kept-by-link.bin"), path);
        else
            writeBytes(path, {1, 2, 3});
        // A link's own time cannot be set through the library; it is new,
        // and the file it names is old.
        fs::last_write_time(c.kind == c.Link ? dir.file("kept-by-link.bin") : path,
                            c.old ? twoMinutesAgo : fs::file_time_type::clock::now());
    }
    // The range up to 3F holds no 41 42 pair, since the first is at 100. out.bin is therefore
    // expected to equal INPUT.
    const Outcome run = Run({input, "-o", output, "--end", "3F"});
    ASSERT_EQ(run.status, 0) << run.err;
    // symlink_status checks the entry itself, so a link is judged as a link and not through its
    // target.
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(dir.file(c.name))), c.removed) << c.name;
    EXPECT_TRUE(fs::exists(dir.file("kept-by-link.bin")));
    EXPECT_TRUE(SameBytes(readBytes(output), SpreadImage()));
}

TEST_F(BatchFiles, AReplacedOutputKeepsItsPermissionBits) {
    writeBytes(input, SpreadImage());
    // Set-user-ID and set-group-ID bits are dropped, whoever runs it.
    const struct {
        mode_t mode;
        mode_t kept;
    } cases[] = {{0600, 0600}, {0640, 0640}, {0755, 0755}, {0444, 0444}, {06755, 0755}};
    // Each mode is set on an existing OUTPUT, which the run then replaces. 06755 keeps only 0755,
    // because the set-ID bits 06000 go.
    for (const auto [mode, kept] : cases) {
        writeBytes(output, {1, 2, 3});
        ASSERT_EQ(::chmod(output.c_str(), mode), 0);
        const Outcome run = Run({input, "-o", output, "--end", "493E5", "--change", "16961", "--to", "1"});
        // A file only its owner may not write is refused unless run as root.
        if (mode == 0444 && ::geteuid() != 0) {
            EXPECT_EQ(run.status, 2) << run.err;
            continue;
        }
        ASSERT_EQ(run.status, 0) << std::oct << mode << ": " << run.err;
        struct stat status {};
        ASSERT_EQ(::stat(output.c_str(), &status), 0);
        // Masking with 07777 keeps the permission and set-ID bits and drops the file type.
        EXPECT_EQ(status.st_mode & 07777, kept) << std::oct << mode;
        // All 300000 bytes of the image replace the 3 that were there.
        EXPECT_EQ(readBytes(output).size(), SpreadImage().size());
    }
    // As root, a user's file replaced stays the user's.
    if (::geteuid() == 0) {
        // The file is handed to uid and gid 65534 before the run, and the replacement must keep
        // both.
        ASSERT_EQ(::chown(output.c_str(), 65534, 65534), 0);
        ASSERT_EQ(Run({input, "-o", output, "--end", "3F"}).status, 0);
        struct stat status {};
        ASSERT_EQ(::stat(output.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 65534u);
        EXPECT_EQ(status.st_gid, 65534u);
    }
    // A new file gets what the umask leaves of the usual bits.
    fs::remove(output);
    // The umask is set in the same shell before the program starts: 0666 & ~027 = 0640.
    const Outcome run = RunScript(dir, "umask 027; " + Guarded({input, "-o", output, "--end", "3F"}));
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat status {};
    ASSERT_EQ(::stat(output.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Rows as the running user: 0444 is always refused, and 0666 is written. 0644 is refused only when
// running as nobody, because otherwise the test owns the file.
TEST_F(BatchFiles, AnOutputTheUserMayNotWriteIsRefusedAsCpWouldRefuseIt) {
    // The folder lets anyone rename a file over OUTPUT; OUTPUT itself says
    // who may write it. As root, permissions never refuse: the program then
    // runs as an ordinary user, "nobody", from a copy in a folder of its own,
    // since the build tree may lie where nobody may enter (a clone in /root).
    std::string asUser;
    std::string program = KESTREL_BATCH_PROGRAM;
    const TempDir programFolder;
    if (::geteuid() == 0) {
        // GTEST_SKIP ends the test when setpriv cannot be found.
        if (::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "running as root without setpriv";
        // setpriv runs the copy as uid and gid 65534 with no supplementary groups.
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        program = programFolder.file("kestrel-batch");
        fs::copy_file(KESTREL_BATCH_PROGRAM, program);
        // Both the folder and the copy are 0755, so nobody can enter one and run the other.
        fs::permissions(programFolder.path(), static_cast<fs::perms>(0755));
        fs::permissions(program, static_cast<fs::perms>(0755));
    }
    // The folder is open to all, so a refusal can only come from OUTPUT's own bits.
    fs::permissions(dir.path(), fs::perms::all);
    writeBytes(input, SpreadImage());
    // INPUT is readable by all, so nobody can read it.
    fs::permissions(input, static_cast<fs::perms>(0644));
    const struct {
        const char* name;
        mode_t mode;
        bool written;
    } cases[] = {
        {"read-only for all", 0444, false},
        {"writable by its owner only", 0644, false},
        {"writable by all", 0666, true},
    };
    for (const auto& c : cases) {
        writeBytes(output, {1, 2, 3});
        fs::permissions(output, static_cast<fs::perms>(c.mode));
        if (::geteuid() != 0 && c.mode == 0644) continue;  // our own file: we may write it
        const Outcome run = RunScript(dir, asUser + Guarded({input, "-o", output, "--end", "3F"}), program);
        if (c.written) {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_TRUE(SameBytes(readBytes(output), SpreadImage())) << c.name;
            continue;
        }
        EXPECT_EQ(run.status, 2) << c.name;
        // The message must be exact, including strerror's text and the trailing newline.
        EXPECT_EQ(run.err, "kestrel-batch: cannot write OUTPUT \"" + output + "\": Permission denied\n") << c.name;
        EXPECT_EQ(readBytes(output), (std::vector<std::uint8_t>{1, 2, 3})) << c.name;
        // Only the two files remain, so no temporary is left behind.
        EXPECT_EQ(NamesIn(dir.path()), (std::set<std::string>{"game.bin", "out.bin"})) << c.name;
    }
}

TEST_F(BatchFiles, ProtectFileLeavesItsAddressesAlone) {
    // One-byte occurrences of 0x41 at 10, 20, 30 and 40.
    std::vector<std::uint8_t> base(64, 0xEE);
    for (std::size_t at : {10u, 20u, 30u, 40u}) base[at] = 0x41;
    writeBytes(input, base);
    const std::string list = dir.file("protect list.txt");
    // The list holds " 14" and "00000001e " with spaces around them. These are read as hex 0x14 =
    // 20 and 0x1e = 30, and those two matches are left alone.
    writeBytes(list, {' ', '1', '4', '\n', '0', '0', '0', '0', '0', '0', '1', 'e', ' ', '\n'});
    // The list's path contains a space, so the @FILE argument must survive quoting.
    const std::vector<std::string> search{input, "-o", output, "--one-byte", "--end", "3F", "--change", "65", "--to", "66", "--list"};

    auto arguments = search;
    arguments.push_back("--protect=@" + list);
    Outcome run = Run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Without --no-increase, each match takes the next value. $0A gets 66 and $28 (40) gets 67.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"$00000A = 66($42)", "$000028 = 67($43)", "Kestrel - 2 matches!"}));

    // "z" is a line that cannot be read as an address, so the whole list is refused.
    writeBytes(list, {'1', '4', '\n', 'z', '\n'});
    fs::remove(output);
    for (const std::string& file : {list, dir.file("missing.txt")}) {
        arguments = search;
        // This uses the separate-argument form, --protect @FILE, in place of --protect=@FILE.
        arguments.insert(arguments.end(), {"--protect", "@" + file});
        run = Run(arguments);
        EXPECT_EQ(run.status, 2) << file;
        EXPECT_EQ(run.out, "") << file;
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        // Either error quotes the list's path.
        EXPECT_NE(run.err.find("\"" + file + "\""), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(output)) << file;
    }
    // After the loop, run holds the missing file's result, whose message carries strerror's text.
    EXPECT_NE(run.err.find("No such file or directory"), std::string::npos) << run.err;
}

TEST_F(BatchFiles, AFullStandardOutputIsAFailureNotASuccess) {
    writeBytes(input, SpreadImage());
    const std::vector<std::string> search{"--end", "493E5", "--change", "16961", "--to", "1", "--list"};
    auto toFile = std::vector<std::string>{input, "-o", output};
    toFile.insert(toFile.end(), search.begin(), search.end());
    auto toStream = std::vector<std::string>{input, "-o", "-"};
    toStream.insert(toStream.end(), search.begin(), search.end());

    // Every write to /dev/full fails with ENOSPC. Here that affects only the report, since the
    // image goes to out.bin.
    Outcome run = RunScript(dir, Guarded(toFile) + " >/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "kestrel-batch: the changed image was written, but the run's report could not be printed: No space left "
              "on device\n");
    // The image is complete even though the run fails.
    EXPECT_EQ(readBytes(output).size(), SpreadImage().size()) << "as the message says";

    // With -o -, the image itself goes to /dev/full, so writing OUTPUT is what fails.
    run = RunScript(dir, Guarded(toStream) + " >/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "kestrel-batch: cannot write OUTPUT (standard output): No space left on device\n");
}

TEST_F(BatchFiles, VersionNamesTheProgramTheProjectsVersionAndTheLicence) {
    // Both spellings must give the same result.
    for (const char* option : {"--version", "-V"}) {
        const Outcome run = Run({option});
        EXPECT_EQ(run.status, 0) << option;
        const auto lines = Lines(run.out);
        ASSERT_GE(lines.size(), 2u) << option << ": " << run.out;
        // KESTREL_VERSION is the build's macro, so the first line must match it exactly.
        EXPECT_EQ(lines[0], std::string("kestrel-batch ") + KESTREL_VERSION) << option;
        EXPECT_NE(run.out.find("MIT licence"), std::string::npos) << option << ": " << run.out;
        EXPECT_EQ(run.err, "") << option;
    }
}

}  // namespace
