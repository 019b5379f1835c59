// The reports view on a real main window, used as a person does: the sidebar item, week and month with ◀ ▶
// and back to today, whose hours, the empty state, a client without rate, the refresh after a change, and
// the timesheet PDF through the save dialog with its errors.
#include "core/language.h"
#include "core/palette.h"
#include "reports/bar_chart.h"
#include "reports/report_table_model.h"
#include "reports/report_values.h"
#include "reports/reports_view.h"
#include "store/settings_keys.h"
#include "support/app_fixture.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {

void seed(Database& db) {
    const qint64 acme = db.add_customer(u"Acme"_s, u"BE0123456789"_s, QString(), 6000);
    const qint64 town = db.add_customer(u"Gemeente"_s);
    auto add = [&db](const char* date, const char* start, const char* end, const char* what,
                     std::optional<qint64> client, int billable = 1, qint64 category = 1) {
        db.add_entry(EntryValues{client, category, QLatin1String(date), QLatin1String(start), QLatin1String(end),
                                 QLatin1String(what), billable});
    };
    add("2024-06-03", "09:00", "12:00", "acme monday", acme);
    add("2024-06-04", "09:00", "10:30", "town", town, 1, 2);
    add("2024-06-05", "13:00", "14:00", "acme meeting", acme, 0);
    add("2024-06-05", "14:00", "16:00", "piet", acme);
    add("2024-05-28", "09:00", "11:00", "last week", acme);
    add("2024-04-10", "09:00", "10:00", "april", acme);
    db.set_setting(settings_keys::USER_NAME, u"Eva Peeters"_s);
    auto update = db.connection().prepare("UPDATE entries SET mobile_employee = 'Piet' WHERE description = 'piet'");
    update->run();
}

QStringList column(ReportTableModel* model, int index) {
    QStringList cells;
    for (const ReportTableModel::Row& row : model->rows())
        cells << row.cells.value(index);
    return cells;
}

QStringList row(ReportTableModel* model, int index) {
    return model->rows().at(static_cast<std::size_t>(index)).cells;
}

void click_row(QTableView* table, int index) {
    const QRect cell = table->visualRect(table->model()->index(index, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

struct ReportsFixture : AppFixture {
    ReportsView* view = nullptr;
    ReportsFixture() : AppFixture(seed) {
        app->show();
        QTest::mouseClick(app->nav_button(u"reports"_s), Qt::LeftButton);
        view = app->reports_view();
    }
    void press(const char* name) { QTest::mouseClick(find<QPushButton>(QLatin1String(name)), Qt::LeftButton); }
    QString period() const { return view->period_label()->text(); }
};

} // namespace

class TestReportsView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sidebar_item_after_the_entries() {
        ReportsFixture f;
        QCOMPARE(f.app->shown_view(), u"reports"_s);
        QCOMPARE(f.app->heading()->text(), u"Rapporten"_s);
        QCOMPARE(f.app->nav_button(u"reports"_s)->text(), u"▤   Rapporten"_s);
        // After the entries and their week.
        QCOMPARE(HoursApp::view_keys().indexOf(u"week"_s), HoursApp::view_keys().indexOf(u"entries"_s) + 1);
        QCOMPARE(HoursApp::view_keys().indexOf(u"reports"_s), HoursApp::view_keys().indexOf(u"week"_s) + 1);
    }

    void week_day_by_day_and_back_and_forth() {
        ReportsFixture f;
        QCOMPARE(f.period(), u"Week 23 · 3 – 9 juni 2024"_s);
        QCOMPARE(f.view->stat(u"week_total"_s)->text(), u"7u 30m"_s);
        QCOMPARE(f.view->stat(u"week_billable"_s)->text(), u"6u 30m"_s);
        QCOMPARE(f.view->stat(u"week_other"_s)->text(), u"1u 00m"_s);
        QCOMPARE(row(f.view->days_model(), 0), QStringList({"ma 3/6", "3u 00m", "3u 00m", "0u 00m"}));
        QCOMPARE(row(f.view->days_model(), 2), QStringList({"wo 5/6", "3u 00m", "2u 00m", "1u 00m"}));
        QCOMPARE(row(f.view->days_model(), 7), QStringList({"Totaal", "7u 30m", "6u 30m", "1u 00m"}));
        QCOMPARE(column(f.view->clients_model(), 0), QStringList({"Acme", "Gemeente"}));
        QCOMPARE(row(f.view->clients_model(), 0), QStringList({"Acme", "6u 00m", "5u 00m", "1u 00m"}));
        QCOMPARE(column(f.view->categories_model(), 0), QStringList({"Klantwerk", "Overleg & voorbereiding"}));
        QCOMPARE(f.view->categories_model()->rows()[0].swatch, QColor(u"#0f766e"_s));
        // The chart: seven days, stacked in the categories' colours, today's label marked.
        const std::vector<BarChart::Bar>& bars = f.view->week_chart()->bars();
        QCOMPARE(bars.size(), std::size_t(7));
        QCOMPARE(bars[1].parts.size(), std::size_t(1));
        QCOMPARE(bars[1].parts[0].color, QColor(u"#3b82f6"_s));
        QCOMPARE(bars[2].value_text, u"3u 00m"_s);
        QVERIFY(bars[2].marked && !bars[1].marked);

        f.press("report_back");
        QCOMPARE(f.period(), u"Week 22 · 27 mei – 2 juni 2024"_s);
        QCOMPARE(f.view->stat(u"week_total"_s)->text(), u"2u 00m"_s);
        f.press("report_back");
        QVERIFY(f.find<QLabel>(u"week_empty"_s)->isVisible());
        QVERIFY(!f.view->week_chart()->isVisible());
        f.press("report_today");
        QCOMPARE(f.period(), u"Week 23 · 3 – 9 juni 2024"_s);
        f.press("report_on");
        QCOMPARE(f.period(), u"Week 24 · 10 – 16 juni 2024"_s);
    }

    void month_per_client_with_amounts() {
        ReportsFixture f;
        f.press("report_month");
        QCOMPARE(f.period(), u"juni 2024"_s);
        QCOMPARE(f.find<QPushButton>(u"report_today"_s)->text(), u"Deze maand"_s);
        ReportTableModel* model = f.view->month_model();
        // Acme: 3h + 1h (not billable) + 2h at € 60,00; Gemeente has no rate.
        QCOMPARE(row(model, 0), QStringList({"Acme", "6u 00m", "5u 00m", "€ 60,00", "€ 300,00", "€ 0,00", "€ 300,00"}));
        QCOMPARE(row(model, 1), QStringList({"Gemeente", "1u 30m", "1u 30m", "—", "—", "—", "—"}));
        QCOMPARE(row(model, 2), QStringList({"Totaal", "7u 30m", "6u 30m", "", "€ 300,00", "€ 0,00", "€ 300,00"}));
        QCOMPARE(f.view->stat(u"month_unbilled"_s)->text(), u"€ 300,00"_s);
        // Twelve months up to June, June marked.
        const std::vector<BarChart::Bar>& bars = f.view->month_chart()->bars();
        QCOMPARE(bars.size(), std::size_t(12));
        QVERIFY(bars[11].marked);
        QCOMPARE(bars[11].value_text, u"8u"_s);
        QCOMPARE(bars[9].value_text, u"1u"_s);
        QCOMPARE(bars[10].value_text, u"2u"_s);

        // A month without entries: the empty state, but the twelve months still have hours to show.
        f.press("report_on");
        QCOMPARE(f.period(), u"juli 2024"_s);
        QVERIFY(f.find<QLabel>(u"month_empty"_s)->isVisible());
        QVERIFY(!f.view->month_table()->isVisible());
        // Twelve months without any: no chart frame either.
        for (int i = 0; i < 14; ++i)
            f.press("report_on");
        QVERIFY(!f.find<QWidget>(u"month_chart_panel"_s)->isVisible());
    }

    void whose_hours_from_the_choice() {
        ReportsFixture f;
        QComboBox* people = f.view->people_choice();
        QCOMPARE(people->count(), 3);
        QCOMPARE(people->itemText(2), u"Piet"_s);
        people->setFocus();
        QTest::keyClick(people, Qt::Key_Down); // own hours
        QCOMPARE(f.view->people(), People::own());
        QCOMPARE(f.view->stat(u"week_total"_s)->text(), u"5u 30m"_s);
        QTest::keyClick(people, Qt::Key_Down); // Piet
        QCOMPARE(f.view->people(), People::of(u"Piet"_s));
        QCOMPARE(f.view->stat(u"week_total"_s)->text(), u"2u 00m"_s);
        f.press("report_month");
        QCOMPARE(f.view->month_model()->rowCount(), 2);
        QCOMPARE(row(f.view->month_model(), 0).mid(0, 2), QStringList({"Acme", "2u 00m"}));
        // A change while shown is shown at once; the choice stays, and while the senders stay the same the box
        // is not filled anew (that repainted it a frame late).
        QSignalSpy refilled(people->model(), &QAbstractItemModel::rowsRemoved);
        f.db().add_entry(EntryValues{std::nullopt, 1, u"2024-06-06"_s, u"09:00"_s, u"10:00"_s, u"own"_s, 1});
        f.app->refresh_all();
        QCOMPARE(f.view->people(), People::of(u"Piet"_s));
        QCOMPARE(refilled.count(), 0);
        f.db().connection().exec("UPDATE entries SET mobile_employee = 'Piet' WHERE description = 'own'");
        f.app->refresh_all();
        QCOMPARE(row(f.view->month_model(), 1).mid(0, 2), QStringList({"(geen klant)", "1u 00m"}));
        QCOMPARE(refilled.count(), 0);
        // A new sender comes in before Piet; Piet stays chosen.
        f.db().connection().exec("UPDATE entries SET mobile_employee = 'Anna' WHERE description = 'own'");
        f.app->refresh_all();
        QCOMPARE(people->count(), 4);
        QCOMPARE(people->itemText(2), u"Anna"_s);
        QCOMPARE(people->currentText(), u"Piet"_s);
        QCOMPARE(f.view->people(), People::of(u"Piet"_s));
    }

    void timesheet_pdf_of_the_selected_client() {
        ReportsFixture f;
        f.press("report_month");
        f.press("report_pdf");
        QCOMPARE(f.prompter.texts(), QStringList({"Selecteer eerst een klant in de tabel."}));
        QVERIFY(f.prompter.dialog_titles.isEmpty());

        click_row(f.view->month_table(), 0);
        const QString path = f.folder.filePath(u"acme.pdf"_s);
        f.prompter.files = {path};
        f.press("report_pdf");
        QCOMPARE(f.prompter.dialog_titles, QStringList({"Urenstaat opslaan"}));
        QCOMPARE(f.prompter.proposed_names, QStringList({"urenstaat-Acme-2024-06.pdf"}));
        QCOMPARE(f.prompter.shown.back().text, u"De urenstaat is opgeslagen."_s);
        // The text in the order it was written, so that a description wrapped over two lines reads as one.
        QProcess text;
        text.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-raw"_s, path, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // Piet's hours are on the sheet too: whose each line is, and a subtotal per person.
        for (const QString& expected :
             {u"Eva Peeters"_s, u"Klant: Acme"_s, u"BE0123456789"_s, u"juni 2024"_s, u"acme monday"_s,
              u"acme meeting (niet factureerbaar)"_s, u"Piet piet"_s, u"Subtotaal Eva Peeters 4u 00m € 180,00"_s,
              u"Subtotaal Piet 2u 00m € 120,00"_s})
            QVERIFY2(content.contains(expected), qPrintable(expected + u" not in:\n"_s + content));
        QVERIFY2(content.contains(QRegularExpression(u"Totaal\\s+6u 00m"_s)), qPrintable(content));
        QVERIFY2(content.contains(QRegularExpression(u"Bedrag excl. btw\\s+€ 300,00"_s)), qPrintable(content));
        QVERIFY(!content.contains(u"town"_s));

        // A place that cannot be written: the error box with the reason.
        f.prompter.files = {f.folder.filePath(u"missing/acme.pdf"_s)};
        f.press("report_pdf");
        QCOMPARE(f.prompter.shown.back().kind, Prompter::Box::Error);
        QVERIFY(f.prompter.shown.back().text.startsWith(u"De urenstaat kon niet worden opgeslagen.\n"_s));
        QVERIFY(f.prompter.shown.back().text.size() > 45);
        // A cancelled dialog writes nothing and says nothing.
        const std::size_t boxes = f.prompter.shown.size();
        f.press("report_pdf");
        QCOMPARE(f.prompter.shown.size(), boxes);
    }

    // Billable hours of a client without hourly rate (or without client) are in no amount: the month says how
    // many on the client's row and under the table, with where to set the rate. Hours that are not billable, or
    // that have a rate, do not count; a month without such hours says nothing.
    void month_flags_billable_hours_without_rate_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("june");
        QTest::addColumn<QString>("july");
        QTest::addColumn<QString>("row_note");
        QTest::newRow("nl") << u"nl"_s
                            << u"1u 30m zonder uurtarief: niet meegeteld in het bedrag. Stel het uurtarief in bij "
                               u"Klanten."_s
                            << u"19u 00m zonder uurtarief: niet meegeteld in het bedrag. Stel het uurtarief in bij "
                               u"Klanten."_s
                            << u"16u 00m zonder uurtarief. Stel het uurtarief in bij Klanten."_s;
        QTest::newRow("en") << u"en"_s
                            << u"1u 30m without hourly rate: not counted in the amount. Set the hourly rate under "
                               u"Clients."_s
                            << u"19u 00m without hourly rate: not counted in the amount. Set the hourly rate under "
                               u"Clients."_s
                            << u"16u 00m without hourly rate. Set the hourly rate under Clients."_s;
    }

    void month_flags_billable_hours_without_rate() {
        QFETCH(QString, language);
        QFETCH(QString, june);
        QFETCH(QString, july);
        QFETCH(QString, row_note);
        AppFixture f([&language](Database& db) {
            seed(db);
            db.set_setting(settings_keys::APP_LANGUAGE, language);
            // July: Gemeente (no rate) 16 billable hours and 3 not, 3 hours without client, Acme 2 hours.
            const qint64 town = db.customers()[1].id;
            for (const char* day : {"2024-07-01", "2024-07-02"})
                db.add_entry(EntryValues{town, 1, QLatin1String(day), u"08:00"_s, u"16:00"_s, u"town"_s, 1});
            db.add_entry(EntryValues{town, 1, u"2024-07-03"_s, u"08:00"_s, u"11:00"_s, u"intern"_s, 0});
            db.add_entry(EntryValues{std::nullopt, 1, u"2024-07-03"_s, u"13:00"_s, u"16:00"_s, u"loose"_s, 1});
            db.add_entry(EntryValues{db.customers()[0].id, 1, u"2024-07-04"_s, u"09:00"_s, u"11:00"_s, u"acme"_s, 1});
        });
        f.app->show();
        QTest::mouseClick(f.app->nav_button(u"reports"_s), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>(u"report_month"_s), Qt::LeftButton);
        ReportsView* view = f.app->reports_view();
        QLabel* flag = f.find<QLabel>(u"month_unrated"_s);
        QVERIFY(flag);
        QVERIFY(flag->isVisible());
        QCOMPARE(flag->text(), june);

        QTest::mouseClick(f.find<QPushButton>(u"report_on"_s), Qt::LeftButton);
        QVERIFY(flag->isVisible());
        QCOMPARE(flag->text(), july);
        // The amount leaves the hours out; the rows without rate carry the note on their rate cell, in red.
        QCOMPARE(view->stat(u"month_amount"_s)->text(), u"€ 120,00"_s);
        ReportTableModel* model = view->month_model();
        QCOMPARE(column(model, 0).mid(0, 3), QStringList({u"Acme"_s, u"Gemeente"_s, client_label(std::nullopt, {})}));
        QCOMPARE(model->index(1, 3).data(Qt::ToolTipRole).toString(), row_note);
        QCOMPARE(model->index(1, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(u"#c24136"_s));
        QVERIFY(model->index(2, 3).data(Qt::ToolTipRole).toString().startsWith(u"3u 00m "_s));
        QVERIFY(!model->index(0, 3).data(Qt::ForegroundRole).isValid());
        // The mouse over the rate cell shows the note.
        QTableView* table = view->month_table();
        const QPoint at = table->visualRect(model->index(1, 3)).center();
        QHelpEvent hover(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &hover);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), row_note);
        QCOMPARE(model->index(0, 3).data(Qt::ToolTipRole).toString(), u"€ 60,00"_s);

        // May: every billable hour has a rate.
        QTest::mouseClick(f.find<QPushButton>(u"report_back"_s), Qt::LeftButton);
        QTest::mouseClick(f.find<QPushButton>(u"report_back"_s), Qt::LeftButton);
        QCOMPARE(view->month(), QDate(2024, 5, 1));
        QVERIFY(!flag->isVisible());
    }

    // A right-click on a client's row of the month offers its timesheet and its draft invoice for that month; the
    // draft's preview opens on the month and creates nothing without the usual question.
    void month_row_leads_to_timesheet_and_draft() {
        ReportsFixture f;
        f.press("report_month");
        QTableView* table = f.view->month_table();
        QVERIFY(QTest::qWaitForWindowExposed(f.app.get()));
        const auto right_click = [&](int row) -> QMenu* {
            const QPoint at =
                table->viewport()->mapTo(f.app.get(), table->visualRect(table->model()->index(row, 0)).center());
            QTest::mouseClick(f.app->windowHandle(), Qt::RightButton, {}, at);
            QMenu* menu = f.find<QMenu>(u"month_row_menu"_s);
            return menu && menu->isVisible() ? menu : nullptr;
        };
        const auto pick = [](QMenu* menu, int index) {
            QAction* action = menu->actions().at(index);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        };
        QMenu* menu = right_click(0);
        QVERIFY(menu);
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, QStringList({u"Urenstaat (PDF)…"_s, u"Conceptfactuur bekijken…"_s}));

        // The timesheet of the row clicked, as the button writes it.
        const QString path = f.folder.filePath(u"acme.pdf"_s);
        f.prompter.files = {path};
        pick(menu, 0);
        QCOMPARE(f.prompter.proposed_names, QStringList({u"urenstaat-Acme-2024-06.pdf"_s}));
        QCOMPARE(f.prompter.shown.back().text, u"De urenstaat is opgeslagen."_s);
        QVERIFY(QFile::exists(path));

        // The draft's preview on June: Acme's unbilled billable hours of the month, not those of April and May.
        menu = right_click(0);
        QVERIFY(menu);
        pick(menu, 1);
        QPointer<QDialog> preview = f.find<QDialog>(u"billit_preview"_s);
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->findChild<QLabel*>(u"draft_customer"_s)->text(), u"Acme"_s);
        QCOMPARE(preview->findChild<QComboBox*>(u"filter_period"_s)->currentText(), u"Van–tot"_s);
        QCOMPARE(preview->findChild<QLineEdit*>(u"period_from"_s)->text(), u"2024-06-01"_s);
        QCOMPARE(preview->findChild<QLineEdit*>(u"period_to"_s)->text(), u"2024-06-30"_s);
        QListWidget* lines = preview->findChild<QListWidget*>(u"invoice_lines"_s);
        QCOMPARE(lines->count(), 2);
        QVERIFY(lines->item(0)->text().startsWith(u"2024-06-03"_s));
        QVERIFY(lines->item(1)->text().startsWith(u"2024-06-05"_s));
        QCOMPARE(preview->findChild<QLabel*>(u"draft_count"_s)->text(), u"2"_s);
        // Creating asks first; No sends nothing and stamps nothing.
        f.prompter.answers = {false};
        QTest::mouseClick(preview->findChild<QPushButton*>(u"create_draft"_s), Qt::LeftButton);
        QCOMPARE(f.prompter.shown.back().kind, Prompter::Box::Question);
        QVERIFY(f.prompter.shown.back().text.startsWith(u"Er wordt nu een conceptfactuur aangemaakt"_s));
        for (const EntryRow& entry : f.db().entries())
            QVERIFY(!entry.billit_order_id());
        QTest::mouseClick(preview->findChild<QPushButton*>(u"cancel_draft"_s), Qt::LeftButton);
        QVERIFY(dialog_gone(preview));

        // Gemeente has no rate: the draft says so, as from the entries view.
        menu = right_click(1);
        QVERIFY(menu);
        pick(menu, 1);
        QCOMPARE(f.prompter.shown.back().text, u"Vul eerst een standaard uurtarief in bij deze klant."_s);
        QVERIFY(!f.find<QDialog>(u"billit_preview"_s));
        // The total line is no client: no menu.
        menu->hide();
        QVERIFY(!right_click(2));
    }

    // The charts say what their colours are: the week's categories, and billable or not in the twelve months.
    void charts_have_a_legend() {
        ReportsFixture f;
        const auto legend = [](BarChart* chart) {
            QStringList items;
            for (const BarChart::LegendItem& item : chart->legend())
                items << item.name + u" "_s + item.color.name();
            return items;
        };
        QCOMPARE(legend(f.view->week_chart()),
                 QStringList({u"Klantwerk #0f766e"_s, u"Overleg & voorbereiding #3b82f6"_s}));
        // A week with the hours of one category names only that one.
        f.press("report_back");
        QCOMPARE(legend(f.view->week_chart()), QStringList({u"Klantwerk #0f766e"_s}));
        f.press("report_month");
        QCOMPARE(legend(f.view->month_chart()),
                 QStringList({u"Factureerbaar "_s + palette().TEAL, u"Niet factureerbaar "_s + palette().MINT}));
        // The legend takes room of its own above the bars: the chart asks for a line more than it did without.
        QVERIFY(f.view->month_chart()->minimumSizeHint().height() > BarChart().minimumSizeHint().height());
    }

    // The name typed in the settings is stored on leaving the field and heads the timesheet; emptied, it is gone.
    void user_name_from_the_settings() {
        ReportsFixture f;
        // Leaving the field needs the keyboard focus, as in the real window.
        QVERIFY(QTest::qWaitForWindowActive(f.app.get()));
        QTest::mouseClick(f.app->nav_button(u"settings"_s), Qt::LeftButton);
        QLineEdit* name = f.find<QLineEdit>(u"settings_user_name"_s);
        QCOMPARE(name->text(), u"Eva Peeters"_s);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, u"  Jan Claes "_s);
        QTest::keyClick(name, Qt::Key_Tab);
        QCOMPARE(f.db().get_setting(settings_keys::USER_NAME), std::optional<QString>(u"Jan Claes"_s));
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(f.db().get_setting(settings_keys::USER_NAME), std::nullopt);
    }
};

QTEST_MAIN(TestReportsView)
#include "test_reports_view.moc"
