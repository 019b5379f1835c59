#pragma once

#include "store/backup_restore.h"
#include "ui/view_context.h"

#include <QFrame>
#include <QTimer>
#include <memory>
#include <optional>

class BackupListModel;
class BackupRun;
class QLabel;
class QPushButton;
class QTableView;

// The backups part of the settings view: makes the day's backup at the first start of a day (a few pages
// between the window's events, so the window stays responsive), lists the backups beside the store with
// their date, kind, size and entry count, and restores the selected one after a confirmation. A backup that
// failed shows as one muted line; the program goes on.
class BackupPanel : public QFrame {
    Q_OBJECT

public:
    explicit BackupPanel(const ViewContext& ctx, QWidget* parent = nullptr);
    ~BackupPanel() override;

    // Restores the selected backup after the question; true when the store was replaced.
    bool restore_selected();
    // True while the day's backup is being made.
    bool backing_up() const { return daily_ != nullptr; }
    void refresh_backups();

    BackupListModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    QLabel* warning_line() const { return warning_; }
    // The line that says what a running restore is busy with.
    QLabel* status_line() const { return status_; }

    // Pages copied between two events of the window.
    static constexpr int PAGES_PER_STEP = 256;
    // How often a running restore lets the window paint.
    static constexpr int PAINT_INTERVAL_MS = 30;

Q_SIGNALS:
    // A backup replaced the store; the owner runs the refresh cycle.
    void restored();

private:
    // The line the restore question starts with while a timer runs; empty otherwise.
    QString running_timer_note() const;
    void step_daily();
    void end_daily();
    void show_failure(const QString& reason);
    void show_restore_stage(RestoreStage stage, const QString& made);
    RestoreResult run_restore(const QString& path, const QString& made);

    ViewContext ctx_;
    QString store_path_;
    BackupListModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* future_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* restore_ = nullptr;
    std::unique_ptr<BackupRun> daily_;
    QTimer stepper_;
};
