#pragma once

#include <QString>

class Clock;

// Opens (or creates and upgrades) the store in the data folder and closes it again. Gives an empty text on
// success, else what went wrong. The main window takes over this job once it exists.
QString open_store_once(const Clock& clock);
