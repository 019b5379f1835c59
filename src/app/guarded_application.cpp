/*
 * Catches store and encoding errors thrown while Qt delivers an event and turns them into an error
 * box, so they do not leave the event loop; other exceptions pass through.
 */
#include "app/guarded_application.h"

#include "core/language.h"
#include "store/store_error.h"
#include "ui/prompter.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const StoreError& error) {
        if (prompter_)
            prompter_->error(activeWindow(), store_error_text(error));
    } catch (const EncodingError&) {
        if (prompter_)
            prompter_->error(activeWindow(), T(QStringLiteral("Deze tekst kan niet worden bewaard."),
                                               QStringLiteral("This text cannot be stored.")));
    }
    // The event counts as not handled; without a prompter the error ends here with no box.
    return false;
}

QString store_error_text(const StoreError& error) {
    return T(QStringLiteral("De gegevens konden niet worden gelezen of bewaard.\n%1"),
             QStringLiteral("The data could not be read or stored.\n%1"))
        .arg(error.message());
}
