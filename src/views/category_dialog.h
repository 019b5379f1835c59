#pragma once

#include "store/rows.h"
#include "ui/view_context.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog that adds a category or edits one. It belongs to the main window and deletes itself when it
// closes; saving closes it and reports the change (changed()). A new category takes the next colour of the
// rotation; an edited one shows its name and colour, and the colour button opens the colour chooser.
class CategoryDialog : public QDialog {
    Q_OBJECT

public:
    // For editing when a category is given, else for a new category.
    CategoryDialog(const ViewContext& ctx, QWidget* parent, std::optional<CategoryRow> category = std::nullopt);

    // Adds or changes the category. False (with the reason on the error line) when the dialog stays open.
    bool save_project();
    // Opens the colour chooser on the colour shown; a colour chosen is shown and saved with the category.
    void choose_color();

    QLineEdit* name_field() const { return name_; }
    QLabel* error_label() const { return error_; }
    QPushButton* save_button() const { return save_; }
    // Only when editing.
    QPushButton* color_button() const { return color_button_; }
    const QString& color() const { return color_; }

Q_SIGNALS:
    // The category was added or changed; the owner runs the refresh cycle.
    void changed();

private:
    void show_color();

    ViewContext ctx_;
    std::optional<CategoryRow> category_;
    QString color_;
    QLineEdit* name_ = nullptr;
    QPushButton* color_button_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* save_ = nullptr;
};
