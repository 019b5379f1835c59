#include "ui/client_suggestions.h"

#include "core/language.h"
#include "core/name_match.h"
#include "core/palette.h"
#include "ui/app_constants.h"
#include "ui/prompter.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <utility>

namespace {

constexpr int MOST_SHOWN = 8;

} // namespace

std::optional<QString> confirm_client_name(Prompter& prompter, QWidget* parent, const QStringList& known,
                                           const QString& typed) {
    const std::optional<QString> meant = near_name(known, typed);
    if (!meant)
        return typed;
    // A slip of the keyboard would otherwise make a client without rate or VAT number, whose hours then fall
    // off the known client's invoice.
    const int chosen = prompter.choose(
        parent, APP_NAME, T(QStringLiteral("Bedoel je %1?"), QStringLiteral("Did you mean %1?")).arg(*meant),
        {T(QStringLiteral("%1 gebruiken"), QStringLiteral("Use %1")).arg(*meant),
         T(QStringLiteral("Nieuwe klant aanmaken"), QStringLiteral("Create a new client")),
         T(QStringLiteral("Terug"), QStringLiteral("Back"))});
    if (chosen == 0)
        return *meant;
    if (chosen == 1)
        return typed;
    return std::nullopt;
}

QString ClientSuggestions::new_client_text() {
    return T(QStringLiteral("Nieuwe klant"), QStringLiteral("New client"));
}

ClientSuggestions::ClientSuggestions(QComboBox* field, QLabel* hint, std::function<QStringList()> names)
    : QObject(field), field_(field), hint_(hint), names_(std::move(names)) {
    // Over the window, under the field; it never takes the focus, so typing goes on in the field.
    list_ = new QListWidget(field_->window());
    list_->setObjectName(field_->objectName() + QStringLiteral("_suggestions"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setFont(field_->font());
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(
        QStringLiteral("QListWidget { border: 1px solid %1; background: %2; color: %3; }"
                       "QListWidget::item { padding: 4px 6px; }"
                       "QListWidget::item:selected { padding: 4px 6px; background: %4; color: white; }")
            .arg(::palette().LINE, ::palette().PANEL, ::palette().INK, ::palette().TEAL));
    list_->hide();
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(item->text()); });

    QLineEdit* edit = field_->lineEdit();
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        typed_ = true;
        show_for(text);
    });
    connect(edit, &QLineEdit::textChanged, this, [this] { update_hint(); });
    // A known name typed in full counts as picked once the field is left (only after typing in it).
    connect(edit, &QLineEdit::editingFinished, this, [this] {
        if (std::exchange(typed_, false) && is_known_name(names_(), field_->currentText()))
            Q_EMIT picked(field_->currentText().trimmed());
    });
    // A choice from the drop-down has set the text already; the text is never set anew here, so that a name
    // typed in another letter case stays as typed.
    connect(field_, &QComboBox::activated, this, [this] {
        hide_list();
        if (is_known_name(names_(), field_->currentText()))
            Q_EMIT picked(field_->currentText().trimmed());
    });
    update_hint();
}

void ClientSuggestions::update_hint() {
    if (!hint_)
        return;
    const QString typed = field_->currentText().trimmed();
    const bool fresh = !typed.isEmpty() && !is_known_name(names_(), typed);
    hint_->setText(fresh ? new_client_text() : QString());
    hint_->setVisible(fresh);
}

void ClientSuggestions::show_for(const QString& text) {
    const QStringList names = suggested_names(names_(), text, MOST_SHOWN);
    // The list adds nothing when it holds only the name as typed.
    if (names.isEmpty() || (names.size() == 1 && names.front() == text.trimmed())) {
        hide_list();
        return;
    }
    // Over the window the field is in now (a view is built before it is placed in the main window).
    QWidget* window = field_->window();
    if (list_->parentWidget() != window)
        list_->setParent(window);
    list_->clear();
    list_->addItems(names);
    list_->setCurrentRow(-1);
    const int rows = static_cast<int>(names.size());
    const int height = list_->sizeHintForRow(0) * rows + 2 * list_->frameWidth();
    const QPoint below = field_->mapTo(window, QPoint(0, field_->height()));
    list_->setGeometry(below.x(), below.y(), field_->width(), height);
    list_->raise();
    list_->show();
}

void ClientSuggestions::hide_list() {
    list_->hide();
}

void ClientSuggestions::pick(const QString& name) {
    hide_list();
    typed_ = false;
    field_->setEditText(name);
    Q_EMIT picked(name);
}

void ClientSuggestions::move(int step) {
    const int count = list_->count();
    int row = list_->currentRow() + step;
    if (row < -1)
        row = -1;
    if (row >= count)
        row = count - 1;
    list_->setCurrentRow(row);
}

bool ClientSuggestions::eventFilter(QObject* watched, QEvent* event) {
    (void)watched;
    if (event->type() == QEvent::FocusOut) {
        hide_list();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool open = list_->isVisible();
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (modifiers != Qt::NoModifier)
            return false; // Alt+Down opens the drop-down as ever
        if (!open)
            show_for(field_->currentText());
        else
            move(key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (open && modifiers == Qt::NoModifier && list_->currentItem()) {
            pick(list_->currentItem()->text());
            return true;
        }
        hide_list();
        return false;
    case Qt::Key_Escape:
        if (open) {
            hide_list();
            return true;
        }
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        hide_list();
        return false;
    default:
        return false;
    }
}
