#pragma once

#include "store/rows.h"

#include <QDialog>
#include <optional>
#include <vector>

class HoursApp;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// The dialog in which the user registers a block of working time or changes one. It checks date, times
// and the required fields, finds or creates the client by the typed name, writes the entry and runs the
// refresh cycle. It reads the clients and categories once, when it opens.
class EntryDialog : public QDialog {
    Q_OBJECT

public:
    // Builds and shows the dialog (window-modal) and returns at once; it deletes itself when it closes.
    EntryDialog(HoursApp& app, std::optional<EntryRow> entry);

    // The Save button's action. False when a check failed (the error line says why).
    bool save();

    QString error_text() const;

protected:
    // Escape closes the dialog only when nothing was typed, or after the user agreed to discard it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The fields as they are now, to tell whether the user typed anything since the dialog opened.
    QStringList field_texts() const;

    QLabel* caption(QWidget* parent, QGridLayout* grid, const QString& text, int row);
    QLineEdit* small_field(QWidget* parent, QGridLayout* row, const QString& text, int column);
    void show_error(const QString& text);

    HoursApp& app_;
    std::optional<EntryRow> entry_;
    std::vector<ClientRow> customers_;
    std::vector<CategoryRow> projects_;
    QComboBox* customer_ = nullptr;
    QLineEdit* description_ = nullptr;
    QComboBox* project_ = nullptr;
    QLineEdit* date_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QCheckBox* billable_ = nullptr;
    QLabel* error_ = nullptr;
    QStringList opened_with_;
};
