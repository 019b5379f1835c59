// libFuzzer target for the reading of typed times (normalize_time) and the duration between two stored or
// received times (minutes_between), which every view computes from texts an import may have brought in.
//
// The input is UTF-8 text; a NUL byte splits it into a start and an end. Besides not crashing: the only
// failure is InvalidValue; a read time is HH:MM within the day and reads back as itself; two read times are
// apart by the minutes their texts say; a duration is never negative.
#include "core/invalid_value.h"
#include "core/times.h"
#include "fuzz_check.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

std::optional<QString> read_time(const QString& text) {
    try {
        return normalize_time(text);
    } catch (const InvalidValue&) {
        return std::nullopt;
    }
}

void check_time(const QString& time) {
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([01][0-9]|2[0-3]):[0-5][0-9]")));
    expect(form.match(time).hasMatch(), "a read time is HH:MM within the day");
    expect(read_time(time) == time, "a read time reads back as itself");
    expect(read_time(QStringLiteral(" ") + time + QStringLiteral(" uur")) == time,
           "\" uur\" and blanks change nothing");
}

int minutes_of_day(const QString& time) {
    return time.left(2).toInt() * 60 + time.mid(3, 2).toInt();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* bytes = reinterpret_cast<const char*>(data);
    const auto* nul = static_cast<const char*>(std::memchr(bytes, 0, size));
    const std::size_t split = nul != nullptr ? static_cast<std::size_t>(nul - bytes) : size;
    const QString start = QString::fromUtf8(bytes, static_cast<qsizetype>(split));
    const QString end =
        nul != nullptr ? QString::fromUtf8(nul + 1, static_cast<qsizetype>(size - split - 1)) : QString();

    const std::optional<QString> start_time = read_time(start);
    const std::optional<QString> end_time = read_time(end);
    if (start_time)
        check_time(*start_time);
    if (end_time)
        check_time(*end_time);
    if (start_time && end_time) {
        const int expected = minutes_of_day(*end_time) - minutes_of_day(*start_time);
        expect(minutes_between(*start_time, *end_time) == (expected > 0 ? expected : 0),
               "the duration of two read times is the difference of their minutes, or 0");
    }

    // Received texts go to minutes_between unread: it may refuse them, but only with InvalidValue.
    try {
        expect(minutes_between(start, end) >= 0, "a duration is never negative");
    } catch (const InvalidValue&) {
    }
    expect(safe_minutes_between(start, end) >= 0, "a safe duration is never negative");
    return 0;
}
