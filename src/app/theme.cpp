/*
 * Gives the widgets their look: fonts, a style sheet filled in from the palette, and helpers that
 * set up buttons and tables. Sheet and widgets meet in object names and dynamic properties:
 * button() sets the `kind` that the sheet selects on, while `nav`, `shown` and the object names
 * must be set by whoever builds those widgets. Where the sheet states a font, it wins over one set
 * with setFont.
 */
#include "app/theme.h"

#include "core/palette.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

QFont ui_font(int point_size, bool bold) {
    QFont font(QStringLiteral("Segoe UI"), point_size, bold ? QFont::Bold : QFont::Normal);
    // Where Segoe UI is missing, a font of about the same width keeps the sidebar texts within the sidebar.
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Counts only when none of the listed families is installed; the system then looks for some
    // other sans serif font.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The colours are those palette() holds at the moment of the call. A text built earlier does not
// follow a later change; it has to be built and set again.
QString style_sheet() {
    const Palette& p = palette();
    // Qt matches property selectors such as [shown="true"] when it polishes a widget, so changing
    // the property later shows only after the widget is polished again.
    QString css = QStringLiteral(
        "QMainWindow, QDialog { background: %BG%; }"
        "QWidget { color: %INK%; }"
        "QFrame#main, QStackedWidget#body { background: %BG%; }"
        "QPushButton[kind=\"primary\"], QPushButton[kind=\"secondary\"] {"
        " border: none; padding: 10px 16px; font-family: \"Segoe UI\", \"Liberation Sans\", Arial; font-size: 9pt; "
        "font-weight: bold; }"
        "QPushButton[kind=\"primary\"] { background: %TEAL%; color: #ffffff; }"
        "QPushButton[kind=\"primary\"]:pressed { background: %TEAL_DARK%; color: #ffffff; }"
        "QPushButton[kind=\"secondary\"] { background: %PANEL%; color: %INK%; }"
        "QPushButton[kind=\"secondary\"]:pressed { background: %SECONDARY_PRESSED%; color: %INK%; }"
        "QPushButton[kind]:disabled { color: %MUTED%; }"
        "QFrame#sidebar { background: %SIDEBAR%; }"
        "QPushButton[nav=\"true\"] { border: none; text-align: left; padding: 13px 25px;"
        " font-family: \"Segoe UI\", \"Liberation Sans\", Arial; font-size: 10pt; font-weight: bold; }"
        "QPushButton[nav=\"true\"][shown=\"false\"] { background: %SIDEBAR%; color: %SIDEBAR_ITEM_TEXT%; }"
        "QPushButton[nav=\"true\"][shown=\"true\"], QPushButton[nav=\"true\"]:pressed {"
        " background: %SIDEBAR_ITEM_SHOWN%; color: #ffffff; }"
        "QLabel#logo_badge { background: %LOGO_BADGE%; color: %SIDEBAR%; }"
        "QLabel#logo_name { color: #ffffff; }"
        "QLabel#heading { color: %INK%; background: %BG%; }"
        "QTableView { background: %PANEL%; color: %INK%; border: 0px solid %LINE%; gridline-color: %LINE%;"
        " selection-background-color: %MINT%; selection-color: %INK%; font-family: \"Segoe UI\", \"Liberation Sans\", "
        "Arial; font-size: 10pt; }"
        "QHeaderView::section { background: %TABLE_HEADING_BG%; color: %MUTED%; border: none; padding: 6px 8px;"
        " font-family: \"Segoe UI\", \"Liberation Sans\", Arial; font-size: 9pt; font-weight: bold; }");
    // The closing percent sign is part of each name, so %TEAL% is not found inside %TEAL_DARK%,
    // nor %SIDEBAR% inside %SIDEBAR_ITEM_TEXT%, and the pairs may stand in any order. A name the
    // sheet uses but this list lacks would stay in the text and spoil its rule.
    const std::pair<const char*, QString> names[] = {
        {"%BG%", p.BG},
        {"%PANEL%", p.PANEL},
        {"%INK%", p.INK},
        {"%MUTED%", p.MUTED},
        {"%TEAL_DARK%", p.TEAL_DARK},
        {"%TEAL%", p.TEAL},
        {"%MINT%", p.MINT},
        {"%LINE%", p.LINE},
        {"%SIDEBAR_ITEM_TEXT%", SIDEBAR_ITEM_TEXT},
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
    // In a dialog push buttons are auto-default unless told otherwise, and Enter could then press
    // whichever has the focus or comes first.
    result->setAutoDefault(false);
    // Calling an empty std::function throws, so a button without an action gets no connection at
    // all.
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
    table->verticalHeader()->hide();
    // Fixed rows neither follow their content nor can be dragged: each gets the default height set
    // next.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(38);
    table->horizontalHeader()->setFont(ui_font(9, true));
    // Whole rows are selected, so highlighting would mark every column heading at once.
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
