#pragma once

#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small builders shared by the clients, categories and settings views and their dialogs, so that labels,
// panels and dialog fields look the same everywhere.

// A label in the given font and text colour on a transparent background.
QLabel* text_label(QWidget* parent, const QString& text, const QFont& font, const QString& color);

// A panel: background PANEL with a one-pixel border in LINE. The name is its objectName.
QFrame* panel_frame(QWidget* parent, const QString& name);

// A one-line field of a dialog: Segoe UI 11 with 7 px of extra space above and below the text.
QLineEdit* dialog_field(QWidget* parent, const QString& name);

// The red error line of a dialog, empty at first.
QLabel* error_line(QWidget* parent);

// Gives a dialog the PANEL background (the window-wide style gives dialogs BG).
void panel_background(QWidget* dialog);

// A flat button that shows a colour (paint it with paint_color_button): the settings' theme colours and a
// category's colour.
QPushButton* color_button(QWidget* parent, const QString& text, const QFont& font, const QString& padding);
// Gives the button the colour as background, with white text or near-black text on a light colour.
void paint_color_button(QPushButton* target, const QString& color);
