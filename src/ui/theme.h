#pragma once

#include <QFont>
#include <QString>
#include <functional>

class QPushButton;
class QTableView;
class QWidget;

// Colours of the window that do not follow the user's theme.
inline const QString TABLE_HEADING_BG = QStringLiteral("#edf3f1");
inline const QString SIDEBAR_ITEM_TEXT = QStringLiteral("#b9d1cc");
inline const QString SIDEBAR_ITEM_SHOWN = QStringLiteral("#28524d");
inline const QString LOGO_BADGE = QStringLiteral("#7ee0c4");
inline const QString SECONDARY_PRESSED = QStringLiteral("#e8efed");

// Segoe UI in the given size, where it exists; Qt falls back to a similar sans-serif font elsewhere.
QFont ui_font(int point_size, bool bold = false);

// A text colour meant for the default dark sidebar, or near-black when the user's sidebar colour is light.
QString on_sidebar(const QString& light_text);

// The colour of the logo letter on its badge: the sidebar colour where it stands out, else near-black.
QString logo_letter_color();

// The colour of the scroll bars' thumbs: it stands out 3:1 from the panels and the page.
QString scroll_thumb_color();

// The one style sheet of the program, built from the palette in effect since start-up.
QString style_sheet();

// A flat button in the primary (TEAL) or secondary (PANEL) style with the hand cursor, not yet placed.
QPushButton* button(QWidget* parent, const QString& text, std::function<void()> action, bool secondary = false);

// Gives a table the common look: plain rows of 38 px, flat headings, a whole-row single selection.
void style_table(QTableView* table);
