#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

class QTableView;

// The rows of a report table as the texts of their cells: the figures are worked out before, so the model
// only shows them. Figures stand right-aligned; a row may carry a colour swatch in its first cell (a
// category), a cell may carry a note (shown in red, the note its tooltip) and the last row may be a total line in
// bold.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Row {
        QStringList cells;
        QColor swatch; // invalid: none
    };

    explicit ReportTableModel(QStringList headings, QObject* parent = nullptr);

    // The rows anew; the notes of the rows before are gone.
    void set_rows(std::vector<Row> rows, bool last_is_total);
    const std::vector<Row>& rows() const { return rows_; }
    // A note on a cell of the rows shown: something its figure leaves out.
    void set_note(int row, int column, const QString& note);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList headings_;
    std::vector<Row> rows_;
    std::map<std::pair<int, int>, QString> notes_; // by row and column
    bool last_is_total_ = false;
};

// A read-only table over `model` in the common look, its first column taking the width the others leave.
QTableView* report_table(QWidget* parent, ReportTableModel* model, const QString& name);
