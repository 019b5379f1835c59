#pragma once

class Clock;
class Database;
class HoursModel;
class Prompter;

// What a view or dialog works with: the model (what it shows and every write it makes), the store to read
// what the model does not hold, the clock and the seam for boxes and file dialogs. Views are handed this rather
// than the main window.
struct ViewContext {
    HoursModel& model;
    Database& db;
    const Clock& clock;
    Prompter& prompter;
};
