// What keeping the recovery copy costs the window: the load (the copy is
// written on a thread of its own, so the load itself should barely change),
// the time until the copy is durable, and each run's write over the working
// file (a digest of the written bytes and a small file replaced). The digest
// used against SHA-256 through Qt, for the choice of digest.
//
//   build/bench/recovery_bench [MiB] [repetitions]
#include <QCryptographicHash>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ContentDigest.h"
#include "RecoveryCopy.h"
#include "WorkingImage.h"

namespace {

namespace fs = std::filesystem;
using kestrel::bench::Median;
using kestrel::bench::MillisecondsOf;

}  // namespace

int main(int argc, char** argv) {
    // Both arguments go through atoi and a floor of 1, so text that is not a number, or zero,
    // gives 1 MiB or one repetition; when left out, they are 64 MiB and 5.
    const std::size_t mib = argc > 1 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[1]))) : 64;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    std::string pattern = (fs::temp_directory_path() / "kestrel-recovery-bench-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX of pattern in place, so pattern must stay a writable string; the
    // result names the new folder.
    const fs::path work = ::mkdtemp(pattern.data());
    const std::string file = (work / "game.bin").string();
    // mib << 20 turns MiB into bytes: 64 gives 67,108,864.
    std::vector<std::uint8_t> bytes(mib << 20);
    // A fixed seed gives the same bytes on every run of the benchmark; each byte keeps the low
    // eight bits of a draw.
    std::mt19937 random(1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    {
        kestrel::WorkingImage writer;
        writer.FileStem = (work / "game").string();
        writer.FileTail = ".bin";
        writer.RomImage = kestrel::ByteImage(bytes);
        writer.WriteBaseImage();
    }

    std::vector<double> copyFile, plainLoad, load, durable, plainWrite, write;
    for (int i = 0; i < repetitions; ++i) {
        // copy_file with default options fails on an existing target, so the previous round's copy
        // is removed first.
        fs::remove(work / "copy.bin");
        copyFile.push_back(MillisecondsOf([&] { fs::copy_file(file, work / "copy.bin"); }));

        kestrel::WorkingImage plain;
        plain.FileStem = (work / "game").string();
        plain.FileTail = ".bin";
        plainLoad.push_back(MillisecondsOf([&] { plain.LoadBaseImage(); }));
        kestrel::ByteImage run = plain.RomImage;
        // Index 1 is address 0: flipping its low bit makes the run's image differ from the base by
        // one byte.
        run(1) ^= 1;
        plainWrite.push_back(MillisecondsOf([&] { plain.WriteWorkCopy(run); }));

        kestrel::RecoveryCopy copy((work / "recovery").string());
        kestrel::WorkingImage kept;
        kept.FileStem = plain.FileStem;
        kept.FileTail = plain.FileTail;
        // Only kept has the recovery copy as observer, so load minus plainLoad is what keeping the
        // copy adds to the load.
        kept.observer = &copy;
        load.push_back(MillisecondsOf([&] { kept.LoadBaseImage(); }));
        // Settle is timed right after the load, giving the time the copy still needs to become
        // durable.
        durable.push_back(MillisecondsOf([&] { copy.Settle(); }));
        run = kept.RomImage;
        run(1) ^= 1;
        write.push_back(MillisecondsOf([&] { kept.WriteWorkCopy(run); }));
        copy.Remove();
    }

    // Each digest is timed once over the same in-memory bytes, not as a median of repetitions.
    const double xxh3 = MillisecondsOf([&] { kestrel::ContentDigest(bytes.data(), bytes.size()); });
    const double sha256 = MillisecondsOf([&] {
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 QCryptographicHash::Sha256);
    });

    std::printf("%zu MiB, medians of %d, ms\n", mib, repetitions);
    std::printf("%-48s %9.1f\n", "copy_file of the working file (floor)", Median(copyFile));
    // Loads are shown as multiples of copy_file: a 120 ms load against a 60 ms copy prints 2.00.
    std::printf("%-48s %9.1f  %5.2f x copy\n", "load, no recovery copy", Median(plainLoad),
                Median(plainLoad) / Median(copyFile));
    std::printf("%-48s %9.1f  %5.2f x copy\n", "load, recovery copy under way", Median(load),
                Median(load) / Median(copyFile));
    std::printf("%-48s %9.1f\n", "  then until the copy is durable", Median(durable));
    std::printf("%-48s %9.1f\n", "run's write, no recovery copy", Median(plainWrite));
    std::printf("%-48s %9.1f  %5.2f x\n", "run's write with digest and list", Median(write),
                Median(write) / Median(plainWrite));
    std::printf("%-48s %9.1f\n", "XXH3-128 of the image", xxh3);
    std::printf("%-48s %9.1f  %5.0f x XXH3\n", "SHA-256 (Qt) of the image", sha256, sha256 / xxh3);
    fs::remove_all(work);
}
