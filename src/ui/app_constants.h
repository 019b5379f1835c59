/*
 * Holds the name that questions to the user carry as title.
 */
#pragma once

#include <QString>

inline const QString APP_NAME = QStringLiteral("Tavimosto");
