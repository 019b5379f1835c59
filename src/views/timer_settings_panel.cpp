/*
 * Builds a small form with two number fields and a checkbox, filled from the stored timer
 * settings. The constructor reads the settings once, lays out the widgets and only then connects
 * their change signals, so filling in the stored values writes nothing back. From then on a change
 * goes straight through the model to the store, with no save button in between.
 */
#include "views/timer_settings_panel.h"

#include "model/hours_model.h"

#include "core/language.h"
#include "core/palette.h"
#include "store/database.h"
#include "store/settings_keys.h"
#include "ui/theme.h"
#include "ui/view_widgets.h"
#include "views/timer_watch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// "Waarschuw na … uur": the text before the ellipsis, the number field in its place, the text after it.
QSpinBox* number_row(QWidget* parent, QGridLayout* grid, int row, const QString& text, int maximum, int value) {
    // The ellipsis marks where the field goes: in "Waarschuw na … uur" it sits at index 13, so the
    // labels become "Waarschuw na" and "uur". A text without one gives -1, and both labels would
    // then show the whole text, so translations must keep it.
    const qsizetype gap = text.indexOf(QStringLiteral("…"));
    auto* before = new QLabel(text.left(gap).trimmed(), parent);
    auto* after = new QLabel(text.mid(gap + 1).trimmed(), parent);
    auto* field = new QSpinBox(parent);
    // The range comes before the value, because a spin box clamps a value to the range it has at
    // that moment and its default maximum is 99.
    field->setRange(0, maximum);
    field->setValue(value);
    field->setFont(ui_font(10));
    before->setFont(ui_font(10));
    after->setFont(ui_font(10));
    grid->addWidget(before, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(after, row, 2);
    return field;
}

} // namespace

TimerSettingsPanel::TimerSettingsPanel(const ViewContext& ctx, QWidget* parent) : QFrame(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("timer_settings"));
    const TimerWatchSettings settings = read_timer_watch_settings(ctx_.db);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(text_label(this, QStringLiteral("TIMER"), ui_font(8, true), ::palette().MUTED));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    warn_hours_ =
        number_row(this, grid, 0, T(QStringLiteral("Waarschuw na … uur"), QStringLiteral("Warn after … hours")), 999,
                   settings.warn_hours);
    warn_hours_->setObjectName(QStringLiteral("warn_hours"));
    warn_hours_->setToolTip(T(QStringLiteral("0 = nooit"), QStringLiteral("0 = never")));
    idle_minutes_ = number_row(
        this, grid, 1,
        T(QStringLiteral("Vragen na … minuten zonder invoer"), QStringLiteral("Ask after … minutes without input")),
        999, settings.idle_minutes);
    idle_minutes_->setObjectName(QStringLiteral("idle_minutes"));
    idle_minutes_->setToolTip(T(QStringLiteral("0 = nooit"), QStringLiteral("0 = never")));
    // The empty fourth column takes the spare width, which keeps the fields next to their labels.
    grid->setColumnStretch(3, 1);
    column->addLayout(grid);
    close_to_tray_ = new QCheckBox(T(QStringLiteral("Bij sluiten van het venster in het systeemvak blijven draaien"),
                                     QStringLiteral("Keep running in the system tray when the window is closed")),
                                   this);
    close_to_tray_->setObjectName(QStringLiteral("close_to_tray"));
    close_to_tray_->setFont(ui_font(10));
    close_to_tray_->setChecked(settings.close_to_tray);
    column->addWidget(close_to_tray_);

    // Connected after the stored values are set. The signal also fires while typing, so entering
    // 12 stores 1 first and then 12.
    connect(warn_hours_, &QSpinBox::valueChanged, this,
            [this](int hours) { ctx_.model.set_setting(settings_keys::TIMER_WARN_HOURS, hours); });
    connect(idle_minutes_, &QSpinBox::valueChanged, this,
            [this](int minutes) { ctx_.model.set_setting(settings_keys::TIMER_IDLE_MINUTES, minutes); });
    connect(close_to_tray_, &QCheckBox::toggled, this, [this](bool on) {
        // Written as "1" or "0"; read_timer_watch_settings takes only "1" as on.
        ctx_.model.set_setting(settings_keys::CLOSE_TO_TRAY, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
}
