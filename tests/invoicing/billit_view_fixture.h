#pragma once

#include "invoicing/billit_api.h"
#include "invoicing/billit_client.h"
#include "invoicing/billit_view.h"
#include "invoicing/masked_key_field.h"
#include "support/app_fixture.h"
#include "support/test_http_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

// A private configuration folder (XDG_CONFIG_HOME), so that protecting a key creates and uses a key file
// of the test's own. It is set up before the main window and anything the test stores first.
struct PrivateConfig {
    QTemporaryDir config;
    PrivateConfig() { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }
};

// A main window with a connections view that sends its Billit requests to a local test server.
struct BillitViewFixture : PrivateConfig, AppFixture {
    TestHttpServer server;
    std::unique_ptr<BillitView> view;

    explicit BillitViewFixture(const std::function<void(Database&)>& prepare = {},
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(3000))
        : AppFixture(prepare) {
        // A child of the main window, so that its boxes and dialogs open over the window as in the program.
        view = std::make_unique<BillitView>(
            app->context(),
            std::make_unique<BillitClient>(billit_api_address(server.url()), BillitTimeouts{timeout, timeout}),
            app.get());
        QObject::connect(view.get(), &BillitView::changed, app.get(), &HoursApp::refresh_all);
        QObject::connect(view.get(), &BillitView::invoicing_provider_changed, app.get(),
                         [this] { app->label_invoicing_action(*view); });
    }

    ~BillitViewFixture() { view.reset(); }

    template <typename T> T* named(const QString& name) const { return view->findChild<T*>(name); }
    QLineEdit* party() const { return named<QLineEdit>(QStringLiteral("billit_party")); }
    MaskedKeyField* key() const { return named<MaskedKeyField>(QStringLiteral("billit_key")); }
    QPushButton* reveal() const { return named<QPushButton>(QStringLiteral("billit_reveal")); }
    QLabel* status() const { return named<QLabel>(QStringLiteral("billit_status")); }

    void type_credentials(const QString& party_id, const QString& api_key) {
        party()->setText(party_id);
        key()->setText(api_key);
    }
};
