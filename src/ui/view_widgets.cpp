/*
 * Builds Qt widgets with their fonts, colours and margins already set and returns them with the
 * caller's `parent` as owner. Palette colours are copied into a widget's own style sheet when it
 * is built, so a later palette change does not reach it. A colour button takes two steps:
 * color_button stores its padding as a property, which paint_color_button reads back at each
 * painting.
 */
#include "ui/view_widgets.h"

#include "core/colors.h"
#include "core/palette.h"
#include "ui/theme.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QLabel* text_label(QWidget* parent, const QString& text, const QFont& font, const QString& color) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color));
    return label;
}

QFrame* panel_frame(QWidget* parent, const QString& name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The `#name` selector keeps the border off child widgets: a QLabel is itself a QFrame and
    // would get one too.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; }")
                             .arg(name, palette().PANEL, palette().LINE));
    return panel;
}

QLineEdit* dialog_field(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFont(ui_font(11));
    field->setTextMargins(0, 7, 0, 7);
    return field;
}

QLabel* error_line(QWidget* parent) {
    QLabel* line = text_label(parent, QString(), ui_font(8), palette().RED);
    line->setObjectName(QStringLiteral("error_line"));
    line->setWordWrap(true);
    // One line high while empty, so that the dialog does not shift when a message appears.
    line->setMinimumHeight(QFontMetrics(line->font()).height());
    return line;
}

void panel_background(QWidget* dialog) {
    dialog->setAttribute(Qt::WA_StyledBackground);
    // The selector matches only a QDialog; any other widget passed in keeps its background.
    dialog->setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(palette().PANEL));
}

QPushButton* color_button(QWidget* parent, const QString& text, const QFont& font, const QString& padding) {
    auto* result = new QPushButton(text, parent);
    result->setFlat(true);
    result->setFont(font);
    // Inside a dialog, an auto-default button could be pressed by Enter.
    result->setAutoDefault(false);
    result->setCursor(Qt::PointingHandCursor);
    result->setProperty("padding", padding);
    return result;
}

void paint_color_button(QPushButton* target, const QString& color) {
    const QString text = valid_color(color) ? text_color_on(color) : QStringLiteral("#ffffff");
    // setStyleSheet replaces the whole previous sheet, so the padding has to be written again with
    // every colour.
    target->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: %3; }")
                              .arg(color, text, target->property("padding").toString()));
}
