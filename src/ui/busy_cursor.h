#pragma once

#include <QApplication>

// The wait cursor over the whole program while a call blocks the window (a request to an online service, a
// restore); the cursor as it was once the scope ends, also when the call throws.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
