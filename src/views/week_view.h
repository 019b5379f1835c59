#pragma once

#include "store/people.h"
#include "store/rows.h"
#include "ui/view_context.h"

#include <QDate>
#include <QFrame>
#include <vector>

class QComboBox;
class QLabel;
class QScrollArea;
class QTimer;
class WeekCanvas;

// The week as a timeline (WeekCanvas): seven days with their entries as blocks, one ISO week at a time with
// ◀ ▶ and "Deze week", whose hours ("Wie"), and the week's total at the top, equal to the reports' week. A
// span dragged over empty time opens the entry dialog with its date and times; a block moved or resized is
// written through the same checks as the dialog (an entry on a Billit draft asks first), and Ctrl+Z takes
// back the last move or resize of the session. The entries are read from the model when the view is shown
// and after every change while it is.
class WeekView : public QFrame {
    Q_OBJECT

public:
    explicit WeekView(const ViewContext& ctx);

    // Shows the week anew when visible; else when next shown.
    void refresh_week();
    // One week back (-1) or on (+1); back to the week of today.
    void step(int direction);
    void go_to_today();

    QDate monday() const { return monday_; }
    People people() const;
    WeekCanvas* canvas() const { return canvas_; }
    QLabel* total_label() const { return total_; }
    QLabel* period_label() const { return period_; }
    QComboBox* people_choice() const { return people_; }

    // What the canvas asks for, also for the tests: a new entry of that span, an entry moved or resized.
    void create_entry(const QDate& date, int start, int end);
    bool change_entry(const EntryRow& seen, const QDate& date, int start, int end);
    // Takes back the last move or resize of the session (while the entry is still as it left it).
    bool undo_last_change();

Q_SIGNALS:
    void changed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void update_people_choices();
    void show_week();
    bool write_values(const EntryRow& seen, const EntryValues& values);

    ViewContext ctx_;
    QDate monday_;
    bool stale_ = true;
    QLabel* period_ = nullptr;
    QLabel* total_ = nullptr;
    QComboBox* people_ = nullptr;
    std::vector<People> people_choices_;
    QScrollArea* scroller_ = nullptr;
    QTimer* minute_ = nullptr; // grows the running timer's block while the view is shown
    WeekCanvas* canvas_ = nullptr;
    // The moves and resizes of the session, the last at the back: the entry and its values before and after.
    struct Change {
        qint64 id = 0;
        EntryValues before;
        EntryValues after;
    };
    std::vector<Change> changes_;
};
