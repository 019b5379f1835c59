#include "incoming/hours_reader.h"

#include "model/hours_model.h"

#include "incoming/incoming_entry.h"
#include "incoming/json_text.h"
#include "incoming/lenient_base64.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QStringList>
#include <algorithm>

namespace {

HoursPayload payload_failure(HoursFailure failure) {
    return HoursPayload{failure, QJsonObject()};
}

HoursDocument document_failure() {
    return HoursDocument{HoursFailure::DamagedDocument, QString()};
}

bool is_known_version(const QJsonValue& version) {
    if (version.isBool())
        return version.toBool(); // true equals 1
    if (!version.isDouble())
        return false;
    const double number = version.toDouble();
    return number == 1.0 || number == 2.0;
}

// The customer objects under the text form of their "id"; a later object replaces an earlier one.
QHash<QString, QJsonObject> customer_table(const QJsonObject& payload) {
    QHash<QString, QJsonObject> table;
    // A "customers" value that is not a list names no customers.
    for (const QJsonValue element : payload.value(QLatin1String("customers")).toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject customer = element.toObject();
        if (const auto key = present_text(customer.value(QLatin1String("id"))))
            table.insert(*key, customer);
    }
    return table;
}

QString worker_name(const QJsonObject& payload) {
    const QString name = text_form(payload.value(QLatin1String("employeeName"))).value_or(QString()).trimmed();
    return name.isEmpty() ? QString(DEFAULT_EMPLOYEE) : name;
}

// The incoming entry of one entry object, or nothing when one of the required values is not present.
std::optional<IncomingEntry> entry_record(const QJsonObject& entry, const QHash<QString, QJsonObject>& customers,
                                          const QString& worker) {
    std::optional<QJsonObject> referred;
    if (const auto key = text_form(entry.value(QLatin1String("customerId")))) {
        const auto found = customers.constFind(*key);
        if (found != customers.constEnd())
            referred = *found;
    }
    // The entry's own key counts whenever it exists, even when empty; the referred object's only without it.
    auto own_or_referred = [&entry, &referred](const char* own, const char* referred_key) {
        if (entry.contains(QLatin1String(own)))
            return entry.value(QLatin1String(own));
        if (referred)
            return referred->value(QLatin1String(referred_key));
        return QJsonValue(QString());
    };

    IncomingEntry record;
    record.device_entry_id = present_text(entry.value(QLatin1String("id")));
    record.work_date = present_text(entry.value(QLatin1String("date")));
    record.start_time = present_text(entry.value(QLatin1String("start")));
    record.end_time = present_text(entry.value(QLatin1String("end")));
    record.customer_name = present_text(own_or_referred("customer", "name"));
    record.task_description = present_text(entry.value(QLatin1String("task")));
    if (!record.device_entry_id || !record.work_date || !record.start_time || !record.end_time ||
        !record.customer_name || !record.task_description)
        return std::nullopt;

    record.employee_name = worker;
    record.customer_vat_number = text_form(own_or_referred("customerVat", "vat")).value_or(QString());
    record.category = entry.contains(QLatin1String("category"))
                          ? text_form(entry.value(QLatin1String("category"))).value_or(QString())
                          : QString(DEFAULT_CATEGORY);
    const auto billable = entry.constFind(QLatin1String("billable"));
    record.billable = billable == entry.constEnd() ? 1 : billable_flag(*billable);
    return record;
}

// A JSON value that is an object with a known "version" and an "entries" list is a payload; any other value
// is a damaged message.
HoursPayload checked_payload(const QJsonValue& value) {
    if (!value.isObject())
        return payload_failure(HoursFailure::DamagedMessage);
    const QJsonObject payload = value.toObject();
    if (!is_known_version(payload.value(QLatin1String("version"))) ||
        !payload.value(QLatin1String("entries")).isArray())
        return payload_failure(HoursFailure::DamagedMessage);
    return HoursPayload{std::nullopt, payload};
}

// The bytes of the regular file at `path`, or nothing when it is no regular file, cannot be read or holds
// more than MAX_HOURS_DOCUMENT_BYTES. A pipe or a device is never opened: opening a pipe waits for a writer
// and a device such as /dev/zero never ends.
std::optional<QByteArray> read_document_bytes(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MAX_HOURS_DOCUMENT_BYTES)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    // The file may grow after it was looked at, so the reading itself stops one byte past the limit. One
    // byte more than the expected size lets the usual read see the end without growing the buffer.
    QByteArray content(qsizetype(info.size()) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == content.size()) {
            if (filled > MAX_HOURS_DOCUMENT_BYTES)
                return std::nullopt;
            content.resize(qsizetype(std::min<qint64>(qint64(filled) * 2, MAX_HOURS_DOCUMENT_BYTES + 1)));
        }
        const qint64 read = file.read(content.data() + filled, content.size() - filled);
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        filled += qsizetype(read);
    }
    content.truncate(filled);
    return content;
}

// The JSON value of the hours document at `path`, or nothing when it is a damaged document.
std::optional<QJsonValue> read_document_value(const QString& path) {
    if (!is_hours_document_name(path))
        return std::nullopt;
    const std::optional<QByteArray> content = read_document_bytes(path);
    if (!content || !is_utf8(*content))
        return std::nullopt;
    return parse_strict_json(*content);
}

} // namespace

QString failure_message(HoursFailure failure) {
    switch (failure) {
    case HoursFailure::NotAMessage:
        return QStringLiteral("Dit is geen geldig Tavimosto-bericht.");
    case HoursFailure::DamagedMessage:
        return QStringLiteral("Het WhatsApp-bericht is beschadigd of onvolledig.");
    case HoursFailure::DamagedDocument:
        return QStringLiteral("Dit Tavimosto-document is beschadigd of ongeldig.");
    }
    return QString();
}

HoursPayload read_hours_message(const QString& text) {
    const qsizetype marker = text.lastIndexOf(HOURS_DATA_MARKER);
    if (marker < 0)
        return payload_failure(HoursFailure::NotAMessage);

    // The encoded payload is the next word: it may stand on the next line, and ends at any Unicode white space.
    qsizetype begin = marker + HOURS_DATA_MARKER.size();
    while (begin < text.size() && text.at(begin).isSpace())
        ++begin;
    qsizetype end = begin;
    while (end < text.size() && !text.at(end).isSpace())
        ++end;
    QString word = text.mid(begin, end - begin);
    if (word.isEmpty())
        return payload_failure(HoursFailure::DamagedMessage);
    if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() > 0x7F; }))
        return payload_failure(HoursFailure::DamagedMessage);

    // Every character counts towards the length here, also those that decoding skips.
    while (word.size() % 4 != 0)
        word += u'=';
    const std::optional<QByteArray> bytes = decode_lenient_base64(word);
    if (!bytes || !is_utf8(*bytes))
        return payload_failure(HoursFailure::DamagedMessage);
    const std::optional<QJsonValue> value = parse_strict_json(*bytes);
    if (!value)
        return payload_failure(HoursFailure::DamagedMessage);

    return checked_payload(*value);
}

HoursImport import_hours_payload(Database& db, const QJsonObject& payload, ImportSource source) {
    const QString worker = worker_name(payload);
    const QHash<QString, QJsonObject> customers = customer_table(payload);
    const QJsonArray entries = payload.value(QLatin1String("entries")).toArray();

    HoursImport result;
    // The whole message is stored in one transaction, so it costs one disk sync. Whatever ends it early,
    // the entries stored before that point are committed, as they would be one by one.
    sql::Transaction batch = db.write_batch();
    ImportBatch record_of_import(db, source, worker);
    const qsizetype count = std::min(entries.size(), MAX_ENTRIES_READ);
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonValue element = entries.at(i);
        const std::optional<IncomingEntry> record =
            element.isObject() ? entry_record(element.toObject(), customers, worker) : std::nullopt;
        if (!record) {
            ++result.skipped_incomplete;
            continue;
        }
        Database::MobileEntryOutcome outcome = Database::MobileEntryOutcome::ImportedBefore;
        try {
            outcome = db.import_mobile_entry_outcome(*record);
        } catch (const EncodingError&) {
            record_of_import.finish();
            batch.commit();
            result.failure = HoursFailure::DamagedMessage;
            return result;
        } catch (const StoreError& error) {
            // The store wrote nothing of this entry; the other entries need not suffer for its client.
            if (!error.is_unique_violation()) {
                try {
                    record_of_import.finish();
                    batch.commit();
                } catch (const StoreError&) {
                    // The store is failing as a whole; the first error is the one to report.
                }
                throw;
            }
            ++result.skipped_client;
            continue;
        }
        switch (outcome) {
        case Database::MobileEntryOutcome::Added:
            record_of_import.add_entry(record->device_entry_id.value_or(QString()));
            result.stored.push_back(*record);
            break;
        case Database::MobileEntryOutcome::NoId:
            ++result.skipped_incomplete;
            break;
        case Database::MobileEntryOutcome::UnkeptDateOrTime:
            ++result.skipped_date_or_time;
            break;
        case Database::MobileEntryOutcome::ImportedBefore:
            break;
        }
    }
    record_of_import.finish();
    batch.commit();
    return result;
}

QString skipped_entries_text(const HoursImport& result) {
    const int total = result.skipped_incomplete + result.skipped_date_or_time + result.skipped_client;
    if (total == 0)
        return QString();
    QStringList reasons;
    if (result.skipped_incomplete > 0)
        reasons << QStringLiteral("%1 onvolledig").arg(result.skipped_incomplete);
    if (result.skipped_date_or_time > 0)
        reasons << QStringLiteral("%1 met een ongeldige datum of tijd").arg(result.skipped_date_or_time);
    if (result.skipped_client > 0)
        reasons << QStringLiteral("%1 met een klantnaam of btw-nummer van een andere klant").arg(result.skipped_client);
    return QStringLiteral("%1 registratie(s) overgeslagen: %2.").arg(total).arg(reasons.join(QStringLiteral(", ")));
}

HoursImport import_hours_message(Database& db, const QString& text) {
    const HoursPayload read = read_hours_message(text);
    if (read.failure)
        return HoursImport{read.failure, {}};
    return import_hours_payload(db, read.payload, ImportSource::message);
}

bool is_hours_document_name(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QString extension = name.mid(dot).toLower();
    return extension == QLatin1String(".tavimosto") || extension == QLatin1String(".vedorask");
}

HoursDocument read_hours_document(const QString& path) {
    const std::optional<QJsonValue> value = read_document_value(path);
    if (!value)
        return document_failure();

    // Any JSON value passes here; whether it is an hours payload is for the message reading to say.
    const QByteArray encoded =
        write_json(*value).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return HoursDocument{std::nullopt, HOURS_DATA_MARKER + QString::fromLatin1(encoded)};
}

HoursPayload read_hours_document_payload(const QString& path) {
    // The file's bytes are gone once the value is built, and no message text is made: the value is the one
    // that the written-back message would give.
    const std::optional<QJsonValue> value = read_document_value(path);
    if (!value)
        return payload_failure(HoursFailure::DamagedDocument);
    return checked_payload(*value);
}

HoursImport import_hours_document(Database& db, const QString& path) {
    const HoursPayload read = read_hours_document_payload(path);
    if (read.failure)
        return HoursImport{read.failure, {}};
    return import_hours_payload(db, read.payload, ImportSource::document);
}

HoursImport import_hours_payload(HoursModel& model, const QJsonObject& payload, ImportSource source) {
    // An import may add clients and categories besides entries.
    return model.write(HoursModel::Entries | HoursModel::Clients | HoursModel::Categories,
                       [&](Database& db) { return import_hours_payload(db, payload, source); });
}

HoursImport import_hours_document(HoursModel& model, const QString& path) {
    return model.write(HoursModel::Entries | HoursModel::Clients | HoursModel::Categories,
                       [&](Database& db) { return import_hours_document(db, path); });
}
