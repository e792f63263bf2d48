/*
 * Puts the Platform calls onto Qt. Each message, choice and prompt is a modal dialog run to its
 * end, and an empty title falls back to the application's display name. Ending the process skips
 * Qt's shutdown entirely, and a restart starts this same executable as a separate process.
 */
#include "QtPlatform.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Failure.h"

namespace kestrel {

void QtPlatform::showMessage(const std::string& text, const std::string& title, MessageIcon icon) {
    QMessageBox box;
    box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(title));
    // The texts carry CR LF line breaks; a label shows LF alone.
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // The messages name files (where the original was saved, which file could
    // not be opened): the user can select and copy those paths.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

std::size_t QtPlatform::askChoice(const std::string& text, const std::string& title,
                                  const std::vector<std::string>& choices) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName() : QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    box.setIcon(QMessageBox::Question);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Buttons are kept in choice order, so a clicked button's position in this vector is the index
    // returned.
    std::vector<QAbstractButton*> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Only the last choice takes the reject role. With {"Save", "Discard", "Cancel"}, only
        // "Cancel" rejects and the other two accept.
        const bool harmless = i + 1 == choices.size();
        buttons.push_back(box.addButton(QString::fromStdString(choices[i]),
                                        harmless ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    }
    // The last choice is also the default for Enter and the button Escape clicks, so a dismissed
    // box lands on it.
    if (!buttons.empty()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons.back()));
        box.setEscapeButton(buttons.back());
    }
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // A click that matches none of the added buttons counts as the last choice. With the three
    // choices above, that returns 2.
    return chosen == buttons.end() ? choices.size() - 1 : static_cast<std::size_t>(chosen - buttons.begin());
}

std::string QtPlatform::inputBox(const std::string& prompt, const std::string& title,
                                 const std::string& defaultText) {
    bool ok = false;
    const QString answer = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(title),
                                                 QString::fromStdString(prompt), QLineEdit::Normal,
                                                 QString::fromStdString(defaultText), &ok);
    // Cancel returns an empty string, exactly as accepting an empty field does, so callers cannot
    // tell the two apart.
    return ok ? answer.toStdString() : std::string();
}

void QtPlatform::endProcess(int exitCode) {
    // _Exit runs no atexit handlers, static destructors or stream flushes, so every C output
    // stream is flushed here first.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void QtPlatform::startNewInstance() {
    // The new copy gets no arguments and is not tied to this process. If it cannot start, that is
    // thrown as a file error.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {}))
        throw Failure(Failure::FileError, "File not found");
}

}  // namespace kestrel
