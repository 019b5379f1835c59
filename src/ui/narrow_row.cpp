#include "ui/narrow_row.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class NarrowRow : public QObject {
public:
    NarrowRow(QWidget* holder, QBoxLayout* row) : QObject(holder), holder_(holder), row_(row) {
        holder->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == holder_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
                                   event->type() == QEvent::Show))
            update_direction();
        return QObject::eventFilter(watched, event);
    }

private:
    // The width the items need side by side, whatever their direction is now.
    int needed_width() const {
        int width = 0, items = 0;
        for (int i = 0; i < row_->count(); ++i) {
            QLayoutItem* item = row_->itemAt(i);
            if (QWidget* widget = item->widget()) {
                if (widget->isHidden())
                    continue;
                // A widget of fixed width needs exactly that; others need their size hint or their set minimum.
                width += widget->minimumWidth() == widget->maximumWidth()
                             ? widget->minimumWidth()
                             : std::max(widget->sizeHint().width(), widget->minimumWidth());
            } else if (QLayout* layout = item->layout()) {
                width += layout->minimumSize().width();
            } else if (item->spacerItem()) {
                // Spacing items are fixed in the direction they were made for; stretches need nothing.
                width += item->minimumSize().width();
                continue;
            }
            ++items;
        }
        const QMargins margins = row_->contentsMargins();
        return width + margins.left() + margins.right() + std::max(0, items - 1) * std::max(0, row_->spacing());
    }

    void update_direction() {
        if (!row_)
            return;
        const QBoxLayout::Direction wanted =
            holder_->width() >= needed_width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (row_->direction() != wanted)
            row_->setDirection(wanted);
    }

    QWidget* holder_;
    QPointer<QBoxLayout> row_;
};

} // namespace

void stack_when_narrow(QWidget* holder, QBoxLayout* row) {
    new NarrowRow(holder, row);
}
