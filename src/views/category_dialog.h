#pragma once

#include "ui/view_context.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The new-category dialog. It belongs to the main window and deletes itself when it closes; adding a
// category closes it and reports the change (changed()). The new category takes the next colour of the rotation.
class CategoryDialog : public QDialog {
    Q_OBJECT

public:
    CategoryDialog(const ViewContext& ctx, QWidget* parent);

    // Adds the category. False (with the reason on the error line) when the dialog stays open.
    bool save_project();

    QLineEdit* name_field() const { return name_; }
    QLabel* error_label() const { return error_; }
    QPushButton* save_button() const { return save_; }

Q_SIGNALS:
    // The category was added; the owner runs the refresh cycle.
    void changed();

private:
    ViewContext ctx_;
    QLineEdit* name_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* save_ = nullptr;
};
