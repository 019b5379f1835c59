#include "ui/theme.h"

#include "core/colors.h"
#include "core/palette.h"
#include "ui/table_columns.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QFont ui_font(int point_size, bool bold) {
    QFont font(QStringLiteral("Segoe UI"), point_size, bold ? QFont::Bold : QFont::Normal);
    // Where Segoe UI is missing, a font of about the same width keeps the sidebar texts within the sidebar.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString on_sidebar(const QString& light_text) {
    return palette().ON_SIDEBAR == DARK_TEXT ? DARK_TEXT : light_text;
}

QString logo_letter_color() {
    // The letter is drawn in the sidebar colour; a light sidebar colour would vanish on the light badge.
    const QString sidebar = palette().SIDEBAR;
    return contrast_ratio(sidebar, LOGO_BADGE) >= 3.0 ? sidebar : DARK_TEXT;
}

QString scroll_thumb_color() {
    // The muted text colour where it stands out 3:1 from both the panels and the page; else the ink.
    const Palette& p = palette();
    return contrast_ratio(p.MUTED, p.PANEL) >= 3.0 && contrast_ratio(p.MUTED, p.BG) >= 3.0 ? p.MUTED : p.INK;
}

QString style_sheet() {
    const Palette& p = palette();
    QString css = QStringLiteral(
        "QMainWindow, QDialog { background: %BG%; }"
        "QWidget { color: %INK%; }"
        // Only names of our own (tavimosto_...): the standard dialogs name their parts "sidebar" and the like.
        "QFrame#tavimosto_main, QStackedWidget#tavimosto_body { background: %BG%; }"
        // The border is there all the time, in the button's own colour, so that the keyboard focus can show
        // as a ring without the button changing size; with the padding it adds up to 16 by 10 px inside.
        "QPushButton[kind=\"primary\"], QPushButton[kind=\"secondary\"] {"
        " border: 2px solid transparent; padding: 8px 14px; font-family: \"Segoe UI\", \"Liberation Sans\", Arial;"
        " font-size: 9pt; font-weight: bold; }"
        "QPushButton[kind=\"primary\"] { background: %TEAL%; color: %ON_TEAL%; }"
        "QPushButton[kind=\"primary\"]:pressed { background: %TEAL_DARK%; color: %ON_TEAL_DARK%; }"
        "QPushButton[kind=\"primary\"]:focus { border-color: %ON_TEAL%; }"
        "QPushButton[kind=\"secondary\"] { background: %PANEL%; color: %INK%; }"
        "QPushButton[kind=\"secondary\"]:pressed { background: %SECONDARY_PRESSED%; color: %INK%; }"
        "QPushButton[kind=\"secondary\"]:focus { border-color: %TEAL%; }"
        "QPushButton[kind]:disabled { color: %MUTED%; }"
        "QCheckBox { border: 2px solid transparent; }"
        "QCheckBox:focus { border-color: %TEAL%; }"
        "QFrame#tavimosto_sidebar { background: %SIDEBAR%; }"
        "QPushButton[nav=\"true\"] { border: 2px solid transparent; text-align: left; padding: 11px 23px;"
        " font-family: \"Segoe UI\", \"Liberation Sans\", Arial; font-size: 10pt; font-weight: bold; }"
        "QPushButton[nav=\"true\"][shown=\"false\"] { background: %SIDEBAR%; color: %SIDEBAR_ITEM_TEXT%; }"
        "QPushButton[nav=\"true\"][shown=\"true\"], QPushButton[nav=\"true\"]:pressed {"
        " background: %SIDEBAR_ITEM_SHOWN%; color: #ffffff; }"
        "QPushButton[nav=\"true\"]:focus { border-color: %ON_SIDEBAR%; }"
        // Folded to its symbols, the sidebar centres them.
        "QPushButton[nav=\"true\"][folded=\"true\"] { text-align: center; padding: 9px 0px; font-size: 13pt; }"
        "QLabel#tavimosto_logo_badge { background: %LOGO_BADGE%; color: %LOGO_LETTER%; }"
        "QLabel#tavimosto_logo_name { color: %ON_SIDEBAR%; }"
        "QLabel#tavimosto_heading { color: %INK%; background: %BG%; }"
        "QTableView { background: %PANEL%; color: %INK%; border: 2px solid transparent; gridline-color: %LINE%;"
        " selection-background-color: %MINT%; selection-color: %INK%; font-family: \"Segoe UI\", \"Liberation Sans\", "
        "Arial; font-size: 10pt; }"
        "QTableView:focus { border-color: %TEAL%; }"
        // Scroll bars without arrows, whose thumb stands out from the panel and the page behind it (3:1).
        "QScrollBar:vertical { background: transparent; width: 12px; margin: 0; border: none; }"
        "QScrollBar:horizontal { background: transparent; height: 12px; margin: 0; border: none; }"
        "QScrollBar::handle { background: %SCROLL_THUMB%; border-radius: 4px; margin: 2px; }"
        "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %INK%; }"
        "QScrollBar::handle:vertical { min-height: 32px; }"
        "QScrollBar::handle:horizontal { min-width: 32px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
        "QHeaderView::section { background: %TABLE_HEADING_BG%; color: %MUTED%; border: none; padding: 6px 3px;"
        " font-family: \"Segoe UI\", \"Liberation Sans\", Arial; font-size: 9pt; font-weight: bold; }");
    const std::pair<const char*, QString> names[] = {
        {"%ON_TEAL_DARK%", p.ON_TEAL_DARK},
        {"%ON_TEAL%", p.ON_TEAL},
        {"%ON_SIDEBAR%", p.ON_SIDEBAR},
        {"%LOGO_LETTER%", logo_letter_color()},
        {"%BG%", p.BG},
        {"%PANEL%", p.PANEL},
        {"%INK%", p.INK},
        {"%MUTED%", p.MUTED},
        {"%SCROLL_THUMB%", scroll_thumb_color()},
        {"%TEAL_DARK%", p.TEAL_DARK},
        {"%TEAL%", p.TEAL},
        {"%MINT%", p.MINT},
        {"%LINE%", p.LINE},
        {"%SIDEBAR_ITEM_TEXT%", on_sidebar(SIDEBAR_ITEM_TEXT)},
        {"%SIDEBAR_ITEM_SHOWN%", SIDEBAR_ITEM_SHOWN},
        {"%SIDEBAR%", p.SIDEBAR},
        {"%RED%", p.RED},
        {"%SECONDARY_PRESSED%", SECONDARY_PRESSED},
        {"%LOGO_BADGE%", LOGO_BADGE},
        {"%TABLE_HEADING_BG%", TABLE_HEADING_BG},
    };
    for (const auto& [name, value] : names)
        css.replace(QLatin1String(name), value);
    return css;
}

QPushButton* button(QWidget* parent, const QString& text, std::function<void()> action, bool secondary) {
    auto* result = new QPushButton(text, parent);
    result->setProperty("kind", secondary ? "secondary" : "primary");
    result->setFlat(true);
    result->setCursor(Qt::PointingHandCursor);
    result->setFont(ui_font(9, true));
    result->setAutoDefault(false);
    if (action)
        QObject::connect(result, &QPushButton::clicked, result, [action = std::move(action)] { action(); });
    return result;
}

void style_table(QTableView* table) {
    table->setFont(ui_font(10));
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    // Tab moves on to the next widget instead of walking the cells; the arrow keys still move the selection.
    table->setTabKeyNavigation(false);
    table->setItemDelegate(new CutTextTipDelegate(table));
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(38);
    table->horizontalHeader()->setFont(ui_font(9, true));
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
