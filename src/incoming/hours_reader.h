#pragma once

#include "store/store_write.h"

#include "store/import_batches.h"
#include "store/rows.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <vector>

class Database;
class HoursModel;

// Reading of the hours that the companion app sends: the hours message (text with the data marker and the
// base64url-encoded payload), the hours document (a file holding the payload as JSON) and the payload itself,
// whose entries become IncomingEntry values by the rules of incoming/incoming_entry.h and go to the store one
// by one through Database::import_mobile_entry. Both envelopes end in the same check of the payload.

// The data marker in front of the encoded payload of an hours message.
inline constexpr QLatin1StringView HOURS_DATA_MARKER("VEDO_RASK_DATA:");
// The worker name of a payload that names none.
inline constexpr QLatin1StringView DEFAULT_EMPLOYEE("Personeel");
// The category of an entry that names none.
inline constexpr QLatin1StringView DEFAULT_CATEGORY("Andere");
// Entries after this many elements of "entries" are not read.
inline constexpr qsizetype MAX_ENTRIES_READ = 100;
// The largest hours document that is read. Of a document only the first MAX_ENTRIES_READ entries count, a
// complete entry takes a few hundred bytes, and a customer table a few hundred per client: real documents stay
// well below a megabyte. 64 MiB leaves room for documents with many thousands of unread entries while the
// memory that reading one takes stays a few hundred megabytes; anything larger is treated as damaged.
inline constexpr qint64 MAX_HOURS_DOCUMENT_BYTES = qint64(64) * 1024 * 1024;

// Why reading an hours message or document ended as a whole.
enum class HoursFailure {
    NotAMessage,     // the text holds no data marker
    DamagedMessage,  // no payload after the marker, or its encoding, UTF-8, JSON or format is broken; also a
                     // text of the payload that the store cannot keep (an unpaired surrogate)
    DamagedDocument, // the file name lacks the extension, or the file cannot be read, is not UTF-8 or not JSON
};

// The text that reports a failure to the user (Dutch only).
QString failure_message(HoursFailure failure);

// An hours message read up to its payload: either a failure or a payload whose "version" is 1 or 2 and whose
// "entries" is an array.
struct HoursPayload {
    std::optional<HoursFailure> failure;
    QJsonObject payload;
};

// Reads an hours message up to its checked payload. Stores nothing.
HoursPayload read_hours_message(const QString& text);

// What an import did.
struct HoursImport {
    std::optional<HoursFailure> failure;
    // The incoming entries that the store took as new entries, in payload order. Their texts (device entry id,
    // worker, date, times, client name and VAT number, task, category) are as received after the defaults;
    // the company, role and number are absent, as the payload has none. After a failure while storing, the
    // entries stored before it: they stay in the store, but the import as a whole failed.
    std::vector<IncomingEntry> stored;
    // Entries among those read that were not stored for a reason other than having been imported before:
    // not an object or missing a required value (an id of blanks included), a date or time in a form the
    // store does not keep, or a client name or VAT number that belongs to another client.
    int skipped_incomplete = 0;
    int skipped_date_or_time = 0;
    int skipped_client = 0;
};

// The line that tells how many entries were skipped and why, or an empty text when none were skipped for a
// reason other than having been imported before (Dutch only).
QString skipped_entries_text(const HoursImport& result);

// Hands every complete entry among the first MAX_ENTRIES_READ of the payload to the store, each committed on
// its own. An entry whose client the store refuses (its name or VAT number belongs to another client) is
// skipped like an incomplete one. A text that cannot be stored ends the import as a damaged message. Other
// database errors (StoreError) pass to the caller; the entries stored before stay stored. The entries stored
// are kept as one import batch of `source`, which can be undone.
STORE_WRITE HoursImport import_hours_payload(Database& db, const QJsonObject& payload,
                                             ImportSource source = ImportSource::message);
// The same through the model, which then tells the views.
HoursImport import_hours_payload(HoursModel& model, const QJsonObject& payload,
                                 ImportSource source = ImportSource::message);

// read_hours_message, then import_hours_payload.
STORE_WRITE HoursImport import_hours_message(Database& db, const QString& text);

// True when the last extension of the file name is ".tavimosto" or ".vedorask", in any letter case. A name
// that is nothing but the extension has none.
bool is_hours_document_name(const QString& path);

// An hours document turned into an hours message: either a failure (always DamagedDocument) or the message.
struct HoursDocument {
    std::optional<HoursFailure> failure;
    QString message;
};

// Reads the document at `path` and writes its JSON value back as an hours message, which reads the same as
// the file's value would. The program itself reads documents straight to their payload (below); this
// message is the plain form against which that reading is checked. Only a regular file (or a link to one) of at most
// MAX_HOURS_DOCUMENT_BYTES is read: a pipe, a device, a folder or a larger file is a damaged document. Stores nothing.
HoursDocument read_hours_document(const QString& path);

// Reads the document at `path` straight to its checked payload: the outcome that read_hours_message gives for
// the message of read_hours_document, without building that message (a damaged document, a damaged message
// for JSON that is no hours payload, or the payload). Stores nothing.
HoursPayload read_hours_document_payload(const QString& path);

// read_hours_document_payload, then import_hours_payload: what the program does with a document it is given.
STORE_WRITE HoursImport import_hours_document(Database& db, const QString& path);
HoursImport import_hours_document(HoursModel& model, const QString& path);
