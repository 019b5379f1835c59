/*
 * Lets the table paint itself, then writes the hint over its viewport when there is no model or no
 * rows.
 */
#include "ui/empty_text_table.h"

#include "core/palette.h"

#include <QPainter>

void EmptyTextTable::set_empty_text(const QString& text) {
    if (empty_text_ == text)
        return;
    empty_text_ = text;
    // The text is painted on the viewport, so that is the widget to repaint.
    viewport()->update();
}

QString EmptyTextTable::shown_empty_text() const {
    return !model() || model()->rowCount() == 0 ? empty_text_ : QString();
}

void EmptyTextTable::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QString text = shown_empty_text();
    if (text.isEmpty())
        return;
    // Muted, centred below the headings.
    QPainter painter(viewport());
    painter.setPen(QColor(::palette().MUTED));
    painter.setFont(font());
    // A 300 by 200 viewport leaves the text 284 by 176.
    painter.drawText(viewport()->rect().adjusted(8, 16, -8, -8), Qt::AlignHCenter | Qt::AlignTop, text);
}
