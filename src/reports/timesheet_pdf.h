#pragma once

#include "store/report_figures.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// A client's timesheet for one month, as it goes with the invoice.
struct Timesheet {
    QString user_name; // who worked the hours; may be empty
    QString client_name;
    QString vat_number;
    QDate month; // its first day
    qint64 hourly_rate_cents = 0;
    std::vector<TimesheetLine> lines;
};

// Writes the timesheet as an A4 PDF: the user's name, the client with its VAT number, the period, a table of
// the entries (date, time range, description, category, duration) over as many pages as it needs, and the
// totals. Long texts wrap within their column and a row stays on one page. When the sheet holds hours of more
// than one person (the user's own and subcontractors'), a column says whose each entry is and a subtotal per
// person precedes the totals. Without an hourly rate, a line under the totals says how many billable hours have
// none and where to set it. Written in one go: an existing file is replaced only once the new one is
// complete. Gives the reason when the file could not be written.
std::optional<QString> write_timesheet_pdf(const QString& path, const Timesheet& sheet);
