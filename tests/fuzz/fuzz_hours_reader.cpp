// libFuzzer target for the hours reader: the message envelope (marker, word, lenient base64, UTF-8, strict
// JSON, format check), the document reading from a file, and the JSON writer that turns a document into a
// message. Nothing is stored.
//
// The first byte picks what the rest of the input is:
//   0: the full text of an hours message;
//   1: the content of an hours document, read from a file with one of a few names;
//   2: the encoded word alone, read behind the data marker.
// Besides not crashing, the reader must keep its own promises, checked below: a read payload is an object
// with a known version and a list of entries; what the JSON writer writes reads back as the same value; and a
// document whose JSON value is an hours payload reads as exactly that payload.
#include "incoming/hours_reader.h"
#include "incoming/json_text.h"
#include "incoming/lenient_base64.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken_promise(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void expect(bool condition, const char* what) {
    if (!condition)
        broken_promise(what);
}

void check_read(const HoursPayload& read) {
    if (read.failure) {
        expect(read.payload.isEmpty(), "a failed read carries no payload");
        return;
    }
    const QJsonValue version = read.payload.value(QLatin1String("version"));
    expect(version.isDouble() || version.isBool(), "the version is a number or true");
    expect(read.payload.value(QLatin1String("entries")).isArray(), "the entries are a list");
}

bool is_known_payload(const QJsonValue& value) {
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    const QJsonValue version = object.value(QLatin1String("version"));
    const bool known = version.isBool()
                           ? version.toBool()
                           : version.isDouble() && (version.toDouble() == 1.0 || version.toDouble() == 2.0);
    return known && object.value(QLatin1String("entries")).isArray();
}

const QString& document_folder() {
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

void fuzz_message(const QByteArray& bytes) {
    check_read(read_hours_message(QString::fromUtf8(bytes)));
}

void fuzz_word(const QByteArray& bytes) {
    // Latin-1 keeps every byte as one character, so characters beyond ASCII reach the word too.
    const QString word = QString::fromLatin1(bytes);
    check_read(read_hours_message(HOURS_DATA_MARKER + word));
    const std::optional<QByteArray> decoded = decode_lenient_base64(word);
    if (decoded && !bytes.isEmpty())
        expect(decoded->size() <= bytes.size(), "decoding never grows the text");
}

void fuzz_document(const QByteArray& bytes, std::uint8_t name_choice) {
    static const char* const names[] = {"uren.tavimosto", "UREN.VedoRask", ".tavimosto", "uren.tavimosto.txt"};
    const char* name = names[name_choice % 4];
    const QString path = QDir(document_folder()).filePath(QString::fromLatin1(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            broken_promise("the fuzz document could not be written");
    }

    const std::optional<QJsonValue> value = parse_strict_json(bytes);
    if (value) {
        const std::optional<QJsonValue> again = parse_strict_json(write_json(*value));
        expect(again.has_value(), "written JSON reads back");
        expect(*again == *value, "written JSON reads back as the same value");
    }

    const HoursDocument document = read_hours_document(path);
    const HoursPayload direct = read_hours_document_payload(path);
    if (document.failure) {
        expect(*document.failure == HoursFailure::DamagedDocument, "a document fails as a damaged document");
        expect(direct.failure == HoursFailure::DamagedDocument, "read straight, a damaged document fails alike");
        expect(!value || !is_utf8(bytes) || !is_hours_document_name(path),
               "a readable document with a sound name is not refused");
        return;
    }
    expect(value.has_value() && is_utf8(bytes), "only strict JSON in UTF-8 passes as a document");
    expect(document.message.startsWith(HOURS_DATA_MARKER), "the built message starts with the marker");
    const HoursPayload read = read_hours_message(document.message);
    check_read(read);
    expect(direct.failure == read.failure && direct.payload == read.payload,
           "a document read straight to its payload reads as its written-back message");
    expect(read.failure != HoursFailure::NotAMessage, "the built message has its marker");
    if (is_known_payload(*value)) {
        expect(!read.failure, "a document holding a payload reads");
        expect(QJsonValue(read.payload) == *value, "the document reads as its own JSON value");
    } else {
        expect(read.failure == HoursFailure::DamagedMessage, "a document without a payload is a damaged message");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        fuzz_message(rest);
        break;
    case 1:
        fuzz_document(rest, static_cast<std::uint8_t>(data[0] / 3));
        break;
    default:
        fuzz_word(rest);
        break;
    }
    return 0;
}
