// The Billit API key through a whole cycle as the user goes through it: typed and stored, tested against a
// server that refuses it, one that accepts it and one that redirects elsewhere, stored again, and read back
// at the next start. Every folder the program may write to (data, configuration, data files, cache, state,
// run-time files, temporary files, home) lies inside one temporary folder; afterwards no file there holds the key in
// clear, in any of the usual encodings, and no box or status line ever showed it. The redirect's target never got it.
#include "billit_view_fixture.h"
#include "invoicing/secret_text.h"
#include "store/paths.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

namespace {

// Latin-1 beyond ASCII, so that its UTF-8 and Latin-1 bytes differ; long enough not to occur by chance.
const QString KEY = QStringLiteral("sk_live-7Qf3ZpK9wX2mLr8vT4nB6yHc1dEg5sJa-ßéø");

// The key as any of the forms a careless program could write it in.
std::vector<std::pair<const char*, QByteArray>> key_forms() {
    const QByteArray utf8 = KEY.toUtf8();
    QByteArray utf16be;
    for (const QChar c : KEY) {
        utf16be += static_cast<char>(c.unicode() >> 8);
        utf16be += static_cast<char>(c.unicode() & 0xff);
    }
    return {
        {"UTF-8", utf8},
        {"Latin-1", KEY.toLatin1()},
        {"UTF-16LE", QByteArray(reinterpret_cast<const char*>(KEY.utf16()), KEY.size() * 2)},
        {"UTF-16BE", utf16be},
        {"base64", utf8.toBase64()},
        {"base64url", utf8.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)},
        {"percent-encoded", QUrl::toPercentEncoding(KEY)},
        {"hexadecimal", utf8.toHex()},
        {"ASCII part", QByteArrayLiteral("sk_live-7Qf3ZpK9wX2mLr8vT4nB6yHc1dEg5sJa")},
    };
}

} // namespace

class TestSecretCycle : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    QString place(const char* name) const { return QDir(root_.path()).filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(root_.isValid());
        // Before anything is written: every place the program could leave a file goes inside the root. The
        // fixtures' own temporary folders (data folder, configuration folder) follow TMPDIR there as well.
        const std::pair<const char*, const char*> places[] = {
            {"HOME", "home"},
            {"XDG_CONFIG_HOME", "config"},
            {"XDG_DATA_HOME", "data"},
            {"XDG_CACHE_HOME", "cache"},
            {"XDG_STATE_HOME", "state"},
            {"TMPDIR", "tmp"},
        };
        for (const auto& [variable, folder] : places) {
            QVERIFY(QDir().mkpath(place(folder)));
            qputenv(variable, place(folder).toUtf8());
        }
        QVERIFY(QDir().mkpath(place("runtime")));
        QVERIFY(QFile::setPermissions(place("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", place("runtime").toUtf8());
        QVERIFY(QDir::tempPath().startsWith(root_.path()));
    }

    void key_is_found_nowhere_after_a_whole_cycle() {
        TestHttpServer elsewhere;
        QVERIFY(elsewhere.listening());
        auto f = std::make_unique<BillitViewFixture>();
        QVERIFY(f->folder.path().startsWith(root_.path()) && f->config.path().startsWith(root_.path()));
        f->type_credentials(QStringLiteral("123456"), KEY);

        f->server.answer(401, R"({"errors":[{"Code":"Unauthorized"}]})");
        f->view->test_billit_connection();
        f->server.answer(200, R"({"CompanyName":"Acme"})");
        f->view->test_billit_connection();
        QCOMPARE(f->status()->text(), QStringLiteral("Verbonden met Billit"));
        f->server.answer(302, "moved", {{"Location", elsewhere.url().toLatin1() + "/v1/account/accountInformation"}});
        f->view->test_billit_connection();
        QVERIFY(f->view->save_billit_settings());
        QCOMPARE(f->server.requests().size(), std::size_t(3));
        for (const TestHttpServer::Request& request : f->server.requests())
            QCOMPARE(request.header("ApiKey"), KEY.toLatin1());

        // The next start reads the stored key back and can use it.
        f->view.reset();
        f->app.reset();
        f->app = std::make_unique<HoursApp>(db_path(), f->clock, f->prompter);
        f->view = std::make_unique<BillitView>(
            f->app->context(), std::make_unique<BillitClient>(billit_api_address(f->server.url()), BillitTimeouts{}),
            f->app.get());
        QCOMPARE(f->key()->text(), KEY);
        f->server.answer(200);
        f->view->test_billit_connection();
        QCOMPARE(f->server.requests().size(), std::size_t(4));
        QCOMPARE(f->server.requests().back().header("ApiKey"), KEY.toLatin1());
        const QString status = f->status()->text();
        const std::optional<QString> stored = f->db().get_setting(QStringLiteral("billit_api_key"));
        const std::vector<ScriptedPrompter::Shown> shown = f->prompter.shown;
        const QString key_file = QDir(f->config.path()).filePath(QStringLiteral("VedoRask/secret.key"));
        const QString data_folder = f->folder.path();
        // The program ends; what it left stays for the search (the root goes at the end of the test).
        f->folder.setAutoRemove(false);
        f->config.setAutoRemove(false);
        f.reset();
        QTest::qWait(50);

        // The redirect was reported, not followed.
        QVERIFY(elsewhere.requests().empty());
        // What was stored is the key, protected.
        QVERIFY(stored && !stored->isEmpty());
        QCOMPARE(unprotect_secret(*stored), KEY);
        // The key file lies in the configuration folder, private, never in the data folder.
        QVERIFY(QFileInfo::exists(key_file));
        QCOMPARE(QFileInfo(key_file).permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QVERIFY(!key_file.startsWith(data_folder));

        // No box or status line ever showed it.
        QCOMPARE(shown.size(), std::size_t(5)); // refused, connected, refused (302), saved, connected
        for (const ScriptedPrompter::Shown& box : shown)
            QVERIFY2(!box.text.contains(KEY) && !box.text.contains(KEY.left(20)), qPrintable(box.text));
        QVERIFY(!status.contains(KEY.left(20)));

        // No file anywhere in the root holds it.
        int files = 0;
        bool database_seen = false;
        QDirIterator walk(root_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue; // sockets and the like
            const QByteArray bytes = file.readAll();
            ++files;
            database_seen = database_seen || path.endsWith(QLatin1String("vedo_rask.db"));
            for (const auto& [form, text] : key_forms())
                QVERIFY2(!bytes.contains(text), qPrintable(QStringLiteral("%1 holds the key (%2)").arg(path, form)));
        }
        QVERIFY(database_seen);
        QVERIFY2(files >= 2, "the search found nothing to search");
    }
};

QTEST_MAIN(TestSecretCycle)
#include "test_secret_cycle.moc"
