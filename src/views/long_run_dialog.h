#pragma once

#include "ui/view_context.h"

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;

// Asked when the user stops a run longer than the hours they set: keep the end time (now) or enter another
// one, with a date and a time read as the entry dialog reads them. Closing it leaves the timer running.
class LongRunDialog : public QDialog {
    Q_OBJECT

public:
    // Builds and shows the dialog (window-modal) and returns at once; it deletes itself when it closes.
    LongRunDialog(QWidget* parent, const QDateTime& start, const QDateTime& now);

    // The Save button's action: the typed end, when it passes the checks. False otherwise (the error line says
    // why).
    bool save();
    void keep();

    QString error_text() const;

Q_SIGNALS:
    // The run ends here; the dialog closes.
    void end_chosen(const QDateTime& end);

private:
    QDateTime start_;
    QDateTime now_;
    QLineEdit* date_ = nullptr;
    QLineEdit* time_ = nullptr;
    QLabel* error_ = nullptr;
};
