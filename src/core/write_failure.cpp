/*
 * Writes files through QSaveFile and puts a failure into words for the user. write_whole_file
 * clears errno before each step that may fail, and write_failure_text reads it straight
 * afterwards, so the two depend on that order.
 */
#include "core/write_failure.h"

#include "core/language.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

QString write_failure_text(const QFileDevice& file, qint64 bytes_left) {
    // Copied first, because the translation and storage calls below may change errno.
    const int error_number = errno;
    const QString full = T(QStringLiteral("de schijf is vol"), QStringLiteral("the disk is full"));
    if (error_number == ENOSPC)
        return full;
#ifdef EDQUOT
    if (error_number == EDQUOT)
        return T(QStringLiteral("de schijfruimte voor deze gebruiker is op"),
                 QStringLiteral("this user's disk quota is used up"));
#endif
    // Reached when errno names no full disk or quota: the free space is compared with what was
    // left to write. The minimum of 1 lets a disk with 0 bytes free count as full even when
    // bytes_left is 0, as after a failed commit.
    const QStorageInfo storage(QFileInfo(file.fileName()).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 &&
        storage.bytesAvailable() < std::max<qint64>(bytes_left, 1))
        return full;
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return error_number != 0 ? QString::fromLocal8Bit(std::strerror(error_number))
                             : T(QStringLiteral("het bestand werd niet helemaal geschreven"),
                                 QStringLiteral("the file was not written completely"));
}

std::optional<QString> write_whole_file(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    errno = 0;
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        // A failed write returns -1, which counts here as nothing written.
        const QString reason = write_failure_text(file, bytes.size() - std::max<qint64>(written, 0));
        file.cancelWriting();
        return reason;
    }
    // Drops whatever the successful write left in errno, so that a failed commit is not blamed on
    // it.
    errno = 0;
    if (!file.commit())
        return write_failure_text(file, 0);
    return std::nullopt;
}

QString reason_line(const QString& reason) {
    QString line = reason.trimmed();
    // Empty text stays empty instead of becoming a lone full stop.
    if (line.isEmpty())
        return line;
    line[0] = line[0].toUpper();
    if (!line.endsWith(u'.') && !line.endsWith(u'!') && !line.endsWith(u'?'))
        line += u'.';
    return line;
}
