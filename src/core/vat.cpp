/*
 * Upper-cases first, then filters by whole code points, so a letter stored as a surrogate pair is
 * tested as one.
 */
#include "core/vat.h"

#include <QList>

QString normalize_vat(const QString& vat_number) {
    const QString upper = vat_number.toUpper();
    QString key;
    key.reserve(upper.size());
    for (const char32_t code_point : upper.toUcs4()) {
        if (QChar::isLetterOrNumber(code_point))
            key += QString::fromUcs4(&code_point, 1);
    }
    return key;
}
