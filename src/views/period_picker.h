#pragma once

#include "views/entry_filter.h"

#include <QDate>
#include <QWidget>
#include <optional>

class Clock;
class QComboBox;
class QLabel;
class QLineEdit;

// A choice of period: every date, this or last week, this or last month, or a range of typed dates (in the
// forms the entry dialog reads; the two fields show only for the range). It tells its owner when the user
// changed it; the owner asks for the period, which is nothing while the typed dates do not read.
class PeriodPicker : public QWidget {
    Q_OBJECT

public:
    explicit PeriodPicker(const Clock& clock, QWidget* parent = nullptr);

    // The chosen period on the clock's today; nothing while a typed date does not read or the range runs
    // backwards.
    std::optional<DatePeriod> period() const;
    // What the owner says while period() is nothing: the forms a date is typed in, with today as example.
    QString message() const;

    // Chooses the range of typed dates from `first` to `last` (shown as yyyy-mm-dd), as if typed; edited() is
    // not sent: the owner that sets it reads the period itself.
    void set_range(const QDate& first, const QDate& last);

    QComboBox* choice() const { return choice_; }
    QLineEdit* from_field() const { return from_; }
    QLineEdit* to_field() const { return to_; }

Q_SIGNALS:
    // A new choice, or Enter in (or leaving) a date field.
    void edited();

private:
    void show_range_fields(bool shown);

    const Clock& clock_;
    QComboBox* choice_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLabel* dash_ = nullptr;
    QLineEdit* to_ = nullptr;
};
