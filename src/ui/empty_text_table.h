#pragma once

#include <QString>
#include <QTableView>

// A table that says why it is empty: while its model has no rows it shows a muted text below the headings
// ("Nog geen klanten", "Niets gevonden"), in the same place and style in every list of the program.
class EmptyTextTable : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

    void set_empty_text(const QString& text);
    // What the table shows now in place of rows: the empty text while it has none, else nothing.
    QString shown_empty_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString empty_text_;
};
