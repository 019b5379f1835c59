/*
 * Builds the paths of the data folder and its database file from the environment, without creating
 * either of them.
 */
#include "store/paths.h"

#include <QDir>

QString app_dir() {
    const QString base =
        qEnvironmentVariableIsSet("LOCALAPPDATA") ? qEnvironmentVariable("LOCALAPPDATA") : QDir::homePath();
    if (base.isEmpty())
        return QStringLiteral("VedoRask");
    return QDir(base).filePath(QStringLiteral("VedoRask"));
}

QString db_path() {
    return QDir(app_dir()).filePath(QStringLiteral("vedo_rask.db"));
}
