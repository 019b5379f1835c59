#include "reports/timesheet_pdf.h"

#include "core/language.h"
#include "core/money.h"
#include "core/times.h"
#include "core/write_failure.h"
#include "invoicing/invoice_amounts.h"
#include "reports/report_values.h"
#include "ui/app_constants.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <map>

namespace {

constexpr int RESOLUTION = 300; // dots per inch of the page's coordinates

QFont pdf_font(double points, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"), 10, bold ? QFont::Bold : QFont::Normal);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Segoe UI")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

int mm(double millimetres) {
    return static_cast<int>(millimetres / 25.4 * RESOLUTION);
}

// A cell's text in the lines that fit `width`: broken between words, inside a word only when the word alone is
// wider than the column. Always at least one line.
QStringList wrapped_lines(const QString& text, const QFont& font, int width, QPaintDevice* device) {
    QString plain = text;
    plain.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(plain, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << plain.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// Lays the page out from top to bottom and starts a new page, with the table's headings again, when the next
// line or table row does not fit. A row is never split over two pages, unless it is taller than a page.
class SheetPainter {
public:
    SheetPainter(QPdfWriter& writer, QPainter& painter, bool with_people) : writer_(writer), painter_(painter) {
        const QRect page = painter.viewport();
        body_ = QRect(page.left() + mm(18), page.top() + mm(16), page.width() - mm(36), page.height() - mm(32));
        y_ = body_.top();
        content_top_ = y_;
        // Date, time range, (whose hours,) description, category, duration: the description takes what the
        // others leave.
        if (with_people) {
            const int date = mm(22), time = mm(24), person = mm(26), category = mm(28), duration = mm(18);
            columns_ = {date,     time,    person, body_.width() - date - time - person - category - duration,
                        category, duration};
        } else {
            const int date = mm(24), time = mm(26), category = mm(34), duration = mm(22);
            columns_ = {date, time, body_.width() - date - time - category - duration, category, duration};
        }
    }

    void text_line(const QString& text, const QFont& font, const QColor& color = Qt::black, int space_after = 0) {
        painter_.setFont(font);
        painter_.setPen(color);
        const QFontMetrics metrics(font, &writer_);
        need(metrics.height());
        painter_.drawText(QRect(body_.left(), y_, body_.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, body_.width()));
        y_ += metrics.height() + space_after;
    }

    void table_headings(const QStringList& headings) {
        headings_ = headings;
        const int top = y_;
        draw_row(headings_, pdf_font(9, true), true);
        headings_height_ = y_ - top;
    }

    void table_row(const QStringList& cells) { draw_row(cells, pdf_font(9), false); }

    void gap(int height) { y_ += height; }

    void rule() {
        need(mm(2));
        painter_.setPen(QPen(QColor(0x99, 0x99, 0x99), mm(0.2)));
        painter_.drawLine(body_.left(), y_, body_.right(), y_);
        y_ += mm(1.5);
    }

    // A line of the totals: the label on the left, the value under the duration column's right edge.
    void total_line(const QString& label, const QString& value, bool bold) {
        const QFont font = pdf_font(10, bold);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        const QFontMetrics metrics(font, &writer_);
        need(metrics.height());
        painter_.drawText(QRect(body_.left(), y_, body_.width() / 2, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, label);
        painter_.drawText(QRect(body_.left() + body_.width() / 2, y_, body_.width() / 2, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, value);
        y_ += metrics.height() + mm(1);
    }

    // A person's subtotal: the label on the left, the hours, and the amount (when given) at the right edge with
    // the hours in a column of their own left of it.
    void subtotal_line(const QString& label, const QString& hours, const QString& amount) {
        const QFont font = pdf_font(10);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        const QFontMetrics metrics(font, &writer_);
        need(metrics.height());
        const int amount_width = amount.isEmpty() ? 0 : mm(32);
        const int hours_right = body_.left() + body_.width() - amount_width;
        const int label_width = body_.width() * 2 / 3 - amount_width;
        painter_.drawText(QRect(body_.left(), y_, label_width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(label, Qt::ElideRight, label_width));
        painter_.drawText(
            QRect(body_.left() + label_width, y_, hours_right - body_.left() - label_width, metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, hours);
        if (!amount.isEmpty())
            painter_.drawText(QRect(hours_right, y_, amount_width, metrics.height()), Qt::AlignRight | Qt::AlignVCenter,
                              amount);
        y_ += metrics.height() + mm(1);
    }

    bool failed() const { return failed_; }

private:
    // Starts a new page when `height` does not fit on the rest of this one. A new page that holds nothing but the
    // headings is the best place there is: what does not fit there goes on over the next pages.
    void need(int height) {
        if (y_ + height <= body_.bottom() || y_ == content_top_)
            return;
        new_page();
    }

    void new_page() {
        if (!writer_.newPage())
            failed_ = true;
        y_ = body_.top();
        if (!headings_.isEmpty() && !in_headings_)
            draw_row(headings_, pdf_font(9, true), true);
        content_top_ = y_;
    }

    // A table row: each cell wrapped within its column, the row as high as its longest cell. A row taller than
    // a whole page goes on over the next pages.
    void draw_row(const QStringList& cells, const QFont& font, bool headings) {
        const QFontMetrics metrics(font, &writer_);
        const int line_height = metrics.height();
        const int padding = mm(1.6);
        std::vector<QStringList> lines;
        std::vector<QRect> places;
        int line_count = 1;
        int x = body_.left();
        for (int i = 0; i < cells.size() && i < static_cast<int>(columns_.size()); ++i) {
            const int width = columns_[static_cast<std::size_t>(i)];
            const bool right = i == cells.size() - 1;
            places.emplace_back(x + mm(0.5), 0, width - (right ? mm(0.5) : mm(2)), line_height);
            lines.push_back(wrapped_lines(cells[i], font, places.back().width(), &writer_));
            line_count = std::max(line_count, static_cast<int>(lines.back().size()));
            x += width;
        }
        // A row that fits on a page starts on the next one when it does not fit here; a taller one would be split
        // anyway, so it starts here when one line fits.
        const int height = line_count * line_height + padding;
        in_headings_ = headings;
        need(height <= body_.height() - headings_height_ ? height : line_height + padding);
        in_headings_ = false;
        for (int first = 0; first < line_count;) {
            if (first > 0)
                new_page();
            const int room = (body_.bottom() - y_ - padding) / line_height;
            const int count = std::min(line_count - first, std::max(1, room));
            painter_.setFont(font);
            painter_.setPen(headings ? QColor(0x55, 0x55, 0x55) : QColor(Qt::black));
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const bool right = i + 1 == static_cast<std::size_t>(cells.size());
                for (int k = first; k < first + count && k < lines[i].size(); ++k) {
                    const QRect place = places[i].translated(0, y_ + padding / 2 + (k - first) * line_height);
                    painter_.drawText(place, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, lines[i][k]);
                }
            }
            y_ += count * line_height + padding;
            first += count;
        }
        if (headings) {
            painter_.setPen(QPen(QColor(0x99, 0x99, 0x99), mm(0.2)));
            painter_.drawLine(body_.left(), y_, body_.right(), y_);
            y_ += mm(0.8);
        }
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QRect body_;
    int y_ = 0;
    int content_top_ = 0; // where the content of a page begun by new_page() starts, below the headings
    int headings_height_ = 0;
    std::vector<int> columns_;
    QStringList headings_;
    bool in_headings_ = false;
    bool failed_ = false;
};

// What one person worked on the sheet. The key of a person is the sender's name, empty for the user's own hours.
struct PersonTotal {
    qint64 minutes = 0;
    qint64 billable = 0;
};

} // namespace

std::optional<QString> write_timesheet_pdf(const QString& path, const Timesheet& sheet) {
    // Laid out in memory first: the file is then written whole or not at all, and a full disk is named.
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(RESOLUTION);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setCreator(APP_NAME);
        writer.setTitle(T(QStringLiteral("Urenstaat %1 – %2"), QStringLiteral("Timesheet %1 – %2"))
                            .arg(sheet.client_name, month_title(sheet.month)));
        // Whose hours: own first (the empty name sorts first), then each subcontractor by name.
        std::map<QString, PersonTotal> people;
        for (const TimesheetLine& line : sheet.lines) {
            PersonTotal& person = people[line.employee];
            person.minutes += line.minutes;
            if (line.billable)
                person.billable += line.minutes;
        }
        const bool with_people = people.size() > 1;
        const QString own_name = sheet.user_name.trimmed().isEmpty()
                                     ? T(QStringLiteral("Ikzelf"), QStringLiteral("Myself"))
                                     : sheet.user_name.trimmed();
        const auto person_name = [&own_name](const QString& employee) {
            return employee.isEmpty() ? own_name : employee;
        };
        QPainter painter;
        if (painter.begin(&writer)) {
            SheetPainter page(writer, painter, with_people);
            page.text_line(T(QStringLiteral("Urenstaat"), QStringLiteral("Timesheet")), pdf_font(18, true), Qt::black,
                           mm(2));
            if (!sheet.user_name.trimmed().isEmpty())
                page.text_line(sheet.user_name.trimmed(), pdf_font(11, true), Qt::black, mm(4));
            const QColor muted(0x55, 0x55, 0x55);
            page.text_line(T(QStringLiteral("Klant: %1"), QStringLiteral("Client: %1")).arg(sheet.client_name),
                           pdf_font(10), Qt::black, mm(0.8));
            if (!sheet.vat_number.isEmpty())
                page.text_line(
                    T(QStringLiteral("Btw-nummer: %1"), QStringLiteral("VAT number: %1")).arg(sheet.vat_number),
                    pdf_font(10), Qt::black, mm(0.8));
            page.text_line(T(QStringLiteral("Periode: %1"), QStringLiteral("Period: %1")).arg(month_title(sheet.month)),
                           pdf_font(10), Qt::black, mm(6));

            QStringList headings = {T(QStringLiteral("Datum"), QStringLiteral("Date")),
                                    T(QStringLiteral("Tijd"), QStringLiteral("Time")),
                                    T(QStringLiteral("Omschrijving"), QStringLiteral("Description")),
                                    T(QStringLiteral("Categorie"), QStringLiteral("Category")),
                                    T(QStringLiteral("Duur"), QStringLiteral("Duration"))};
            if (with_people)
                headings.insert(2, T(QStringLiteral("Wie"), QStringLiteral("Who")));
            page.table_headings(headings);
            qint64 total = 0, billable = 0;
            for (const TimesheetLine& line : sheet.lines) {
                QString description = line.description;
                description.replace(QLatin1Char('\n'), QLatin1Char(' '));
                if (!line.billable)
                    description += T(QStringLiteral(" (niet factureerbaar)"), QStringLiteral(" (not billable)"));
                QStringList cells = {line.work_date, time_range_text(line.start_time, line.end_time), description,
                                     line.category, format_minutes(line.minutes)};
                if (with_people)
                    cells.insert(2, person_name(line.employee));
                page.table_row(cells);
                total += line.minutes;
                if (line.billable)
                    billable += line.minutes;
            }
            if (sheet.lines.empty())
                page.text_line(T(QStringLiteral("Geen registraties in deze periode."),
                                 QStringLiteral("No entries in this period.")),
                               pdf_font(9), muted);
            page.gap(mm(1));
            page.rule();
            if (with_people) {
                for (const auto& [employee, person] : people) {
                    QString amount;
                    if (sheet.hourly_rate_cents > 0) {
                        ClientMonthMinutes minutes;
                        minutes.billable_minutes = person.billable;
                        minutes.hourly_rate_cents = sheet.hourly_rate_cents;
                        if (const std::optional<qint64> cents = month_amounts(minutes).amount_cents)
                            amount = money_text(*cents);
                    }
                    page.subtotal_line(
                        T(QStringLiteral("Subtotaal %1"), QStringLiteral("Subtotal %1")).arg(person_name(employee)),
                        format_minutes(person.minutes), amount);
                }
                page.rule();
            }
            page.total_line(T(QStringLiteral("Totaal"), QStringLiteral("Total")), format_minutes(total), true);
            page.total_line(T(QStringLiteral("Factureerbaar"), QStringLiteral("Billable")), format_minutes(billable),
                            false);
            if (sheet.hourly_rate_cents > 0) {
                ClientMonthMinutes minutes;
                minutes.billable_minutes = billable;
                minutes.hourly_rate_cents = sheet.hourly_rate_cents;
                page.total_line(T(QStringLiteral("Uurtarief"), QStringLiteral("Hourly rate")),
                                money_text(sheet.hourly_rate_cents), false);
                if (const std::optional<qint64> amount = month_amounts(minutes).amount_cents)
                    page.total_line(T(QStringLiteral("Bedrag excl. btw"), QStringLiteral("Amount excl. VAT")),
                                    money_text(*amount), true);
            } else if (billable > 0) {
                // No amount can be given: the sheet says why, before it goes out with an invoice.
                page.gap(mm(2));
                page.text_line(without_rate_note(billable), pdf_font(9), QColor(0xc2, 0x41, 0x36));
            }
            painted = painter.end() && !page.failed();
        }
    }
    if (!painted)
        return T(QStringLiteral("De PDF kon niet worden opgemaakt."), QStringLiteral("The PDF could not be laid out."));
    return write_whole_file(path, file.data());
}
