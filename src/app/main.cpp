#include "app/guarded_application.h"
#include "app/hours_app.h"
#include "core/clock.h"
#include "incoming/command_line_argument.h"
#include "incoming/command_line_import.h"
#include "incoming/incoming_view.h"
#include "store/paths.h"
#include "store/store_error.h"
#include "ui/dialog_prompter.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
    // One heap for every thread: a list read on its own thread otherwise keeps its rows in a heap of their own,
    // whose free room the window's thread never uses again. And large blocks (a search's found places) go back
    // to the system when freed: glibc would stop doing that after the first one, raising its threshold up to
    // 32 MB. Together about 11 MB less at the peak of a long session at a million entries.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // The first argument is the document path as given, also when it looks like one of Qt's own options: it
    // is taken before the application object exists, and Qt sees no arguments at all, so that it neither takes
    // "-reverse" or "-style fusion" out of the list nor acts on them.
    const std::optional<std::u16string> document = first_command_line_argument(argc, argv);
    int toolkit_argc = 1;
    static char fallback_name[] = "tavimosto";
    char* toolkit_argv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallback_name, nullptr};
    GuardedApplication application(toolkit_argc, toolkit_argv);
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
    if (document)
        arm_command_line_import(*window->incoming_view(), {QString::fromStdU16String(*document)});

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
