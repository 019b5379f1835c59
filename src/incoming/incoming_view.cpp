#include "incoming/incoming_view.h"

#include "core/language.h"
#include "core/palette.h"
#include "incoming/hours_reader.h"
#include "incoming/imported_hours_model.h"
#include "incoming/paste_dialog.h"
#include "store/store_error.h"
#include "ui/table_columns.h"
#include "ui/theme.h"
#include "ui/view_context.h"
#include "ui/view_widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int COLUMN_WIDTHS[ImportedHoursRow::COLUMNS] = {135, 85, 95, 140, 250, 110, 70};
// The client and task columns take the width the window gains.
constexpr int GROWING_COLUMNS[] = {3, 4};

QString status_style(const QString& color) {
    return QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color);
}

} // namespace

IncomingView::IncomingView(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    QFrame* import_panel = panel_frame(this, QStringLiteral("import_panel"));
    auto* inside = new QVBoxLayout(import_panel);
    inside->setContentsMargins(24, 20, 24, 20);
    inside->setSpacing(0);
    QLabel* title =
        text_label(import_panel, T(QStringLiteral("Uren van uitvoerders"), QStringLiteral("Hours from subcontractors")),
                   ui_font(16, true), ::palette().INK);
    title->setObjectName(QStringLiteral("import_title"));
    inside->addWidget(title);
    inside->addSpacing(5);
    QLabel* help = text_label(import_panel,
                              T(QStringLiteral("Ontvang een Tavimosto-document via WhatsApp en open het bestand.\n"
                                               "De registraties worden automatisch in deze pc-app geïmporteerd."),
                                QStringLiteral("Receive an Tavimosto document through WhatsApp and open it.\n"
                                               "The entries are imported automatically into this PC app.")),
                              ui_font(9), ::palette().MUTED);
    help->setObjectName(QStringLiteral("import_help"));
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inside->addWidget(help);
    inside->addSpacing(15 + 8);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(0);
    QPushButton* open =
        button(import_panel, T(QStringLiteral("Tavimosto-bestand openen"), QStringLiteral("Open Tavimosto file")),
               [this] { choose_mobile_document(); });
    open->setObjectName(QStringLiteral("open_document"));
    QPushButton* paste = button(
        import_panel, T(QStringLiteral("WhatsApp-tekst plakken"), QStringLiteral("Paste WhatsApp text")),
        [this] { import_whatsapp_dialog(); }, true);
    paste->setObjectName(QStringLiteral("paste_whatsapp"));
    status_ = text_label(
        import_panel,
        T(QStringLiteral("Wacht op een ontvangen document"), QStringLiteral("Waiting for a received document")),
        ui_font(9, true), ::palette().MUTED);
    status_->setObjectName(QStringLiteral("mobile_status"));
    actions->addWidget(open);
    actions->addSpacing(8);
    actions->addWidget(paste);
    actions->addSpacing(8);
    actions->addWidget(status_);
    actions->addStretch(1);
    inside->addLayout(actions);
    column->addWidget(import_panel);

    QFrame* list_panel = panel_frame(this, QStringLiteral("imported_panel"));
    auto* list = new QVBoxLayout(list_panel);
    list->setContentsMargins(14, 14, 14, 14);
    list->setSpacing(0);
    QLabel* caption =
        text_label(list_panel, T(QStringLiteral("LAATST OPGEHAALDE UREN"), QStringLiteral("LATEST IMPORTED HOURS")),
                   ui_font(8, true), ::palette().MUTED);
    caption->setObjectName(QStringLiteral("imported_caption"));
    list->addWidget(caption);
    list->addSpacing(8);

    model_ = new ImportedHoursModel(this);
    table_ = new QTableView(list_panel);
    table_->setObjectName(QStringLiteral("mobile_tree"));
    table_->setModel(model_);
    style_table(table_);
    // Rows can be selected, several at once, though no action uses the selection.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QHeaderView* header = table_->horizontalHeader();
    std::vector<ColumnSpec> columns;
    for (int i = 0; i < ImportedHoursRow::COLUMNS; ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        const bool grows =
            std::find(std::begin(GROWING_COLUMNS), std::end(GROWING_COLUMNS), i) != std::end(GROWING_COLUMNS);
        // The client and task columns take what the window gains and give up width when it is short.
        columns.push_back(ColumnSpec{COLUMN_WIDTHS[i], grows, grows, QString()});
    }
    fit_columns_to_width(table_, std::move(columns), 60);
    list->addWidget(table_, 1);
    column->addWidget(list_panel, 1);
}

void IncomingView::set_status(const QString& text, const QString& color) {
    status_->setText(text);
    status_->setStyleSheet(status_style(color));
}

void IncomingView::choose_mobile_document() {
    const std::optional<QString> path =
        ctx_.prompter.open_file(window(), HOURS_DOCUMENT_DIALOG_TITLE, hours_document_types());
    if (path)
        import_document_path(*path);
}

void IncomingView::import_whatsapp_dialog() {
    dialog_ = new PasteDialog(
        ctx_, window(), [this](const QString& text) { return import_whatsapp_message(text); },
        [this](const QString& path) { return import_document_path(path); });
    dialog_->open();
}

bool IncomingView::import_whatsapp_message(const QString& text) {
    return import_payload(read_hours_message(text));
}

bool IncomingView::import_document_path(const QString& path) {
    // A document goes straight to its payload: the same outcome as its written-back message would give, at a
    // fraction of the memory for a large document.
    return import_payload(read_hours_document_payload(path));
}

bool IncomingView::import_payload(const HoursPayload& read) {
    if (read.failure) {
        ctx_.prompter.error(window(), failure_message(*read.failure));
        return false;
    }
    HoursImport result;
    try {
        result = import_hours_payload(ctx_.db, read.payload);
    } catch (const StoreError& error) {
        // A busy or failing database file. Entries stored before stay stored; the import is reported as
        // failed, so the user can simply import the same message again later.
        ctx_.prompter.error(
            window(),
            QStringLiteral("De registraties konden niet worden opgeslagen.\n\nReden: %1").arg(error.message()));
        return false;
    }
    if (result.failure) {
        ctx_.prompter.error(window(), failure_message(*result.failure));
        return false;
    }

    model_->add_import(result.stored);
    Q_EMIT changed();
    const auto count = static_cast<qsizetype>(result.stored.size());
    // Entries refused for their content would otherwise look like entries imported before.
    const QString skipped = skipped_entries_text(result);
    const QString second_line = skipped.isEmpty() ? QString() : QStringLiteral("\n") + skipped;
    if (count > 0) {
        set_status(QStringLiteral("%1 registratie(s) uit WhatsApp geïmporteerd").arg(count), ::palette().TEAL);
        ctx_.prompter.information(window(),
                                  QStringLiteral("%1 registratie(s) zijn toegevoegd.").arg(count) + second_line);
    } else {
        set_status(QStringLiteral("Geen nieuwe registraties — mogelijk al geïmporteerd"), ::palette().MUTED);
        ctx_.prompter.information(window(),
                                  QStringLiteral("Dit bericht bevat geen nieuwe registraties.") + second_line);
    }
    return true;
}
