#pragma once

#include "ui/app_constants.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// One file type of a file dialog: its name and its patterns ("*.tavimosto *.vedorask").
struct FileType {
    QString name;
    QString patterns;
};

// Everything that asks the user something or tells them something in a box of its own: message boxes,
// file dialogs and the colour chooser. The program uses DialogPrompter; tests script the answers and
// record what was shown.
class Prompter {
public:
    // CarefulQuestion: a yes/no question whose default answer is No, so that Enter changes nothing.
    enum class Box { Information, Warning, Error, Question, WarningQuestion, CarefulQuestion };

    virtual ~Prompter() = default;

    // Shows a modal message box; for a question, true when the user answered yes.
    virtual bool message(Box kind, QWidget* parent, const QString& title, const QString& text) = 0;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title, const QList<FileType>& types) = 0;
    // The chosen file, with `default_suffix` added to a name typed without one; nothing when cancelled.
    // The dialog itself asks before an existing file is replaced.
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& proposed_name,
                                             const QString& default_suffix, const QList<FileType>& types) = 0;
    // The chosen colour "#rrggbb", or nothing when cancelled.
    virtual std::optional<QString> choose_color(QWidget* parent, const QString& title, const QString& initial) = 0;
    // A question whose two answers have names of their own ("Behouden", "Aftrekken"); true for the first. A
    // prompter that cannot name the buttons asks it as a yes/no question.
    virtual bool choice(QWidget* parent, const QString& title, const QString& text, const QString& first,
                        const QString& second) {
        (void)first;
        (void)second;
        return message(Box::Question, parent, title, text);
    }

    // A question with several named answers (the first is the default); the index of the answer, or -1 when
    // the box was closed without one. A prompter that cannot name the buttons takes the first answer for yes and
    // the last for no.
    virtual int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) {
        if (answers.isEmpty())
            return -1;
        return message(Box::Question, parent, title, text) ? 0 : static_cast<int>(answers.size()) - 1;
    }

    void information(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        message(Box::Information, parent, title, text);
    }
    void warning(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        message(Box::Warning, parent, title, text);
    }
    void error(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        message(Box::Error, parent, title, text);
    }
    bool question(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        return message(Box::Question, parent, title, text);
    }
    // A yes/no question with the warning icon, for answers that cannot be undone.
    bool warning_question(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        return message(Box::WarningQuestion, parent, title, text);
    }
    // A yes/no question with the warning icon whose default answer is No.
    bool careful_question(QWidget* parent, const QString& text, const QString& title = APP_NAME) {
        return message(Box::CarefulQuestion, parent, title, text);
    }
};
