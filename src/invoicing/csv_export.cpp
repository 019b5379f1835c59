#include "invoicing/csv_export.h"

#include "core/times.h"
#include "core/write_failure.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A text that a spreadsheet program could run as a formula when it opens the file, with a leading apostrophe
// so that it is shown as text instead. Descriptions and client names also come from subcontractors' messages.
// Only a text that starts with "=", "+", "-", "@", a tab or a carriage return is changed, and of those not a
// plain number such as "-5" or "+2,5", which a spreadsheet reads as that number and never as a formula.
QString neutralised(const QString& value) {
    if (value.isEmpty())
        return value;
    const QChar first = value.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return value;
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)?$"));
    if (number.match(value).hasMatch())
        return value;
    return QLatin1Char('\'') + value;
}

QString field(const QString& value) {
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r')) &&
        !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void append_row(QByteArray& out, const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& value : fields)
        written << field(value);
    out += written.join(QLatin1Char(';')).toUtf8();
    out += "\r\n";
}

} // namespace

QByteArray csv_bytes(const std::vector<EntryRow>& entries) {
    QByteArray out("\xEF\xBB\xBF");
    append_row(out, {QStringLiteral("Datum"), QStringLiteral("Start"), QStringLiteral("Einde"),
                     QStringLiteral("Duur (min)"), QStringLiteral("Klant"), QStringLiteral("Btw-nummer"),
                     QStringLiteral("Categorie"), QStringLiteral("Opdracht / taak / uitgevoerd werk"),
                     QStringLiteral("Factureerbaar"), QStringLiteral("Uurtarief excl. btw (cent)")});
    for (const EntryRow& entry : entries) {
        // Every stored text is neutralised; the numbers and "Ja"/"Nee" are the program's own.
        append_row(out, {neutralised(entry.work_date()), neutralised(entry.start_time()), neutralised(entry.end_time()),
                         QString::number(safe_minutes_between(entry.start_time(), entry.end_time())),
                         neutralised(entry.customer_name()), neutralised(entry.customer_vat_number()),
                         neutralised(entry.project_name()), neutralised(entry.description()),
                         entry.billable != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"),
                         QString::number(entry.customer_hourly_rate_cents())});
    }
    return out;
}

std::optional<QString> write_csv(const QString& path, const std::vector<EntryRow>& entries) {
    return write_whole_file(path, csv_bytes(entries));
}
