#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QFileDevice;

// Why writing `file` failed, for the user. Qt gives no reason for a write cut short ("Unknown error"), so
// this looks at the system's own: a full disk says so in the program's language, any other fault in the
// system's words. Call it right after the failing write or commit, before anything else touches the
// system's error number. `bytes_left` is what was still to be written.
QString write_failure_text(const QFileDevice& file, qint64 bytes_left);

// Writes `bytes` as the file at `path` in one go: an existing file is replaced only once the new one is
// complete, and a write cut short (a full disk) is a failure, never a shorter file. The reason when it
// could not be written.
std::optional<QString> write_whole_file(const QString& path, const QByteArray& bytes);

// A reason shown on a line of its own: its first letter upper case and a full stop at its end.
QString reason_line(const QString& reason);
