#include "app/dialog_prompter.h"
#include "app/guarded_application.h"
#include "app/hours_app.h"
#include "core/clock.h"
#include "incoming/command_line_import.h"
#include "incoming/incoming_view.h"
#include "store/paths.h"
#include "store/store_error.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char* argv[]) {
    GuardedApplication application(argc, argv);
    application.setApplicationName(APP_NAME);
    DialogPrompter prompter;
    application.set_prompter(&prompter);
    const QString path = db_path();

    std::unique_ptr<HoursApp> window;
    try {
        window = std::make_unique<HoursApp>(path, system_clock(), prompter);
    } catch (const StoreError& error) {
        // The program cannot work without its store; the file is left as it is.
        prompter.error(nullptr, QStringLiteral("De gegevens konden niet worden geopend.\n\nBestand: %1\nReden: %2")
                                    .arg(QDir::toNativeSeparators(path), error.message()));
        return 1;
    }
    window->show();
    // The first argument, when given, is an hours document (opened from the file manager); the rest is ignored.
    arm_command_line_import(*window->incoming_view(), QCoreApplication::arguments().mid(1));

    // For a look at the window on a machine without a screen: save a picture of it and stop.
    const QString screenshot = qEnvironmentVariable("TAVIMOSTO_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(1500, window.get(), [&window, screenshot] {
            window->grab().save(screenshot, "PNG");
            window->close();
        });
    }
    return application.exec();
}
