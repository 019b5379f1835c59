/*
 * Builds one dialog for two jobs: the optional category passed in decides the title, the height,
 * the colour row and the save button's text, and later whether saving updates or adds. The save
 * button and Enter both lead to save_project, which reads the name field, writes through the model
 * and then either puts a message on the error line or closes and emits changed(). A picked colour
 * is held in color_ until that save, so closing the dialog any other way drops it.
 */
#include "views/category_dialog.h"

#include "model/hours_model.h"

#include "core/colors.h"
#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/category_rules.h"
#include "views/enter_moves_on.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CategoryDialog::CategoryDialog(const ViewContext& ctx, QWidget* parent, std::optional<CategoryRow> category)
    : QDialog(parent), ctx_(ctx), category_(std::move(category)) {
    setObjectName(QStringLiteral("project_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString title = category_ ? T(QStringLiteral("Categorie bewerken"), QStringLiteral("Edit category"))
                                    : T(QStringLiteral("Nieuwe categorie"), QStringLiteral("New category"));
    setWindowTitle(title);
    // The size cannot change, so editing gets 80 pixels more height for the colour caption and
    // button, which exist only then.
    setFixedSize(400, category_ ? 340 : 260);
    panel_background(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(0);
    // The leading :: is needed because the plain name would find QWidget::palette() here.
    QLabel* heading = text_label(this, title, ui_font(18, true), ::palette().INK);
    heading->setObjectName(QStringLiteral("dialog_heading"));
    column->addWidget(heading);
    column->addSpacing(22);
    column->addWidget(text_label(this, T(QStringLiteral("Categorienaam"), QStringLiteral("Category name")),
                                 ui_font(9, true), ::palette().INK));
    column->addSpacing(6);
    name_ = dialog_field(this, QStringLiteral("name_field"));
    column->addWidget(name_);
    if (category_) {
        // The colour as a button in that colour, with its code; a click opens the colour chooser.
        color_ = category_->color;
        column->addSpacing(14);
        column->addWidget(
            text_label(this, T(QStringLiteral("Kleur"), QStringLiteral("Colour")), ui_font(9, true), ::palette().INK));
        column->addSpacing(6);
        // Here too :: reaches the free function; the plain name would find the class's own getter.
        color_button_ = ::color_button(this, QString(), ui_font(9, true), QStringLiteral("9px 0px"));
        color_button_->setObjectName(QStringLiteral("project_color"));
        // Eighteen average characters of the button's own font, so the width stays the same
        // whichever colour code it shows.
        color_button_->setFixedWidth(QFontMetrics(color_button_->font()).averageCharWidth() * 18);
        color_button_->setToolTip(T(QStringLiteral("Kies een kleur"), QStringLiteral("Choose a colour")));
        connect(color_button_, &QPushButton::clicked, this, [this] { choose_color(); });
        column->addWidget(color_button_, 0, Qt::AlignLeft);
        // Needs both color_ and color_button_ set, so it comes last in this block.
        show_color();
    }
    column->addSpacing(5);
    error_ = error_line(this);
    column->addWidget(error_);
    column->addSpacing(5 + 10);
    save_ = button(this,
                   category_ ? T(QStringLiteral("Wijzigingen opslaan"), QStringLiteral("Save changes"))
                             : T(QStringLiteral("Categorie toevoegen"), QStringLiteral("Add category")),
                   [this] { save_project(); });
    save_->setObjectName(QStringLiteral("save_button"));
    column->addWidget(save_, 0, Qt::AlignRight);
    column->addStretch(1);
    // One field: Enter (or Ctrl+Enter) saves, Escape closes.
    enter_moves_on(this, name_, [this] { save_project(); });

    if (category_) {
        name_->setText(category_->name);
        name_->selectAll();
    }
    name_->setFocus();
}

void CategoryDialog::show_color() {
    color_button_->setText(color_.toUpper());
    paint_color_button(color_button_, color_);
}

void CategoryDialog::choose_color() {
    // The button stays null for a new category, and show_color would dereference it.
    if (!color_button_)
        return;
    const std::optional<QString> picked = ctx_.prompter.choose_color(
        this, T(QStringLiteral("Kies een kleur"), QStringLiteral("Choose a colour")), color_);
    // No choice, or a text that valid_color refuses, leaves the colour and the button as they
    // were.
    if (!picked || !valid_color(*picked))
        return;
    color_ = *picked;
    show_color();
}

bool CategoryDialog::save_project() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) {
        error_->setText(T(QStringLiteral("Vul een categorienaam in."), QStringLiteral("Enter a category name.")));
        return false;
    }
    if (category_) {
        // Another category's name in any letter case is refused; the own name may change its case.
        if (!ctx_.model.update_category(category_->id, name, color_)) {
            error_->setText(
                T(QStringLiteral("Deze categorie bestaat al."), QStringLiteral("This category already exists.")));
            return false;
        }
        // accept() closes the dialog, and Qt deletes it through deleteLater(), so the object still
        // exists when changed() is emitted.
        accept();
        Q_EMIT changed();
        return true;
    }
    // Counted before the insert, so the new category is not included: with 7 categories present, 7
    // % 5 = 2 gives "#8b5cf6".
    const QString color = category_color(static_cast<qsizetype>(ctx_.model.categories().size()));
    try {
        ctx_.model.add_category(name, color);
    } catch (const StoreError& error) {
        // Only a name already taken has a message here; any other store error goes on to the
        // caller, with the dialog still open.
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
