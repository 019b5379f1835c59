#pragma once

#include "incoming/incoming_view.h"
#include "incoming/paste_dialog.h"
#include "support/app_fixture.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

// Registering the document type writes under XDG_DATA_HOME at every start; the tests give it a folder of
// their own so that the desktop of the machine running them is left alone.
struct PrivateDataHome {
    QTemporaryDir folder;
    PrivateDataHome() { qputenv("XDG_DATA_HOME", folder.path().toUtf8()); }
};

// A main window with its incoming hours view, on a fresh data folder with a fixed clock and scripted boxes.
struct IncomingFixture {
    PrivateDataHome data_home;
    AppFixture app;
    IncomingView* view = nullptr;

    explicit IncomingFixture(const std::function<void(Database&)>& prepare = {}) : app(prepare) {
        view = app.app->findChild<IncomingView*>();
        if (!view) {
            view = new IncomingView(app.app->context(), app.app.get());
            QObject::connect(view, &IncomingView::changed, app.app.get(), &HoursApp::refresh_all);
        }
        // The user works in the view: the window is open on it (a hidden view reads its list when shown).
        app.app->show_view(QStringLiteral("mobile"));
        app.app->show();
    }

    ScriptedPrompter& prompter() { return app.prompter; }
    Database& db() { return app.db(); }

    // Opens the paste dialog with the view's button.
    PasteDialog* open_paste_dialog() {
        view->findChild<QPushButton*>(QStringLiteral("paste_whatsapp"))->click();
        return view->paste_dialog();
    }

    // Opens the paste dialog, puts `text` in its box and presses "Registraties importeren". The dialog, which
    // is gone afterwards when the import closed it.
    QPointer<PasteDialog> paste_and_import(const QString& text) {
        QPointer<PasteDialog> dialog = open_paste_dialog();
        dialog->text_box()->setPlainText(text);
        dialog->findChild<QPushButton*>(QStringLiteral("import_message"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog;
    }
};

// An hours message around the payload, as WhatsApp shows it.
inline QString hours_message(const QByteArray& json) {
    return QStringLiteral("Uren van Jan:\nVEDO_RASK_DATA:") +
           QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
           QStringLiteral("\n\nVerstuurd met de app");
}

// One complete entry object; `more` adds members (raw JSON, with a leading comma).
inline QByteArray hours_entry(const QByteArray& id, const QByteArray& start = "09:00", const QByteArray& end = "11:30",
                              const QByteArray& more = QByteArray()) {
    return R"({"id":")" + id + R"(","date":"2024-06-03","start":")" + start + R"(","end":")" + end +
           R"(","customer":"Acme","task":"Montage )" + id + R"(")" + more + "}";
}

inline QByteArray hours_payload(const QByteArrayList& entries) {
    return R"({"version":2,"employeeName":"Jan","entries":[)" + entries.join(',') + "]}";
}
