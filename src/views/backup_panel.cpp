/*
 * Builds the backup section of the window, drives the day's backup in small slices and replaces
 * the store with a selected backup. The constructor lays out the widgets, fills the list and
 * starts a BackupRun, which a zero-interval timer advances until end_daily shows its outcome. A
 * restore goes from the selected row through a question to run_restore, whose progress callback
 * updates the status line and keeps the window painting. The daily run and a restore don't
 * overlap: the run is dropped once the user agrees. Both end by reading the folder again when a
 * backup may have been added.
 */
#include "views/backup_panel.h"

#include "model/hours_model.h"
#include "views/timer_rules.h"

#include "core/clock.h"
#include "core/language.h"
#include "core/palette.h"
#include "store/backup_restore.h"
#include "store/backups.h"
#include "store/database.h"
#include "store/sqlite.h"
#include "store/store_error.h"
#include "ui/prompter.h"
#include "ui/table_columns.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"
#include "views/backup_list_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// COUNT(*) without GROUP BY yields exactly one row, with 0 for an empty table, so one step is
// enough before column 0 is read.
qint64 current_entries(Database& db) {
    auto count = db.connection().query("SELECT COUNT(*) FROM entries");
    count->step();
    return count->integer(0);
}

} // namespace

// The order matters near the end: show_failure and refresh_backups write to the labels and the
// model, so these must exist before either is called.
BackupPanel::BackupPanel(const ViewContext& ctx, QWidget* parent)
    : QFrame(parent), ctx_(ctx), store_path_(store_file(ctx.db.connection())) {
    setObjectName(QStringLiteral("backup_panel"));
    // The rule is tied to the object name set above; without the selector the border and
    // background would also reach the child labels.
    setStyleSheet(QStringLiteral("#backup_panel { background: %1; border: 1px solid %2; }")
                      .arg(::palette().PANEL, ::palette().LINE));
    // The panel takes the height the settings above it leave, never any of theirs: at the smallest window
    // that is the heading and a line or two of the list, which scrolls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 12, 28, 12);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(text_label(this, T(QStringLiteral("Reservekopieën"), QStringLiteral("Backups")), ui_font(12, true),
                              ::palette().INK));
    QLabel* intro = text_label(this,
                               T(QStringLiteral("Dagelijks bij de eerste start en vóór elke bijwerking"),
                                 QStringLiteral("Daily at the first start and before every upgrade")),
                               ui_font(9), ::palette().MUTED);
    // The folder itself can be long: it is shown on hovering.
    intro->setToolTip(QDir::toNativeSeparators(backup_folder(store_path_)));
    intro->setObjectName(QStringLiteral("backup_intro"));
    top->addWidget(intro, 1);
    restore_ =
        button(this, T(QStringLiteral("Terugzetten"), QStringLiteral("Restore")), [this] { restore_selected(); });
    restore_->setObjectName(QStringLiteral("restore_backup"));
    top->addWidget(restore_);
    column->addLayout(top);
    warning_ = text_label(this, QString(), ui_font(9), ::palette().MUTED);
    warning_->setObjectName(QStringLiteral("backup_warning"));
    warning_->setWordWrap(true);
    // A hidden widget takes no room in the layout, so the message lines cost the list no height
    // until they have something to say.
    warning_->hide();
    column->addWidget(warning_);
    future_ = text_label(this, QString(), ui_font(9), ::palette().MUTED);
    future_->setObjectName(QStringLiteral("backup_future_warning"));
    future_->setWordWrap(true);
    future_->hide();
    column->addWidget(future_);
    status_ = text_label(this, QString(), ui_font(9, true), ::palette().INK);
    status_->setObjectName(QStringLiteral("restore_status"));
    status_->setWordWrap(true);
    status_->hide();
    column->addWidget(status_);
    column->addSpacing(8);

    model_ = new BackupListModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("backup_list"));
    table_->setModel(model_);
    style_table(table_);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // One spec per column, in the order of BackupListRow::cells: date, kind, size, entry count. A
    // column added to the model needs one here too.
    std::vector<ColumnSpec> columns = {ColumnSpec{150, true, true, QString()}, ColumnSpec{170, true, true, QString()},
                                       ColumnSpec{100, false, false, QString()},
                                       ColumnSpec{110, false, false, QString()}};
    fit_columns_to_width(table_, std::move(columns), 60);
    column->addWidget(table_, 1);

    // A failed backup before an upgrade is shown first. The daily run uses the same line, so its
    // own failure would replace this text.
    if (const std::optional<QString>& failure = ctx_.db.upgrade_backup_failure())
        show_failure(*failure);
    // Lists what is already there, without waiting for the daily run; end_daily reads the folder
    // again if that run adds a backup.
    refresh_backups();

    daily_ =
        std::make_unique<BackupRun>(ctx_.db.connection().handle(), store_path_, BackupKind::daily, ctx_.clock.now());
    // With interval 0 the timer fires whenever the event loop has handled what was pending, so
    // each tick copies one slice of PAGES_PER_STEP pages and input is served in between.
    stepper_.setInterval(0);
    connect(&stepper_, &QTimer::timeout, this, &BackupPanel::step_daily);
    // A run can already be done when constructed. It is then closed directly, with the same
    // handling of failure and result as one that took many ticks.
    if (daily_->done())
        end_daily();
    else
        stepper_.start();
}

// Defined here because the header only declares BackupRun, and the unique_ptr needs the complete
// type to delete it.
BackupPanel::~BackupPanel() = default;

void BackupPanel::step_daily() {
    // restore_selected and end_daily leave daily_ empty, so a tick without a run has nothing to
    // do.
    if (!daily_)
        return;
    // The run was constructed on the connection's raw handle, so this check has to come before the
    // step.
    if (!ctx_.db.is_open()) {
        // The window is closing: the copy is dropped and made at the next start.
        stepper_.stop();
        daily_.reset();
        return;
    }
    // A true result means only that the run is over; end_daily finds out whether it failed or made
    // a file.
    if (daily_->step(PAGES_PER_STEP))
        end_daily();
}

void BackupPanel::end_daily() {
    stepper_.stop();
    // The failure and the path belong to the run, so both are read before the reset below.
    if (daily_ && daily_->failure())
        show_failure(*daily_->failure());
    const bool made = daily_ && !daily_->path().isEmpty();
    // Reset before the refresh, so that backing_up() is already false when the list changes.
    daily_.reset();
    // Without a new file the list stays as it is, which spares opening every backup again for its
    // entry count.
    if (made)
        refresh_backups();
}

void BackupPanel::show_failure(const QString& reason) {
    warning_->setText(
        T(QStringLiteral("Reservekopie mislukt: %1. Tavimosto probeert het bij de volgende start opnieuw."),
          QStringLiteral("Backup failed: %1. Tavimosto tries again at the next start."))
            .arg(reason));
    warning_->show();
}

// The count of future backups comes from the same reading of the folder as the rows, so the
// warning and the list agree. With none, the plural text is still set with 0, but the line is
// hidden.
void BackupPanel::refresh_backups() {
    model_->read_folder(backup_folder(store_path_), ctx_.clock.now().date());
    const int future = model_->future_count();
    future_->setText(
        future == 1
            ? T(QStringLiteral("Eén reservekopie draagt een datum na vandaag: de klok van de computer stond verkeerd "
                               "toen ze werd gemaakt. Ze wordt bewaard en telt niet mee bij het opruimen."),
                QStringLiteral("One backup is dated after today: the computer's clock was wrong when it was made. "
                               "It is kept and does not count when old backups are removed."))
            : T(QStringLiteral("%1 reservekopieën dragen een datum na vandaag: de klok van de computer stond "
                               "verkeerd toen ze werden gemaakt. Ze worden bewaard en tellen niet mee bij het "
                               "opruimen."),
                QStringLiteral("%1 backups are dated after today: the computer's clock was wrong when they were "
                               "made. They are kept and do not count when old backups are removed."))
                  .arg(future));
    future_->setVisible(future > 0);
}

// Sets the text only; the painting happens when run_restore processes events right after. The date
// in made is used by the copying stage alone.
void BackupPanel::show_restore_stage(RestoreStage stage, const QString& made) {
    switch (stage) {
    case RestoreStage::backing_up:
        status_->setText(T(QStringLiteral("Reservekopie van de huidige gegevens maken…"),
                           QStringLiteral("Backing up the current data…")));
        break;
    case RestoreStage::waiting:
        status_->setText(T(QStringLiteral("Wachten tot een ander programma klaar is met schrijven in de gegevens…"),
                           QStringLiteral("Waiting for another program to finish writing the data…")));
        break;
    case RestoreStage::copying:
        status_->setText(
            T(QStringLiteral("De reservekopie van %1 terugzetten…"), QStringLiteral("Restoring the backup of %1…"))
                .arg(made));
        break;
    }
    status_->show();
}

QString BackupPanel::running_timer_note() const {
    const std::optional<RunningTimer> timer = read_running_timer(ctx_.db);
    if (!timer)
        return QString();
    // A timer without a known start still gets its note, with a question mark in place of the
    // time.
    const QString since = timer->started ? timer->started->toString(QStringLiteral("HH:mm")) : QStringLiteral("?");
    // Stays empty when the timer has no client or its id is not among the model's clients; the
    // shorter sentence is then used.
    QString client;
    for (const ClientRow& row : ctx_.model.clients()) {
        if (timer->customer_id && row.id == *timer->customer_id)
            client = row.name;
    }
    // The two-argument arg() fills both places in one pass, so a client name that itself contains
    // %1 is left as it is.
    const QString running = client.isEmpty() ? T(QStringLiteral("De timer loopt sinds %1"),
                                                 QStringLiteral("The timer has been running since %1"))
                                                   .arg(since)
                                             : T(QStringLiteral("De timer loopt sinds %1 voor %2"),
                                                 QStringLiteral("The timer has been running since %1 for %2"))
                                                   .arg(since, client);
    return running + T(QStringLiteral("; hij blijft lopen en gaat mee naar de teruggezette gegevens.\n\n"),
                       QStringLiteral("; it keeps running and is carried over into the restored data.\n\n"));
}

RestoreResult BackupPanel::run_restore(const QString& path, const QString& made) {
    // A restore takes a second, and far longer while another program holds the store: the window shows a
    // busy cursor and what it waits for, and keeps painting (nothing the user does reaches it meanwhile).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on a normal return and on an exception alike, so the busy cursor and the status line
    // are gone before restore_selected shows its message.
    const auto done = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        status_->hide();
    });
    std::optional<RestoreStage> shown;
    QElapsedTimer since_paint;
    return ctx_.model.restore(path, ctx_.clock.now(), PAGES_PER_STEP, [&](RestoreStage stage) {
        // Repeated reports of one stage are thinned out: 10 ms after the last paint one is
        // dropped, at 30 ms or later it passes. A change of stage passes at once.
        if (stage == shown && since_paint.isValid() && since_paint.elapsed() < PAINT_INTERVAL_MS)
            return;
        if (stage != shown)
            show_restore_stage(stage, made);
        shown = stage;
        since_paint.start();
        // Clicks and keys are held back, so no second restore can be started from inside this one.
        // Timers still fire here.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

bool BackupPanel::restore_selected() {
    const QModelIndex current = table_->selectionModel()->currentIndex();
    // The current index can stay valid after its row is deselected, so the selection is checked as
    // well.
    if (!current.isValid() || !table_->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return false;
    // A copy, because refresh_backups reads the model's rows anew while the path and texts are
    // still in use.
    const BackupListRow row = model_->rows()[static_cast<std::size_t>(current.row())];
    const QString made = row.cells[0];
    try {
        const QString question =
            T(QStringLiteral("De huidige gegevens (%1 registraties, met alle klanten, categorieën en instellingen) "
                             "worden vervangen door de reservekopie van %2 (%3 registraties).\n\n"
                             "Tavimosto maakt eerst een reservekopie van de huidige gegevens. Doorgaan?"),
              QStringLiteral("The current data (%1 entries, with all clients, categories and settings) will be "
                             "replaced by the backup of %2 (%3 entries).\n\n"
                             "Tavimosto first makes a backup of the current data. Continue?"))
                .arg(current_entries(ctx_.db))
                .arg(made, row.cells[3]);
        // A refusal returns before the daily run is touched, so that run simply continues.
        if (!ctx_.prompter.careful_question(window(), running_timer_note() + question))
            return false;
        // The day's backup, if still being made, gives way: the restore makes its own of the current data.
        stepper_.stop();
        // The timer has to be stopped and the run gone before run_restore, which lets timer events
        // through while it processes events.
        daily_.reset();
        // A restore takes a second, and far longer while another program holds the store: the window shows a
        // busy cursor and what it waits for, and keeps painting (nothing the user does reaches it meanwhile).
        const RestoreResult result = run_restore(row.file.path, made);
        // Done for every outcome, since the restore first backs up the current data and may have
        // added a file even if it then failed.
        refresh_backups();
        switch (result.outcome) {
        case RestoreOutcome::restored:
            // Emitted before the message, so a directly connected owner has refreshed its views by
            // the time the user reads it. No other outcome emits it.
            Q_EMIT restored();
            ctx_.prompter.information(window(), T(QStringLiteral("De reservekopie van %1 is teruggezet."),
                                                  QStringLiteral("The backup of %1 has been restored."))
                                                    .arg(made));
            return true;
        case RestoreOutcome::newer_version:
            ctx_.prompter.error(window(),
                                T(QStringLiteral("Deze reservekopie is gemaakt door een nieuwere versie van Tavimosto "
                                                 "en kan niet worden teruggezet. Er is niets gewijzigd."),
                                  QStringLiteral("This backup was made by a newer version of Tavimosto and cannot be "
                                                 "restored. Nothing has been changed.")));
            return false;
        case RestoreOutcome::damaged:
            ctx_.prompter.error(window(), T(QStringLiteral("Deze reservekopie is beschadigd of onleesbaar en kan niet "
                                                           "worden teruggezet. Er is niets gewijzigd."),
                                            QStringLiteral("This backup is damaged or unreadable and cannot be "
                                                           "restored. Nothing has been changed.")));
            return false;
        case RestoreOutcome::not_backed_up:
            ctx_.prompter.error(window(), T(QStringLiteral("Er kon eerst geen reservekopie van de huidige gegevens "
                                                           "worden gemaakt (%1). Er is niets teruggezet."),
                                            QStringLiteral("A backup of the current data could not be made first "
                                                           "(%1). Nothing has been restored."))
                                              .arg(result.detail));
            return false;
        case RestoreOutcome::failed:
            ctx_.prompter.error(window(),
                                T(QStringLiteral("Terugzetten is mislukt (%1). De gegevens zijn ongewijzigd."),
                                  QStringLiteral("Restoring failed (%1). The data is unchanged."))
                                    .arg(result.detail));
            return false;
        }
    } catch (const StoreError& error) {
        // Unlike the failed outcome, this message makes no promise about the data, as the error
        // can come from any step in the block above.
        ctx_.prompter.error(window(),
                            T(QStringLiteral("Terugzetten is mislukt (%1)."), QStringLiteral("Restoring failed (%1)."))
                                .arg(error.message()));
    }
    return false;
}
