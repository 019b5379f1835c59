#include "incoming/command_line_import.h"

#include "incoming/incoming_view.h"
#include "incoming/paste_dialog.h"

#include <QTimer>

void arm_command_line_import(IncomingView& view, const QStringList& arguments) {
    if (arguments.isEmpty())
        return;
    const QString path = arguments.constFirst();
    // The view is the timer's context: a window closed within the delay imports nothing.
    QTimer::singleShot(COMMAND_LINE_IMPORT_DELAY_MS, &view, [&view, path] { view.import_document_path(path); });
}
