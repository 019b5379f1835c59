#include "app/startup.h"
#include "core/clock.h"
#include "store/paths.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QString failure = open_store_once(system_clock());
    QTextStream out(failure.isEmpty() ? stdout : stderr);
    if (!failure.isEmpty()) {
        out << failure << Qt::endl;
        return 1;
    }
    out << "Tavimosto: store ready at " << db_path() << Qt::endl;
    return 0;
}
