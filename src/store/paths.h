#pragma once

#include <QString>

// The data folder: LOCALAPPDATA when that variable is set (even when empty), else the home folder, with
// "VedoRask" appended.
QString app_dir();
// The database file "vedo_rask.db" in the data folder.
QString db_path();
