// Standard input past the largest image is refused as soon as it has given
// one byte more, and the rest is never read: a pipe of many gigabytes is not
// taken into memory first. The limit is lowered here, in-process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "ImageFiles.h"
#include "StandardStreams.h"

namespace {

using kestrel::batch::FileError;
using kestrel::batch::StandardInputAsFile;

// Standard input reads from a pipe holding `size` bytes while the object lives.
class StandardInputFromPipe {
public:
    explicit StandardInputFromPipe(std::size_t size) : saved_(::dup(STDIN_FILENO)) {
        int ends[2];
        if (::pipe(ends) != 0) return;
        const std::vector<char> bytes(size, 'x');
        written_ = ::write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(size);
        ::close(ends[1]);
        reader_ = ends[0];
        ::dup2(reader_, STDIN_FILENO);
    }
    ~StandardInputFromPipe() {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        if (reader_ >= 0) ::close(reader_);
    }
    bool ready() const { return written_; }
    // What nothing has read from the pipe.
    std::size_t left() const {
        std::size_t count = 0;
        char buffer[4096];
        for (ssize_t n; (n = ::read(reader_, buffer, sizeof buffer)) > 0;) count += static_cast<std::size_t>(n);
        return count;
    }

private:
    int saved_;
    int reader_ = -1;
    bool written_ = false;
};

TEST(StandardInputLimit, MoreThanTheLimitIsRefusedWithoutReadingOn) {
    // Within what a pipe holds, so that the writing needs no reader.
    constexpr std::size_t Size = 5000;
    const struct {
        std::int64_t limit;
        bool accepted;
        std::size_t left;  // bytes of the pipe never read
    } cases[] = {
        {Size, true, 0},
        {Size - 1, false, 0},
        {1000, false, Size - 1001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        const StandardInputFromPipe input(Size);
        ASSERT_TRUE(input.ready());
        try {
            const int fd = StandardInputAsFile(c.limit);
            EXPECT_TRUE(c.accepted) << "accepted past the limit";
            struct stat status {};
            EXPECT_EQ(::fstat(fd, &status), 0);
            EXPECT_EQ(status.st_size, static_cast<off_t>(Size));
            ::close(fd);
        } catch (const FileError& error) {
            EXPECT_FALSE(c.accepted) << error.what();
            EXPECT_EQ(std::string(error.what()),
                      "cannot read INPUT (standard input): it is larger than 2 GiB, more than Kestrel's addresses "
                      "reach");
        }
        EXPECT_EQ(input.left(), c.left);
    }
}

}  // namespace
