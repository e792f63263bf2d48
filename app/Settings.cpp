#include "Settings.h"

#include <QAction>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DurableFile.h"
#include "FileSlot.h"
#include "FileTransfer.h"
#include "MainWindow.h"
#include "HexText.h"
#include "LimitedField.h"
#include "Narrowing.h"
#include "RecoveryCopy.h"
#include "ToggleButton.h"

namespace kestrel {
namespace {

std::int32_t decimalField(const LimitedField* field) {
    return NarrowToInt32(ReadDecimal(field->text().toStdString()));
}

std::string UnusableSettingsText(const std::string& path, const std::string& why) {
    return "Kestrel cannot use its settings file \"" + path + "\" (" + why +
           "), so it starts with the default settings.";
}

// Reading never writes: a settings file the user made read-only reads as
// well as any. A missing file is created empty, as a first start always left
// one behind, but only by an exclusive create, which never follows a link: a
// link to nothing reads as an empty file and creates nothing where it points.
// The open does not wait on a FIFO; anything but a regular file is refused.
std::size_t ReadSettingsBytes(const std::string& path, SettingsRecord::Bytes& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        if (openError != ENOENT) throw Failure::fromErrno(openError);
        const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (created >= 0) ::close(created);
        else if (errno != EEXIST) throw Failure::fromErrno(errno);
        return 0;
    }
    struct stat st {};
    const int statResult = ::fstat(fd, &st);
    const int statError = errno;
    std::int64_t length = -1;
    int readError = 0;
    if (statResult == 0 && S_ISREG(st.st_mode)) {
        length = ReadUpTo(fd, bytes.data(), static_cast<std::int64_t>(bytes.size()), 0);
        readError = errno;
    }
    ::close(fd);
    if (statResult != 0) throw Failure::fromErrno(statError);
    if (!S_ISREG(st.st_mode))
        throw Failure(Failure::FileError, S_ISDIR(st.st_mode) ? "Is a directory" : "Not a regular file");
    if (length < 0) throw Failure::fromErrno(readError);
    return static_cast<std::size_t>(length);
}

}  // namespace

SettingsRecord ReadSettingsFile(Session& module, const std::string& path) {
    if (module.image.slot.isOpen()) throw Failure::fileAlreadyOpen();
    SettingsRecord::Bytes bytes{};
    const std::size_t length = ReadSettingsBytes(path, bytes);
    SettingsRecord settings = SettingsRecord::decode(bytes.data(), length);
    module.HexLines = settings.hexLines;
    return settings;
}

void ReadAndApplySettingsFile(MainWindow& form, const std::string& path) {
    SettingsRecord settings;
    try {
        settings = ReadSettingsFile(form.module, path);
    } catch (const Failure& failure) {
        if (failure.code() == Failure::FileAlreadyOpen) throw;
        form.module.image.slot.close();
        form.module.HexLines = 0;
        form.module.platform.showMessage(UnusableSettingsText(path, failure.description()), "Settings File",
                                         MessageIcon::Warning);
    }
    ApplySettings(form, settings);
}

void ApplySettings(MainWindow& form, const SettingsRecord& stored) {
    const SettingsRecord settings =
        stored.withUnusableNumbersCleared(static_cast<std::int64_t>(form.module.image.MaxAddress) + 1);
    if (settings.oneByteSearch == 1) form.mnuCorruptOptions_Click(0);
    if (settings.pattern <= 4) form.mnuPatterns_Click(settings.pattern);
    if (settings.increaseInverted == 1) form.mnuCorruptOptions_Click(3);
    if (settings.extraPosition <= 2) form.Check1->setValue(settings.extraPosition);

    // The item whose caption is the stored count, as the menu itself reads it.
    for (std::size_t item = 0; item < form.mnuHexLines.size(); ++item)
        if (form.module.HexLines == ReadDecimal(form.mnuHexLines[item]->text().toStdString()))
            form.mnuHexLines_Click(static_cast<int>(item));

    form.Text1->setText(QString::fromStdString(HexText(settings.start)));
    form.Text2->setText(QString::fromStdString(HexText(settings.end)));
    form.Text3->setText(QString::fromStdString(DecimalText(settings.value)));
    form.Text4->setText(QString::fromStdString(DecimalText(settings.change)));
    form.Text5->setText(QString::fromStdString(DecimalText(settings.to)));
}

void WriteSettingsFile(const SettingsRecord& settings, const std::string& path) {
    const SettingsRecord::Bytes bytes = settings.encode();
    try {
        struct stat st {};
        unsigned mode = 0644;
        if (::lstat(path.c_str(), &st) == 0) {
            // A link is replaced by the file itself, as deleting and writing
            // anew always did; nothing is written through it.
            if (S_ISLNK(st.st_mode)) deleteFileIfPresent(path);
            if (S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
        }
        WriteFileDurably(path, bytes.data(), bytes.size(), ExistingFile::Replace, mode);
    } catch (const Failure&) {
    }
}

SettingsRecord CurrentSettings(MainWindow& form) {
    SettingsRecord s;
    s.oneByteSearch = form.mnuCorruptOptions[0]->isChecked() ? 1 : 0;
    s.pattern = static_cast<std::uint8_t>(form.module.PatternIndex);
    s.increaseInverted = form.mnuCorruptOptions[3]->isChecked() ? 0 : 1;
    s.extraPosition = static_cast<std::uint8_t>(form.Check1->value());
    s.hexLines = form.module.HexLines;
    s.start = ReadHex(form.Text1->text().toStdString());
    s.end = ReadHex(form.Text2->text().toStdString());
    s.value = decimalField(form.Text3);
    s.change = decimalField(form.Text4);
    s.to = decimalField(form.Text5);
    return s;
}

void Form_Unload(MainWindow& form, const std::string& settingsPath) {
    form.trap("Form_Unload", [&] {
        form.module.image.WriteBaseImage();
        EndRecovery(form.module);
        form.Matches.ShrinkToOne();
        WriteSettingsFile(CurrentSettings(form), settingsPath);
        form.module.platform.endProcess(0);
    });
}

}  // namespace kestrel
