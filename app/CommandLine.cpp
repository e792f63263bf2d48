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

const QStringList kQtValueOptions{QStringLiteral("platform"),        QStringLiteral("display"),
                                  QStringLiteral("style"),           QStringLiteral("stylesheet"),
                                  QStringLiteral("platformtheme"),   QStringLiteral("geometry"),
                                  QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowtitle"),
                                  QStringLiteral("qwindowicon")};

// Qt's own start-up options (the platform plugin, the X display, the style)
// are taken by QApplication later; they pass here unseen so that they keep
// working as in any Qt program.
void AddQtPassThroughOptions(QCommandLineParser& parser) {
    for (const QString& name : kQtValueOptions) {
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// An option's name as the parser knows it: "--name=value" and "-name" give "name".
QString OptionName(const QString& argument) {
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    return name.left(name.indexOf(QLatin1Char('=')));
}

// The one line for a command line the parser refused, in kestrel-batch's
// words rather than Qt's, naming the option as it was typed.
QString RefusalOf(const QCommandLineParser& parser, const QStringList& arguments) {
    const QStringList unknown = parser.unknownOptionNames();
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1Char('-')) || argument == QStringLiteral("-")) continue;
        const QString name = OptionName(argument);
        if (!unknown.isEmpty()) {
            if (name == unknown.first()) return QStringLiteral("unknown option ") + Quoted(argument);
        } else if (argument.contains(QLatin1Char('=')) && !kQtValueOptions.contains(name)) {
            return argument.left(argument.indexOf(QLatin1Char('='))) + QStringLiteral(" takes no value, not ") +
                   Quoted(argument);
        } else if (kQtValueOptions.contains(name) && !argument.contains(QLatin1Char('=')) &&
                   i + 1 == arguments.size()) {
            return argument + QStringLiteral(" needs a value");
        }
    }
    return parser.errorText();
}

// QApplication aborts the process when it finds no display; Kestrel ends
// before that with one line. A platform or X display named by Qt's own
// options or QT_QPA_PLATFORM (offscreen, say) is Qt's to try.
bool DisplayMissing(const QCommandLineParser& parser, const QProcessEnvironment& environment) {
    if (parser.isSet(QStringLiteral("platform")) || parser.isSet(QStringLiteral("display"))) return false;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!environment.value(QString::fromLatin1(name)).isEmpty()) return false;
    return true;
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

CommandLine DecideCommandLine(const QStringList& arguments, const QProcessEnvironment& environment) {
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

    if (!parser.parse(arguments)) {
        return Ending(CommandLineUsageError, {},
                      ErrorLine(RefusalOf(parser, arguments) + QStringLiteral(" (see kestrel --help)")));
    }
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
    if (!files.isEmpty()) {
        const QString problem = WorkingFileProblem(files.first());
        if (!problem.isEmpty())
            return Ending(CommandLineUsageError, {}, ErrorLine(files.first() + QStringLiteral(": ") + problem));
        command.action = CommandLine::Action::OpenFile;
        command.file = QFileInfo(files.first()).absoluteFilePath();
    }
    if (DisplayMissing(parser, environment)) {
        return Ending(CommandLineUsageError, {},
                      ErrorLine(QStringLiteral("no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                                               "start it from a desktop session")));
    }
    return command;
}

CommandLine ReadCommandLine(int argc, char** argv) {
    // A copy of argc: QCoreApplication keeps a reference to it.
    int count = argc;
    const QCoreApplication probe(count, argv);
    return DecideCommandLine(QCoreApplication::arguments(), QProcessEnvironment::systemEnvironment());
}

}  // namespace kestrel
