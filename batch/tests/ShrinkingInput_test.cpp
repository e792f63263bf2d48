// INPUT that becomes shorter while a run reads and copies it: every step
// that reads it names INPUT, not OUTPUT, and nothing is left behind. A real
// process cannot be made to meet this at a chosen moment; in-process, the
// file is cut right after it was opened.
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "ImageFiles.h"
#include "StandardStreams.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using kestrel::batch::ByteSpan;
using kestrel::batch::FileError;
using kestrel::batch::LoadedInput;
using kestrel::batch::ReplacedOutput;
using kestrel::testing::TempDir;
using kestrel::testing::writeBytes;

constexpr std::size_t Size = 5 << 20;  // more than one piece of the copy

// Standard output goes to a file while the object lives.
class StandardOutputInto {
public:
    explicit StandardOutputInto(const std::string& path)
        : saved_(::dup(STDOUT_FILENO)), file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        ::dup2(file_, STDOUT_FILENO);
    }
    ~StandardOutputInto() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        ::close(file_);
    }

private:
    int saved_;
    int file_;
};

TEST(ShrinkingInput, IsAReadErrorOfInputInEveryStep) {
    TempDir dir;
    const std::string input = dir.file("game.bin");
    const std::string output = dir.file("out.bin");
    const struct {
        const char* name;
        void (*step)(LoadedInput& in, const std::string& output, const std::string& folder);
    } steps[] = {
        {"reading the run's range",
         [](LoadedInput& in, const std::string&, const std::string&) { in.load(ByteSpan{0, in.size() - 1}); }},
        {"copying INPUT into OUTPUT's temporary file",
         [](LoadedInput& in, const std::string& out, const std::string&) {
             ReplacedOutput file(out);
             file.startCopy(in);
             file.fill(in.data(), {ByteSpan{in.size() - 10, in.size() - 1}});
             file.commit();
         }},
        {"writing the image to standard output",
         [](LoadedInput& in, const std::string&, const std::string& folder) {
             StandardOutputInto redirected(folder + "/stdout.bin");
             kestrel::batch::WriteToStandardOutput(in, in.data(), {ByteSpan{100, 200}});
         }},
    };
    for (const auto& s : steps) {
        writeBytes(input, std::vector<std::uint8_t>(Size, 0x5A));
        LoadedInput in(input);
        fs::resize_file(input, Size / 2 + 123);
        try {
            s.step(in, output, dir.path().string());
            ADD_FAILURE() << s.name << ": no failure";
        } catch (const FileError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot read INPUT \"" + input + "\": it became shorter while being read")
                << s.name;
        }
        EXPECT_FALSE(fs::exists(output)) << s.name;
        fs::remove(dir.file("stdout.bin"));
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"game.bin"}) << s.name << ": no temporary file is left";
    }
}

}  // namespace
