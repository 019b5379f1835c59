#pragma once

class Clock;
class Database;
class Prompter;

// What a view or dialog works with: the store, the clock and the seam for boxes and file dialogs. Views
// are handed this rather than the main window, and tell their owner about changes through signals.
struct ViewContext {
    Database& db;
    const Clock& clock;
    Prompter& prompter;
};
