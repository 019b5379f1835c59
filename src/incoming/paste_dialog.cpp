/*
 * Lays out the paste dialog in code and joins its buttons to two import callbacks given by the
 * caller. Message text goes from the clipboard or the keyboard into the text box and from there to
 * import_message_; a document goes by its path straight to import_document_ and never touches the
 * box. Both routes call accept() only after their callback returned true, so a failed import
 * leaves the dialog and its text as they were.
 */
#include "incoming/paste_dialog.h"

#include "core/palette.h"
#include "ui/prompter.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QList<FileType> hours_document_types() {
    return {
        {QStringLiteral("Tavimosto-document"), QStringLiteral("*.tavimosto *.vedorask")},
        {QStringLiteral("Alle bestanden"), QStringLiteral("*.*")},
    };
}

PasteDialog::PasteDialog(const ViewContext& ctx, QWidget* parent, Import message_import, Import document_import)
    : QDialog(parent), ctx_(ctx), import_message_(std::move(message_import)),
      import_document_(std::move(document_import)) {
    setObjectName(QStringLiteral("paste_dialog"));
    // The dialog must be created with new, and a pointer to it must not be used after it closes:
    // accept(), reject() and the window's close button all lead to its deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Uren importeren uit WhatsApp"));
    resize(700, 520);
    setMinimumSize(560, 420);
    panel_background(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 22);
    column->setSpacing(0);
    // The leading :: is needed here: inside a QWidget member, plain palette() would find
    // QWidget::palette() and not the program's own palette.
    QLabel* heading = text_label(this, QStringLiteral("WhatsApp-bericht plakken"), ui_font(16, true), ::palette().INK);
    heading->setObjectName(QStringLiteral("paste_heading"));
    column->addWidget(heading);
    column->addSpacing(4);
    column->addWidget(
        text_label(this, QStringLiteral("Kopieer het volledige bericht in WhatsApp Desktop en plak het hieronder."),
                   ui_font(9), ::palette().MUTED));
    column->addSpacing(12);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("message_text"));
    text_->setFont(ui_font(10));
    text_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_->setWordWrapMode(QTextOption::WordWrap);
    text_->setFrameShape(QFrame::Box);
    text_->setLineWidth(1);
    // A multi-line box has no right-click menu.
    text_->setContextMenuPolicy(Qt::NoContextMenu);
    // The stretch factor of 1 gives the box all the spare height when the window grows; the other
    // rows keep theirs.
    column->addWidget(text_, 1);
    column->addSpacing(14);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    QPushButton* paste = button(
        this, QStringLiteral("Plakken uit klembord"), [this] { paste_clipboard(); }, true);
    paste->setObjectName(QStringLiteral("paste_clipboard"));
    QPushButton* open = button(
        this, QStringLiteral("Bestand openen"), [this] { choose_document(); }, true);
    open->setObjectName(QStringLiteral("open_file"));
    QPushButton* cancel = button(
        this, QStringLiteral("Annuleren"), [this] { reject(); }, true);
    cancel->setObjectName(QStringLiteral("cancel"));
    QPushButton* import = button(this, QStringLiteral("Registraties importeren"), [this] { import_message(); });
    import->setObjectName(QStringLiteral("import_message"));
    buttons->addWidget(paste);
    buttons->addSpacing(8);
    buttons->addWidget(open);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addSpacing(8);
    buttons->addWidget(import);
    column->addLayout(buttons);

    text_->setFocus();
}

void PasteDialog::paste_clipboard() {
    // The box is emptied before the clipboard is read, so an empty clipboard leaves it empty too.
    // clear() also wipes the undo history, so the replaced text cannot be brought back with undo.
    text_->clear();
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        ctx_.prompter.error(this, QStringLiteral("Er staat geen tekst op het klembord."));
        return;
    }
    text_->insertPlainText(text);
}

void PasteDialog::choose_document() {
    const std::optional<QString> path =
        ctx_.prompter.open_file(this, HOURS_DOCUMENT_DIALOG_TITLE, hours_document_types());
    // Without a chosen path the import is not called and the dialog stays open.
    if (path && import_document_(*path))
        accept();
}

bool PasteDialog::import_message() {
    // The text is passed on as it stands, even when empty; judging it and reporting a failure are
    // the callback's work.
    if (!import_message_(text_->toPlainText()))
        return false;
    accept();
    return true;
}
