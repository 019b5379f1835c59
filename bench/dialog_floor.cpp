// The floor of a dialog: what Qt itself takes to show a new dialog window over a main window of ours, timed from
// outside by bench/real_window.sh like the program's own dialogs. A window of 1180x760 at 0,0 holds a plain
// table; Return opens a dialog of the entry dialog's size (560x620) with one label, Escape closes it; Delete
// asks a question in a message box with "Ja" and "Nee", Return answers it.
// Build: c++ -O2 -fPIC -o dialog_floor dialog_floor.cpp $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

class FloorWindow : public QTableWidget {
public:
    FloorWindow() : QTableWidget(40, 8) {
        for (int row = 0; row < rowCount(); ++row) {
            for (int column = 0; column < columnCount(); ++column)
                setItem(row, column, new QTableWidgetItem(QStringLiteral("cel %1.%2").arg(row).arg(column)));
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return) {
            QDialog dialog(this);
            dialog.setFixedSize(560, 620);
            auto* column = new QVBoxLayout(&dialog);
            column->addWidget(new QLabel(QStringLiteral("Registratie"), &dialog));
            dialog.exec();
            return;
        }
        if (event->key() == Qt::Key_Delete) {
            QMessageBox box(this);
            box.setWindowTitle(QStringLiteral("Registratie verwijderen"));
            box.setText(QStringLiteral("Wil je deze registratie verwijderen?"));
            box.setIcon(QMessageBox::Question);
            QPushButton* yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
            box.addButton(QStringLiteral("Nee"), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            box.exec();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWindow window;
    window.setGeometry(0, 0, 1180, 760);
    window.show();
    return app.exec();
}
