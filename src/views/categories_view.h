#pragma once

#include "ui/view_context.h"

#include "store/rows.h"
#include "views/category_dialog.h"

#include <QFrame>
#include <QPointer>
#include <optional>
#include <vector>

class QLabel;
class QGridLayout;

// The categories view: one card per active category with its colour badge, its name, the hours booked on it
// this week and a button that opens the dialog on it (name and colour), in a grid of three columns, and the
// button that opens the new-category dialog. The
// cards are rebuilt only by refresh_projects, the last step of the main window's refresh cycle.
class CategoriesView : public QFrame {
    Q_OBJECT

public:
    explicit CategoriesView(const ViewContext& ctx, QWidget* parent = nullptr);

    // Rebuilds every card from the active categories and the cycle's entry list.
    void refresh_projects();
    // Opens the new-category dialog: window-modal, but it does not block.
    void new_project();
    // Opens the dialog on the category, to change its name and colour.
    void edit_project(const CategoryRow& category);

    // The grid that holds the cards (objectName "project_cards").
    QWidget* cards() const { return cards_; }
    CategoryDialog* open_dialog() const { return dialog_; }

Q_SIGNALS:
    // The store changed (a category was added or changed); the owner runs the refresh cycle.
    void changed();

private:
    QWidget* build_card(const CategoryRow& category, qint64 week_minutes);
    void open_category_dialog(const std::optional<CategoryRow>& category);

    ViewContext ctx_;
    QWidget* cards_ = nullptr;
    QGridLayout* grid_ = nullptr;
    // The categories the cards show and each card's week total, so that a refresh with the same categories
    // only renews the totals instead of building every card anew.
    std::vector<CategoryRow> shown_;
    std::vector<QLabel*> totals_;
    QPointer<CategoryDialog> dialog_;
};
