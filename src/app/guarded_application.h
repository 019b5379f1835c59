#pragma once

#include <QApplication>

class Prompter;
class StoreError;

// The text of the box that reports a store error.
QString store_error_text(const StoreError& error);

// The application object of the program. A store error that escapes an event handler (a file locked by
// another program for longer than the busy time-out, a full disk) ends in an error box instead of ending
// the program; the store itself has committed or rolled back by then.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    void set_prompter(Prompter* prompter) { prompter_ = prompter; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Prompter* prompter_ = nullptr;
};
