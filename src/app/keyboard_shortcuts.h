#pragma once

#include <functional>

class QPushButton;
class QWidget;

// What the window's keys do: Ctrl+N a new entry, Ctrl+F the search of the entries view, Ctrl+T starts or
// stops the timer.
struct WindowKeys {
    std::function<void()> new_entry;
    std::function<void()> find;
    std::function<void()> toggle_timer;
};

// Binds the keys to the window (active while it is the active window) and names Ctrl+N in the tooltip of the
// add-hours button.
void install_shortcuts(QWidget* window, QPushButton* add_hours, const WindowKeys& keys);
