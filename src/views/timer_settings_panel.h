#pragma once

#include "ui/view_context.h"

#include <QFrame>

class QCheckBox;
class QSpinBox;

// The settings around the timer, stored as soon as they change: after how many hours a running timer is
// called forgotten, after how many minutes without input the user counts as idle (0 = never for both), and
// whether closing the window keeps the program running in the tray.
class TimerSettingsPanel : public QFrame {
    Q_OBJECT

public:
    explicit TimerSettingsPanel(const ViewContext& ctx, QWidget* parent = nullptr);

    QSpinBox* warn_hours() const { return warn_hours_; }
    QSpinBox* idle_minutes() const { return idle_minutes_; }
    QCheckBox* close_to_tray() const { return close_to_tray_; }

private:
    ViewContext ctx_;
    QSpinBox* warn_hours_ = nullptr;
    QSpinBox* idle_minutes_ = nullptr;
    QCheckBox* close_to_tray_ = nullptr;
};
