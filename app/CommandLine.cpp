#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace kestrel {
namespace {

const QString kProgram = QStringLiteral("kestrel");

QString ErrorLine(const QString& text) { return kProgram + QStringLiteral(": ") + text + QLatin1Char('\n'); }

CommandLine Ending(int exitCode, const QString& out, const QString& err) {
    CommandLine command;
    command.action = CommandLine::Action::Exit;
    command.exitCode = exitCode;
    command.standardOut = out;
    command.standardErr = err;
    return command;
}

// Qt's own start-up options (the platform plugin, the X display, the style)
// are taken by QApplication later; they pass here unseen so that they keep
// working as in any Qt program.
void AddQtPassThroughOptions(QCommandLineParser& parser) {
    for (const char* name : {"platform", "display", "style", "stylesheet", "platformtheme", "geometry",
                             "qwindowgeometry", "qwindowtitle", "qwindowicon"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);
}

}  // namespace

QString WorkingFileProblem(const QString& file) {
    const QFileInfo info(file);
    if (!info.exists()) return QStringLiteral("no such file");
    if (!info.isFile()) return info.isDir() ? QStringLiteral("is a folder, not a file") : QStringLiteral("not a regular file");
    // Opening for reading and for writing, without creating or shortening,
    // is what every run does; better to learn now that it cannot than after
    // the window is up.
    QFile probe(file);
    if (!probe.open(QIODevice::ReadOnly)) return QStringLiteral("cannot be read: ") + probe.errorString();
    const qint64 size = probe.size();
    probe.close();
    if (!probe.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return QStringLiteral("cannot be written: ") + probe.errorString();
    probe.close();
    if (size == 0) return QStringLiteral("the file is empty");
    return QString();
}

CommandLine DecideCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Corrupts a ROM file in a controlled and reversible way.\n"
                       "Without FILE, Kestrel starts with its file chooser; with FILE it opens that\n"
                       "file directly. Closing the window puts the file's original bytes back."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): that one brings --help-all, which would need
    // Qt's own help printing and its exit().
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    AddQtPassThroughOptions(parser);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The ROM file to open."), QStringLiteral("[FILE]"));

    if (!parser.parse(arguments)) return Ending(CommandLineUsageError, {}, ErrorLine(parser.errorText()));
    if (parser.isSet(help)) return Ending(0, parser.helpText(), {});
    if (parser.isSet(version)) {
        return Ending(0, kProgram + QStringLiteral(" " KESTREL_VERSION "\n"), {});
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return Ending(CommandLineUsageError, {},
                      ErrorLine(QStringLiteral("one FILE at most, got %1 (see kestrel --help)").arg(files.size())));
    }
    CommandLine command;
    if (files.isEmpty()) return command;
    const QString problem = WorkingFileProblem(files.first());
    if (!problem.isEmpty()) return Ending(CommandLineUsageError, {}, ErrorLine(files.first() + QStringLiteral(": ") + problem));
    command.action = CommandLine::Action::OpenFile;
    command.file = QFileInfo(files.first()).absoluteFilePath();
    return command;
}

CommandLine ReadCommandLine(int argc, char** argv) {
    // A copy of argc: QCoreApplication keeps a reference to it.
    int count = argc;
    const QCoreApplication probe(count, argv);
    return DecideCommandLine(QCoreApplication::arguments());
}

}  // namespace kestrel
