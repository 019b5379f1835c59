#include "views/enter_moves_on.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class EnterMovesOn : public QObject {
public:
    EnterMovesOn(QDialog* dialog, QWidget* last, std::function<void()> save)
        : QObject(dialog), last_(last), save_(std::move(save)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // Ctrl+Enter saves from any field.
        if (modifiers == Qt::ControlModifier) {
            save_();
            return true;
        }
        if (modifiers != Qt::NoModifier)
            return false;
        // An open drop-down list takes Enter as the choice of its item.
        if (auto* combo = qobject_cast<QComboBox*>(watched); combo && combo->view()->isVisible())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget == last_ || (last_ && last_->isAncestorOf(widget)))
            save_();
        else
            move_on(widget);
        return true;
    }

private:
    // On to the next field, as Tab goes.
    static void move_on(QWidget* widget) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &tab);
    }

    QWidget* last_;
    std::function<void()> save_;
};

} // namespace

void enter_moves_on(QDialog* dialog, QWidget* last, std::function<void()> save) {
    auto* filter = new EnterMovesOn(dialog, last, std::move(save));
    const auto fields = dialog->findChildren<QWidget*>();
    for (QWidget* field : fields) {
        // A drop-down's own text field is covered through it; the field itself gets the keys first.
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QCheckBox*>(field))
            field->installEventFilter(filter);
    }
}
