// The categories view on a real main window: the card grid, the week's totals and the new-category dialog.
#include "core/palette.h"
#include "model/hours_model.h"
#include "store/sqlite.h"
#include "support/app_fixture.h"
#include "views/categories_view.h"
#include "views/category_dialog.h"
#include "views/entries_view.h"
#include "views/entry_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {
struct CategoriesFixture : AppFixture {
    // A view of its own over the main window, so that its boxes and dialogs open over the window.
    CategoriesView view{app->context(), app.get()};
    // Its changes run the window's refresh cycle, as the window's own view does.
    QMetaObject::Connection refreshing =
        QObject::connect(&view, &CategoriesView::changed, app.get(), &HoursApp::refresh_all);

    CategoriesFixture() {
        // The view sits over the shown main window, so that it is shown too.
        app->show();
        view.resize(900, 600);
        view.show();
        refresh();
    }

    void refresh() {
        app->model().load();
        view.refresh_projects();
        view.layout()->activate();
        view.cards()->layout()->activate();
    }

    // The cards, in the order of the store.
    QList<QWidget*> cards() const {
        QList<QWidget*> found = view.cards()->findChildren<QWidget*>("project_card");
        std::sort(found.begin(), found.end(), [this](QWidget* a, QWidget* b) {
            const QPoint pa = a->mapTo(view.cards(), QPoint()), pb = b->mapTo(view.cards(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return found;
    }

    QString card_text(QWidget* card, const char* name) const { return card->findChild<QLabel*>(name)->text(); }

    QRect place(QWidget* card) const { return QRect(card->mapTo(view.cards(), QPoint()), card->size()); }

    // Opens the dialog with the view's button, types the name and presses the add button.
    QPointer<QDialog> add(const QString& name) {
        view.findChild<QPushButton*>("new_project")->click();
        CategoryDialog* dialog = view.open_dialog();
        if (!dialog)
            return nullptr;
        dialog->name_field()->setText(name);
        dialog->save_button()->click();
        return dialog;
    }

    QString color_of(const QString& name) {
        for (const CategoryRow& category : db().projects()) {
            if (category.name == name)
                return category.color;
        }
        return QString();
    }

    // Categories are never deactivated by the program; an older store may hold such rows.
    void deactivate_all_but(const QString& name) {
        sql::Connection raw(db_path());
        auto query = raw.query("UPDATE projects SET active = 0 WHERE name <> :name");
        query->bind(":name", name);
        query->run();
    }
};

bool same(int a, int b) {
    return std::abs(a - b) <= 1;
}
} // namespace

class TestCategoriesView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colours_rotate_after_the_seeds() {
        CategoriesFixture f;
        QCOMPARE(f.db().projects().size(), std::size_t(3));
        for (const char* name : {"Dora", "Echo", "Fox", "Golf", "Hotel"}) {
            QPointer<QDialog> dialog = f.add(name);
            QVERIFY(dialog_gone(dialog));
        }
        QCOMPARE(f.color_of("Dora"), QStringLiteral("#e8873a"));
        QCOMPARE(f.color_of("Echo"), QStringLiteral("#d85757"));
        QCOMPARE(f.color_of("Fox"), palette().TEAL);
        QCOMPARE(f.color_of("Fox"), QStringLiteral("#0f766e"));
        QCOMPARE(f.color_of("Golf"), QStringLiteral("#3b82f6"));
        QCOMPARE(f.color_of("Hotel"), QStringLiteral("#8b5cf6"));
    }

    void the_rotation_starts_with_the_users_primary_colour() {
        AppFixture f([](Database& db) { db.set_setting("theme_primary", QStringLiteral("#2563EB")); });
        CategoriesView view(f.app->context(), f.app.get());
        for (const char* name : {"Dora", "Echo", "Fox"}) {
            view.new_project();
            view.open_dialog()->name_field()->setText(name);
            QVERIFY(view.open_dialog()->save_project());
        }
        QCOMPARE(f.db().projects().back().name, QStringLiteral("Overleg & voorbereiding"));
        bool found = false;
        for (const CategoryRow& category : f.db().projects()) {
            if (category.name == QLatin1String("Fox")) {
                QCOMPARE(category.color, QStringLiteral("#2563EB"));
                found = true;
            }
        }
        QVERIFY(found);
        apply_theme(QString(), QString());
    }

    void dialog_refuses_blank_and_exact_duplicate_names() {
        CategoriesFixture f;
        f.view.findChild<QPushButton*>("new_project")->click();
        QPointer<CategoryDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), f.app.get());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Nieuwe categorie"));
        QCOMPARE(dialog->findChild<QLabel*>("dialog_heading")->text(), QStringLiteral("Nieuwe categorie"));
        QCOMPARE(dialog->save_button()->text(), QStringLiteral("Categorie toevoegen"));
        QCOMPARE(dialog->size(), QSize(400, 260));
        QCOMPARE(dialog->focusWidget(), dialog->name_field());

        dialog->name_field()->setText("   ");
        dialog->save_button()->click();
        QCOMPARE(dialog->error_label()->text(), QStringLiteral("Vul een categorienaam in."));
        dialog->name_field()->setText("Klantwerk");
        dialog->save_button()->click();
        QCOMPARE(dialog->error_label()->text(), QStringLiteral("Deze categorie bestaat al."));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->name_field()->text(), QStringLiteral("Klantwerk"));
        QCOMPARE(f.db().projects().size(), std::size_t(3));
        QVERIFY(f.prompter.shown.empty());

        // Another letter case is another category; blanks around the name are not stored.
        dialog->name_field()->setText("  klantwerk ");
        dialog->save_button()->click();
        QVERIFY(dialog_gone(dialog));
        QStringList names;
        for (const CategoryRow& category : f.db().projects())
            names << category.name;
        QCOMPARE(names, QStringList({"Administratie", "Klantwerk", "Overleg & voorbereiding", "klantwerk"}));
    }

    // From the keyboard: Enter saves the one field, Escape closes without saving.
    void dialog_saves_with_enter_and_closes_with_escape() {
        CategoriesFixture f;
        f.view.findChild<QPushButton*>("new_project")->click();
        QPointer<CategoryDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), "Reistijd");
        QTest::keyClick(dialog->name_field(), Qt::Key_Escape);
        QVERIFY(dialog_gone(dialog));
        QCOMPARE(f.db().projects().size(), std::size_t(3));

        f.view.findChild<QPushButton*>("new_project")->click();
        dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), "Reistijd");
        QTest::keyClick(dialog->name_field(), Qt::Key_Return);
        QVERIFY(dialog_gone(dialog));
        QCOMPARE(f.db().projects().size(), std::size_t(4));
    }

    // A card's edit button opens the dialog on the category: its name, selected, and its colour. A new name and
    // colour are stored, shown on the card and in every entry of the category; Escape leaves it as it was.
    void editing_renames_and_recolours_a_category() {
        CategoriesFixture f;
        const qint64 work = f.project_id("Klantwerk");
        f.add_entry("2024-06-03", "09:00", "10:00", work);
        f.app->refresh_all();
        f.refresh();
        EntryTable* entries = f.app->entries_view()->table();
        QCOMPARE(entries->model()->index(0, EntryTableModel::Project).data().toString(), QStringLiteral("Klantwerk"));

        QWidget* card = f.cards()[1];
        QCOMPARE(f.card_text(card, "project_name"), QStringLiteral("Klantwerk"));
        QPushButton* edit = card->findChild<QPushButton*>("edit_project");
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QPointer<CategoryDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Categorie bewerken"));
        QCOMPARE(dialog->save_button()->text(), QStringLiteral("Wijzigingen opslaan"));
        QCOMPARE(dialog->name_field()->text(), QStringLiteral("Klantwerk"));
        QCOMPARE(dialog->name_field()->selectedText(), QStringLiteral("Klantwerk"));
        QCOMPARE(dialog->focusWidget(), dialog->name_field());
        QPushButton* colour = dialog->findChild<QPushButton*>("project_color");
        QVERIFY(colour);
        QCOMPARE(colour->text(), QStringLiteral("#0F766E"));

        // Escape closes without a change.
        QTest::keyClicks(dialog->name_field(), "Weg");
        QTest::keyClick(dialog->name_field(), Qt::Key_Escape);
        QVERIFY(dialog_gone(dialog));
        QCOMPARE(f.color_of("Klantwerk"), QStringLiteral("#0f766e"));

        QTest::mouseClick(f.cards()[1]->findChild<QPushButton*>("edit_project"), Qt::LeftButton);
        dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), "Projectwerk");
        // The colour chooser starts on the colour shown; a cancelled choice keeps it.
        colour = dialog->findChild<QPushButton*>("project_color");
        QTest::mouseClick(colour, Qt::LeftButton);
        QCOMPARE(colour->text(), QStringLiteral("#0F766E"));
        f.prompter.colors = {QStringLiteral("#8b5cf6")};
        QTest::mouseClick(colour, Qt::LeftButton);
        QCOMPARE(f.prompter.dialog_titles, QStringList({"Kies een kleur", "Kies een kleur"}));
        QCOMPARE(colour->text(), QStringLiteral("#8B5CF6"));
        QTest::keyClick(dialog->name_field(), Qt::Key_Return);
        QVERIFY(dialog_gone(dialog));

        QCOMPARE(f.color_of("Projectwerk"), QStringLiteral("#8b5cf6"));
        QCOMPARE(f.project_id("Projectwerk"), work);
        QCOMPARE(f.db().projects().size(), std::size_t(3));
        // This view stands beside the window's own: it is redrawn as the window redraws that one.
        f.view.refresh_projects();
        f.view.layout()->activate();
        QStringList names;
        for (QWidget* shown : f.cards())
            names << f.card_text(shown, "project_name");
        QCOMPARE(names, QStringList({"Administratie", "Overleg & voorbereiding", "Projectwerk"}));
        // The entry list shows the new name and colour, and the filter offers the new name.
        const QModelIndex category = entries->model()->index(0, EntryTableModel::Project);
        QCOMPARE(category.data().toString(), QStringLiteral("Projectwerk"));
        QCOMPARE(entries->entry_model()->entry(0).project_color(), QStringLiteral("#8b5cf6"));
        QVERIFY(f.app->entries_view()->filter()->findText("Projectwerk") > 0);
        QCOMPARE(f.app->entries_view()->filter()->findText("Klantwerk"), -1);
    }

    // A new name may not be another category's in any letter case; the category's own name may change case.
    void renaming_refuses_another_categorys_name_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: saved
        QTest::addColumn<QString>("stored");
        QTest::newRow("another's name") << "Administratie"
                                        << "Deze categorie bestaat al."
                                        << "Klantwerk";
        QTest::newRow("another's in other case") << "ADMINISTRATIE"
                                                 << "Deze categorie bestaat al."
                                                 << "Klantwerk";
        QTest::newRow("another's with blanks") << "  overleg & VOORBEREIDING "
                                               << "Deze categorie bestaat al."
                                               << "Klantwerk";
        QTest::newRow("blank") << "   "
                               << "Vul een categorienaam in."
                               << "Klantwerk";
        QTest::newRow("own name in other case") << "KLANTWERK"
                                                << ""
                                                << "KLANTWERK";
        QTest::newRow("a new name, trimmed") << " Reistijd  "
                                             << ""
                                             << "Reistijd";
    }

    void renaming_refuses_another_categorys_name() {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        CategoriesFixture f;
        const qint64 work = f.project_id("Klantwerk");
        QPushButton* edit = f.cards()[1]->findChild<QPushButton*>("edit_project");
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        QPointer<CategoryDialog> dialog = f.view.open_dialog();
        QVERIFY(dialog);
        QTest::keyClicks(dialog->name_field(), typed);
        QTest::mouseClick(dialog->save_button(), Qt::LeftButton);
        QStringList names;
        for (const CategoryRow& category : f.db().projects())
            names << category.name;
        QVERIFY(names.contains(stored));
        QCOMPARE(names.size(), 3);
        QCOMPARE(f.project_id(stored), work);
        if (error.isEmpty()) {
            QVERIFY(dialog_gone(dialog));
        } else {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->error_label()->text(), error);
        }
    }

    void four_cards_stand_three_and_one() {
        CategoriesFixture f;
        // A name far wider than a card does not widen its column.
        const QString long_name =
            QStringLiteral("boekhouding, facturen en alles wat daarbij komt kijken voor het kwartaal");
        f.db().add_project(long_name, "#123456");
        f.refresh();
        const QList<QWidget*> cards = f.cards();
        QCOMPARE(cards.size(), 4);
        QStringList names;
        for (QWidget* card : cards)
            names << f.card_text(card, "project_name");
        QCOMPARE(names, QStringList({"Administratie", "Klantwerk", "Overleg & voorbereiding", long_name}));

        const QRect a = f.place(cards[0]), b = f.place(cards[1]), c = f.place(cards[2]), d = f.place(cards[3]);
        QCOMPARE(b.top(), a.top());
        QCOMPARE(c.top(), a.top());
        QVERIFY(a.right() < b.left() && b.right() < c.left());
        // Equal columns: a card in the first column has no outer space on its left, the others 6.
        QVERIFY2(same(a.width() + 6, b.width() + 12) && b.width() == c.width(),
                 qPrintable(QStringLiteral("%1 %2 %3").arg(a.width()).arg(b.width()).arg(c.width())));
        QVERIFY(a.width() > 250);
        // The fourth card starts the second row at the left, as wide as the cards above it.
        QVERIFY(d.top() > a.bottom());
        QCOMPARE(d.left(), a.left());
        QVERIFY(same(d.width(), a.width()));
        // Outer space: none left of the first column, 6 right of every card, 6 left of the others, 12 below.
        QCOMPARE(a.left(), 0);
        QCOMPARE(b.left() - a.right() - 1, 12);
        QCOMPARE(d.top() - a.bottom() - 1, 12);

        // The badge: the first letter upper-cased, white on the category's colour.
        QLabel* badge = cards[3]->findChild<QLabel*>("project_badge");
        QCOMPARE(badge->text(), QStringLiteral("B"));
        QVERIFY(badge->styleSheet().contains("#123456"));
        QCOMPARE(f.card_text(cards[0], "project_badge"), QStringLiteral("A"));
    }

    void one_card_spans_the_width_and_two_share_it() {
        CategoriesFixture f;
        f.deactivate_all_but("Klantwerk");
        f.refresh();
        QList<QWidget*> cards = f.cards();
        QCOMPARE(cards.size(), 1);
        const int full = f.view.cards()->width();
        QRect one = f.place(cards[0]);
        QCOMPARE(one.left(), 0);
        QVERIFY2(same(one.width(), full - 6), qPrintable(QStringLiteral("%1 of %2").arg(one.width()).arg(full)));

        f.db().add_project("Tweede", "#3b82f6");
        f.refresh();
        cards = f.cards();
        QCOMPARE(cards.size(), 2);
        const QRect left = f.place(cards[0]), right = f.place(cards[1]);
        QVERIFY(same(left.width() + 6, right.width() + 12));
        QVERIFY(same(right.right(), full - 7));
        QVERIFY(left.width() > full / 2 - 12);
    }

    void cards_show_this_weeks_hours() {
        CategoriesFixture f; // today is Wednesday 2024-06-05
        const qint64 work = f.project_id("Klantwerk"), admin = f.project_id("Administratie");
        const qint64 client = f.db().add_customer("Acme");
        f.add_entry("2024-06-03", "09:00", "10:00", work, client);          // Monday
        f.add_entry("2024-06-09", "20:00", "20:30", work, std::nullopt, 0); // Sunday, not billable
        f.add_entry("2024-06-02", "09:00", "17:00", work);                  // last week's Sunday
        f.add_entry("2024-06-10", "09:00", "17:00", work);                  // next week's Monday
        f.add_entry("2024-06-05", "12:00", "11:00", work);                  // ends before it starts
        f.add_entry("2024-06-04", "13:00", "13:05", admin, client);
        for (const EntryRow& entry : f.db().entries()) {
            if (entry.work_date() == QLatin1String("2024-06-03"))
                f.db().mark_entries_billed({entry.id}, 77); // billed entries count too
        }
        f.refresh();

        QStringList totals;
        QStringList captions;
        for (QWidget* card : f.cards()) {
            totals << f.card_text(card, "project_total");
            for (QLabel* label : card->findChildren<QLabel*>()) {
                if (label->objectName().isEmpty())
                    captions << label->text();
            }
        }
        QCOMPARE(totals, QStringList({"0u 05m", "1u 30m", "0u 00m"}));
        QCOMPARE(captions, QStringList({"Deze week", "Deze week", "Deze week"}));

        // The next week, counted from the clock, has only the Monday entry.
        f.clock.set(QDateTime(QDate(2024, 6, 16), QTime(12, 0)));
        f.refresh();
        totals.clear();
        for (QWidget* card : f.cards())
            totals << f.card_text(card, "project_total");
        QCOMPARE(totals, QStringList({"0u 00m", "8u 00m", "0u 00m"}));
    }
};

QTEST_MAIN(TestCategoriesView)
#include "test_categories_view.moc"
