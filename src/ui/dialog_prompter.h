/*
 * Concrete Prompter whose message() also serves the base class's shorthand helpers, such as
 * warning() and question(), since they all end in that one call.
 */
#pragma once

#include "ui/prompter.h"

// The real boxes and dialogs of the toolkit.
class DialogPrompter : public Prompter {
public:
    bool message(Box kind, QWidget* parent, const QString& title, const QString& text) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title, const QList<FileType>& types) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title, const QString& proposed_name,
                                     const QString& default_suffix, const QList<FileType>& types) override;
    std::optional<QString> choose_color(QWidget* parent, const QString& title, const QString& initial) override;
    // Replaces the base fallback, which asks yes or no through message() and so can pick only the
    // first or last answer.
    int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& answers) override;
    bool choice(QWidget* parent, const QString& title, const QString& text, const QString& first,
                const QString& second) override;
};
