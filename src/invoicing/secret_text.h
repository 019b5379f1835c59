#pragma once

#include "invoicing/secret_protection.h"

#include <QString>

// The QString forms of protect_secret and unprotect_secret, for the rest of the program. Both throw
// SecretError; its what() is UTF-8 (secret_error_text gives it as a QString).
QString protect_secret(const QString& value);
QString unprotect_secret(const QString& protected_text);

QString secret_error_text(const SecretError& error);
