#include "invoicing/csv_export.h"

#include "core/times.h"

#include <QSaveFile>
#include <QStringList>

namespace {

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
        append_row(out, {entry.work_date, entry.start_time, entry.end_time,
                         QString::number(safe_minutes_between(entry.start_time, entry.end_time)), entry.customer_name(),
                         entry.customer_vat_number(), entry.project_name(), entry.description,
                         entry.billable != 0 ? QStringLiteral("Ja") : QStringLiteral("Nee"),
                         QString::number(entry.customer_hourly_rate_cents())});
    }
    return out;
}

std::optional<QString> write_csv(const QString& path, const std::vector<EntryRow>& entries) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = csv_bytes(entries);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
