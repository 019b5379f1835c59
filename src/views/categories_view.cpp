#include "views/categories_view.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/palette.h"
#include "core/times.h"
#include "store/database.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"
#include "views/category_dialog.h"
#include "views/category_rules.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CategoriesView::CategoriesView(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(
        text_label(this, T(QStringLiteral("Je persoonlijke categorieën"), QStringLiteral("Your custom categories")),
                   ui_font(10), ::palette().MUTED));
    top->addStretch(1);
    QPushButton* add = button(this, T(QStringLiteral("+  Nieuwe categorie"), QStringLiteral("+  New category")),
                              [this] { new_project(); });
    add->setObjectName(QStringLiteral("new_project"));
    top->addWidget(add);
    column->addLayout(top);

    // Categories are never removed, so their number only grows: the cards keep the height their content
    // needs and the grid scrolls.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("project_scroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#project_cards { background: %1; }").arg(::palette().BG));
    cards_ = new QWidget(scroller);
    cards_->setObjectName(QStringLiteral("project_cards"));
    grid_ = new QGridLayout(cards_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);
    scroller->setWidget(cards_);
    column->addWidget(scroller, 1);
}

void CategoriesView::refresh_projects() {
    const std::vector<CategoryRow>& categories = ctx_.model.categories();
    const WeekBounds week = current_week(ctx_.clock);
    const std::unordered_map<qint64, qint64> minutes = week_minutes_by_category(ctx_.model.sums(), week);
    auto week_total = [&minutes](qint64 id) {
        const auto found = minutes.find(id);
        return format_minutes(found == minutes.end() ? 0 : found->second);
    };
    const auto same = [](const CategoryRow& a, const CategoryRow& b) {
        return a.id == b.id && a.name == b.name && a.color == b.color;
    };
    if (grid_ && std::equal(categories.begin(), categories.end(), shown_.begin(), shown_.end(), same)) {
        for (std::size_t i = 0; i < categories.size(); ++i)
            totals_[i]->setText(week_total(categories[i].id));
        return;
    }
    shown_ = categories;
    totals_.clear();

    // The grid is made anew, so that no row or column keeps a stretch from an earlier set of cards.
    const QList<QWidget*> old_cells = cards_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* cell : old_cells)
        delete cell;
    delete grid_;
    grid_ = new QGridLayout(cards_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(0);

    int index = 0;
    for (const CategoryRow& category : categories) {
        const GridCell cell = card_cell(index++);
        const auto found = minutes.find(category.id);
        QWidget* card = build_card(category, found == minutes.end() ? 0 : found->second);
        totals_.push_back(card->findChild<QLabel*>(QStringLiteral("project_total")));
        // Outer space: none left of the first column, 6 left of the others, 6 right, 12 below.
        auto* holder = new QWidget(cards_);
        holder->setObjectName(QStringLiteral("project_cell"));
        holder->setMinimumWidth(1); // a long name must not widen its column beyond its share
        auto* around = new QVBoxLayout(holder);
        around->setContentsMargins(cell.column == 0 ? 0 : 6, 0, 6, 12);
        around->addWidget(card);
        grid_->addWidget(holder, cell.row, cell.column);
        holder->show(); // at once, not at the next turn of the event loop, when the view is already shown
    }
    // Columns that hold a card share the width equally; the others take none. Cards keep their own height.
    const int used_columns = std::min<int>(static_cast<int>(categories.size()), CARD_COLUMNS);
    for (int c = 0; c < CARD_COLUMNS; ++c)
        grid_->setColumnStretch(c, c < used_columns ? 1 : 0);
    grid_->setRowStretch(grid_->rowCount(), 1);
}

QWidget* CategoriesView::build_card(const CategoryRow& category, qint64 week_minutes) {
    QFrame* card = panel_frame(nullptr, QStringLiteral("project_card"));
    card->setProperty("project_id", category.id);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(0);

    auto* badge = new QLabel(badge_text(category.name), card);
    badge->setObjectName(QStringLiteral("project_badge"));
    badge->setFont(ui_font(13, true));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedWidth(QFontMetrics(badge->font()).horizontalAdvance(QStringLiteral("000")) + 4);
    badge->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; }").arg(category.color, badge_text_color(category.color)));
    // The badge, and at the right the button that opens the dialog on this category.
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(badge, 0, Qt::AlignLeft | Qt::AlignTop);
    top->addStretch(1);
    QPushButton* edit = button(
        card, T(QStringLiteral("Bewerken"), QStringLiteral("Edit")), [this, category] { edit_project(category); },
        true);
    edit->setObjectName(QStringLiteral("edit_project"));
    edit->setToolTip(
        T(QStringLiteral("Naam en kleur van %1 wijzigen"), QStringLiteral("Change the name and colour of %1"))
            .arg(category.name));
    top->addWidget(edit, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);

    column->addSpacing(14);
    QLabel* name = text_label(card, category.name, ui_font(12, true), ::palette().INK);
    name->setObjectName(QStringLiteral("project_name"));
    name->setWordWrap(true); // a long name takes a second line in a narrow card rather than being cut
    column->addWidget(name);
    column->addSpacing(3);
    column->addWidget(text_label(card, QStringLiteral("Deze week"), ui_font(8), ::palette().MUTED));
    column->addSpacing(8);
    QLabel* total = text_label(card, format_minutes(week_minutes), ui_font(18, true), ::palette().INK);
    total->setObjectName(QStringLiteral("project_total"));
    column->addWidget(total);
    return card;
}

void CategoriesView::new_project() {
    open_category_dialog(std::nullopt);
}

void CategoriesView::edit_project(const CategoryRow& category) {
    open_category_dialog(category);
}

void CategoriesView::open_category_dialog(const std::optional<CategoryRow>& category) {
    dialog_ = new CategoryDialog(ctx_, window(), category);
    connect(dialog_, &CategoryDialog::changed, this, &CategoriesView::changed);
    dialog_->open();
}
