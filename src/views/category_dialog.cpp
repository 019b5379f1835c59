#include "views/category_dialog.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/enter_moves_on.h"
#include "views/category_rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CategoryDialog::CategoryDialog(const ViewContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("project_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = T(QStringLiteral("Nieuwe categorie"), QStringLiteral("New category"));
    setWindowTitle(title);
    setFixedSize(400, 260);
    panel_background(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    QLabel* heading = text_label(this, title, ui_font(18, true), ::palette().INK);
    heading->setObjectName(QStringLiteral("dialog_heading"));
    column->addWidget(heading);
    column->addSpacing(22);
    column->addWidget(text_label(this, T(QStringLiteral("Categorienaam"), QStringLiteral("Category name")),
                                 ui_font(9, true), ::palette().INK));
    column->addSpacing(6);
    name_ = dialog_field(this, QStringLiteral("name_field"));
    column->addWidget(name_);
    column->addSpacing(5);
    error_ = error_line(this);
    column->addWidget(error_);
    column->addSpacing(5 + 10);
    save_ = button(this, T(QStringLiteral("Categorie toevoegen"), QStringLiteral("Add category")),
                   [this] { save_project(); });
    save_->setObjectName(QStringLiteral("save_button"));
    column->addWidget(save_, 0, Qt::AlignRight);
    column->addStretch(1);
    // One field: Enter (or Ctrl+Enter) saves, Escape closes.
    enter_moves_on(this, name_, [this] { save_project(); });

    name_->setFocus();
}

bool CategoryDialog::save_project() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        error_->setText(T(QStringLiteral("Vul een categorienaam in."), QStringLiteral("Enter a category name.")));
        return false;
    }
    const QString color = category_color(static_cast<qsizetype>(ctx_.model.categories().size()));
    try {
        ctx_.model.add_category(name, color);
    } catch (const StoreError& error) {
        if (!error.is_unique_violation())
            throw;
        error_->setText(
            T(QStringLiteral("Deze categorie bestaat al."), QStringLiteral("This category already exists.")));
        return false;
    }
    accept();
    Q_EMIT changed();
    return true;
}
