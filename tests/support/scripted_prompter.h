#pragma once

#include "ui/prompter.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

// A Prompter for tests: records every box and dialog, and answers from queues the test fills.
class ScriptedPrompter : public Prompter {
public:
    struct Shown {
        Box kind;
        QPointer<QWidget> parent;
        QString title;
        QString text;
    };

    std::vector<Shown> shown;
    std::deque<bool> answers;                     // questions; yes when empty
    std::deque<QString> files;                    // open and save dialogs; a null text or an empty queue cancels
    std::deque<QString> colors;                   // colour chooser; a null text or an empty queue cancels
    QStringList dialog_titles;                    // titles of the file and colour dialogs, in order
    QList<QList<FileType>> dialog_types;          // file types of the file dialogs
    QStringList proposed_names;                   // proposed names of the save dialogs
    std::deque<int> choices;                      // choose(): the index answered; the first when empty
    std::function<void(const Shown&)> on_message; // runs while a box is "open"

    bool message(Box kind, QWidget* parent, const QString& title, const QString& text) override {
        shown.push_back({kind, parent, title, text});
        if (on_message)
            on_message(shown.back());
        if (kind != Box::Question && kind != Box::WarningQuestion && kind != Box::CarefulQuestion)
            return true;
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) override {
        shown.push_back({Box::WarningQuestion, parent, title, text});
        choice_answers << answers;
        if (on_message)
            on_message(shown.back());
        if (choices.empty())
            return 0;
        const int answer = choices.front();
        choices.pop_front();
        return answer;
    }
    QList<QStringList> choice_answers; // the answers each choose() offered

    std::optional<QString> open_file(QWidget*, const QString& title, const QList<FileType>& types) override {
        dialog_titles << title;
        dialog_types << types;
        return next(files);
    }

    std::optional<QString> save_file(QWidget*, const QString& title, const QString& proposed_name, const QString&,
                                     const QList<FileType>& types) override {
        dialog_titles << title;
        dialog_types << types;
        proposed_names << proposed_name;
        return next(files);
    }

    std::optional<QString> choose_color(QWidget*, const QString& title, const QString&) override {
        dialog_titles << title;
        return next(colors);
    }

    // The texts of all boxes shown so far.
    QStringList texts() const {
        QStringList list;
        for (const Shown& box : shown)
            list << box.text;
        return list;
    }

private:
    static std::optional<QString> next(std::deque<QString>& queue) {
        QString value;
        if (!queue.empty()) {
            value = queue.front();
            queue.pop_front();
        }
        return value.isNull() ? std::nullopt : std::optional<QString>(value);
    }
};
