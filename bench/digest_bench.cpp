// What the run log's SHA-256 of a base image costs: FILE read into memory
// first, as the window holds it, then digested once. bench/run times cp of
// the same file beside it.
//
//   build/bench/digest_bench FILE    milliseconds of the digest, wall-clock then
//                                    processor time, then the digest
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageSha256.h"

namespace {

double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: digest_bench FILE\n");
        return 2;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(argv[1], error);
    std::vector<std::uint8_t> bytes(error ? 0 : size);
    std::ifstream in(argv[1], std::ios::binary);
    if (error || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        std::fprintf(stderr, "digest_bench: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const double startProcessor = ProcessorMilliseconds();
    const std::string digest = kestrel::ImageSha256(bytes.data(), bytes.size());
    const double processor = ProcessorMilliseconds() - startProcessor;
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f %.2f %s\n", wall, processor, digest.c_str());
}
