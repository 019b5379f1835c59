/*
 * Opens the store once and hands back a StoreError's text instead of letting it through.
 */
#include "app/startup.h"

#include "store/database.h"
#include "store/paths.h"

QString open_store_once(const Clock& clock) {
    try {
        Database database(db_path(), clock);
        database.close();
        return QString();
    } catch (const StoreError& error) {
        return error.message();
    }
}
