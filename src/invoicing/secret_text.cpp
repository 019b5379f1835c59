#include "invoicing/secret_text.h"

QString protect_secret(const QString& value) {
    // A lone surrogate has no UTF-8 form; it would come back as another text than the one protected.
    if (!value.isValidUtf16())
        throw SecretError("De sleutel bevat een ongeldig teken en kan niet worden beveiligd.");
    return QString::fromLatin1(protect_secret(value.toStdString()));
}

QString unprotect_secret(const QString& protected_text) {
    return QString::fromStdString(unprotect_secret(protected_text.toStdString()));
}

QString secret_error_text(const SecretError& error) {
    return QString::fromUtf8(error.what());
}
