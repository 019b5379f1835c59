#pragma once

#include <QString>

inline const QString APP_NAME = QStringLiteral("Tavimosto");
// The window icon lies in the folder "assets" beside the program.
QString icon_path();
