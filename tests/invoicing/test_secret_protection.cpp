// Protecting the API key for the current user: round trips, the per-user key file, and every way an
// unreadable protected text must fail without crashing.
#include "invoicing/secret_protection.h"
#include "invoicing/secret_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Gives 0 when the path cannot be examined, which matches neither 0700 nor 0600, so a missing file
// or folder fails the comparison in the caller.
mode_t mode_of(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Drops the file type and keeps the permission, set-id and sticky bits: a regular file with
    // mode 0100600 gives 0600.
    return info.st_mode & 07777;
}

// Wine's ntdll has wine_get_version; Windows' own has not.
bool under_wine() {
#ifdef Q_OS_WIN
    // Only looks up a module that is already loaded and takes no reference to it, so there is
    // nothing to release.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

} // namespace

// The configuration folder in the environment decides which key is used, and it is shared by the
// whole process. init() points it at a new folder for each test; a test that needs texts made in a
// _data function must switch to data_home_ itself.
class TestSecretProtection : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    // The key of the protected texts that the _data functions make (they run before init()).
    QTemporaryDir data_home_;
    // Shared by the rows and the test body, because the body compares the untouched text with it
    // after reading.
    const QString tamper_secret_ = QStringLiteral("tamper-me");

    // Points the user's configuration folder at `folder` (created when missing is up to the code under test).
    static void use_config_folder(const QString& folder) { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder)); }

    // Matches the folder that init() sets, so it holds only while a test has not pointed the
    // configuration elsewhere.
    QString key_folder() const { return home_->filePath(QStringLiteral("config/VedoRask")); }

    // The only file in the key folder.
    QString key_file() const {
        // Hidden files count too, so a leftover beside the key file gives an empty path instead of
        // an arbitrary pick. Callers must check for that.
        const QStringList files = QDir(key_folder()).entryList(QDir::Files | QDir::Hidden);
        return files.size() == 1 ? QDir(key_folder()).filePath(files.first()) : QString();
    }

    // A protected text of `secret`, with `change` applied to its blob and encoded again.
    template <typename Change> static QString altered(const QString& secret, Change change) {
        // The result is proper base64 again, so a failure comes from the changed blob and not from
        // the encoding. Each call protects the secret anew; the result is therefore no variant of
        // an earlier text, but it does depend on the same key.
        QByteArray blob = QByteArray::fromBase64(protect_secret(secret).toLatin1());
        change(blob);
        return QString::fromLatin1(blob.toBase64());
    }

private Q_SLOTS:
    void init() {
        // Replacing the pointer destroys the previous test's folder with its key, so no test
        // inherits a key from another.
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(home_->isValid());
        // This subfolder does not exist yet; the first protect_secret of a test has to create it.
        use_config_folder(home_->filePath(QStringLiteral("config")));
    }

    void round_trip_gives_the_text_back_data() {
        QTest::addColumn<QString>("secret");
        QTest::newRow("ascii") << u"k3y-Abc_123"_s;
        QTest::newRow("accents and euro") << QStringLiteral("sleutel-éàü-€");
        // Such characters take two UTF-16 units and four UTF-8 bytes, so a conversion that works
        // per unit would break them.
        QTest::newRow("beyond the BMP") << QStringLiteral("🔑𝟙 clé");
        // An empty secret still needs a stored text that differs each time, so it cannot simply be
        // stored as an empty string.
        QTest::newRow("empty") << u""_s;
        QTest::newRow("long") << QString(5000, QLatin1Char('x'));
    }
    void round_trip_gives_the_text_back() {
        QFETCH(QString, secret);
        const QString stored = protect_secret(secret);
        // Standard padded base64 and nothing else; the key itself is not in it.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$")).match(stored).hasMatch());
        QCOMPARE(stored.size() % 4, 0);
        // Every string contains the empty one, and a very short secret could turn up in the base64
        // by chance.
        if (secret.size() > 3)
            QVERIFY(!stored.contains(secret));
        QCOMPARE(unprotect_secret(stored), secret);
        // A fresh nonce every time: the same key never gives the same stored text.
        QVERIFY(protect_secret(secret) != stored);
    }

    void key_file_is_private_and_kept_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG_CONFIG_HOME, missing folders created")
            << QByteArray("deep/config") << u"deep/config/VedoRask"_s;
        QTest::newRow("no XDG_CONFIG_HOME") << QByteArray() << u"home/.config/VedoRask"_s;
        // The XDG base directory rules require absolute paths, so a relative value must act as if
        // the variable were unset.
        QTest::newRow("relative XDG_CONFIG_HOME ignored") << QByteArray("relative") << u"home/.config/VedoRask"_s;
    }
    void key_file_is_private_and_kept() {
#ifdef Q_OS_WIN
        QSKIP("Windows: the data protection API keeps the key itself; there is no key file of ours");
#endif
        QFETCH(QByteArray, xdg);
        QFETCH(QString, folder);
        // Set for every row, so that the fallback to .config under the home folder also ends
        // inside the temporary folder.
        qputenv("HOME", QFile::encodeName(home_->filePath(QStringLiteral("home"))));
        if (xdg.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else if (xdg.startsWith("deep"))
            use_config_folder(home_->filePath(QString::fromLatin1(xdg)));
        else
            qputenv("XDG_CONFIG_HOME", xdg);

        // The first protection creates the folder and the key; everything checked below is the
        // result of this one call.
        const QString first = protect_secret(QStringLiteral("abc"));
        const QDir dir(home_->filePath(folder));
        const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 1);
        const QString path = dir.filePath(files.first());
        QCOMPARE(mode_of(dir.path()), mode_t(0700));
        QCOMPARE(mode_of(path), mode_t(0600));
        // The damaged-file test relies on this size: its files of 0, 16 and 33 bytes are all wrong
        // lengths.
        QCOMPARE(QFileInfo(path).size(), 32);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray key = file.readAll();
        file.close();
        // Later protections use the same key: the first text stays readable and the file is not rewritten.
        const QString second = protect_secret(QStringLiteral("def"));
        // Opened again to read what is on disk after the second protection, from the start of the
        // file.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), key);
        QCOMPARE(dir.entryList(QDir::Files | QDir::Hidden).size(), 1);
        QCOMPARE(unprotect_secret(first), QStringLiteral("abc"));
        QCOMPARE(unprotect_secret(second), QStringLiteral("def"));
    }

    // A different configuration folder plays the other account, since the key is found through it.
    // The test goes through three states: no key, a wrong key, and the right key again.
    void another_users_text_cannot_be_read() {
#ifdef Q_OS_WIN
        QSKIP("Windows: the data protection API ties the text to the logged-on account, which a changed "
              "configuration folder cannot play");
#endif
        const QString stored = protect_secret(QStringLiteral("geheim-é"));

        // Another account, with no key yet: unreadable, and no key is made just for trying.
        use_config_folder(home_->filePath(QStringLiteral("other")));
        // Reading must not create a key as a side effect; the next line checks that even the
        // folder is still absent.
        QVERIFY_THROWS_EXCEPTION(SecretError, unprotect_secret(stored));
        QVERIFY(!QFileInfo::exists(home_->filePath(QStringLiteral("other/VedoRask"))));

        // Once that account has a key of its own, still unreadable.
        const QString own = protect_secret(QStringLiteral("eigen"));
        // Now a key is found but it is the wrong one, so the failure has to come from
        // authenticating the text, not from a missing file.
        QVERIFY_THROWS_EXCEPTION(SecretError, unprotect_secret(stored));
        QCOMPARE(unprotect_secret(own), QStringLiteral("eigen"));

        // Back to the first account: the failed attempts and the second key have left its key
        // intact.
        use_config_folder(home_->filePath(QStringLiteral("config")));
        QCOMPARE(unprotect_secret(stored), QStringLiteral("geheim-é"));
    }

    void damaged_key_file_is_an_error_and_kept_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("half written") << QByteArray(16, 'k');
        QTest::newRow("too long") << QByteArray(33, 'k');
    }
    void damaged_key_file_is_an_error_and_kept() {
#ifdef Q_OS_WIN
        QSKIP("Windows: the data protection API keeps the key itself; there is no key file of ours");
#endif
        QFETCH(QByteArray, contents);
        const QString stored = protect_secret(QStringLiteral("abc"));
        // Must come after the first protection, which makes the file; before that the path would
        // be empty.
        const QString path = key_file();
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();

        // Protecting must fail as well. Quietly making a new key here would store the new secret
        // but leave every earlier text unreadable for good.
        QVERIFY_THROWS_EXCEPTION(SecretError, protect_secret(QStringLiteral("new")));
        QVERIFY_THROWS_EXCEPTION(SecretError, unprotect_secret(stored));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The damaged contents are still there byte for byte, so neither failed call replaced or
        // repaired the file.
        QCOMPARE(file.readAll(), contents);
    }

    void tampered_text_fails_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("untouched");
        // init() has not run yet when the rows are made, so without this the key would land in
        // whatever folder was set before.
        use_config_folder(data_home_.path());
        const QString secret = tamper_secret_;
        const QString untouched = protect_secret(secret);
        // Flipping a bit with exclusive or always changes the byte; writing a fixed value could by
        // chance leave it as it was.
        QTest::newRow("nonce byte") << altered(secret, [](QByteArray& b) { b[0] = char(b[0] ^ 0x01); }) << untouched;
        QTest::newRow("ciphertext byte") << altered(secret, [](QByteArray& b) { b[26] = char(b[26] ^ 0x80); })
                                         << untouched;
        QTest::newRow("tag byte") << altered(secret, [](QByteArray& b) { b[b.size() - 1] = char(b.back() ^ 0x10); })
                                  << untouched;
        // Chopping or appending a byte changes the length, which moves the place where the tag is
        // expected.
        QTest::newRow("cut short") << altered(secret, [](QByteArray& b) { b.chop(1); }) << untouched;
        QTest::newRow("byte added") << altered(secret, [](QByteArray& b) { b.append('\0'); }) << untouched;
        // Leaves no room for a complete nonce and tag, so the length has to be checked before the
        // blob is split.
        QTest::newRow("shorter than nonce and tag")
            << altered(secret, [](QByteArray& b) { b.truncate(39); }) << untouched;
        // Empty text is valid base64 for zero bytes, so it passes the decoding and must fail on
        // its length. It is not the protected form of an empty secret.
        QTest::newRow("empty blob") << QString() << untouched;
    }
    void tampered_text_fails() {
        QFETCH(QString, stored);
        QFETCH(QString, untouched);
        // The key is there: the untouched text reads, the altered one does not.
        use_config_folder(data_home_.path());
        QCOMPARE(unprotect_secret(untouched), tamper_secret_);
        const QByteArray row = QTest::currentDataTag();
        if (under_wine() && (row == "ciphertext byte" || row == "byte added"))
            QSKIP("Wine: its CryptUnprotectData does not notice this change to the blob; Windows' own must");
        QVERIFY_THROWS_EXCEPTION(SecretError, unprotect_secret(stored));
    }

    void text_that_is_not_base64_fails_data() {
        QTest::addColumn<QString>("stored");
        use_config_folder(data_home_.path());
        // A sound text that ends in "==" (a blob of 3n + 1 bytes), for the padding cases. The blob grows with the
        // secret: by a byte (libsodium), or by a block of sixteen (Windows).
        QString good;
        // Padding depends on the blob length modulo 3. Steps of one byte pass through all
        // remainders, and so do steps of sixteen, because 16 leaves 1. At most two steps are
        // needed, well below the limit of 100 characters, which only stops an endless loop.
        for (QString secret = QStringLiteral("abc"); !good.endsWith(QLatin1String("==")); secret += QLatin1Char('x')) {
            QVERIFY(secret.size() < 100);
            good = protect_secret(secret);
        }
        const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
        QString loose_bits = good;
        // Before "==" the last character carries two bits of data and four unused bits that must
        // be zero. Setting the lowest turns Q (16) into R (17): a lenient decoder would give the
        // same bytes for both.
        loose_bits[good.size() - 3] = alphabet[alphabet.indexOf(good[good.size() - 3]) | 1];

        QTest::newRow("prose") << u"geen base64!"_s;
        QTest::newRow("padding missing") << good.chopped(2);
        QTest::newRow("one padding sign missing") << good.chopped(1);
        // Four signs keep the length a multiple of four, so a check on length alone would let this
        // through.
        QTest::newRow("padding in the middle") << QString(good).insert(4, QLatin1String("===="));
        QTest::newRow("line break") << QString(good).insert(8, QLatin1Char('\n'));
        QTest::newRow("blank") << QString(good).insert(8, QLatin1Char(' '));
        QTest::newRow("url-safe alphabet") << QString(good).replace(0, 1, QLatin1Char('-'));
        QTest::newRow("unused bits set") << loose_bits;
        QTest::newRow("not ASCII") << QString(good).replace(0, 1, QStringLiteral("é"));
        // Two signs are replaced by three, which makes the length one more than a multiple of
        // four.
        QTest::newRow("three padding signs") << good.chopped(2) + QStringLiteral("===");
    }
    void text_that_is_not_base64_fails() {
        QFETCH(QString, stored);
        use_config_folder(data_home_.path());
        // A damaged blob throws the same SecretError, so the type alone would not show that the
        // encoding was refused. The message has to be looked at, hence the explicit catch.
        try {
            unprotect_secret(stored);
            QFAIL("unprotect_secret accepted text that is not base64");
        } catch (const SecretError& error) {
            QVERIFY2(secret_error_text(error).contains(QLatin1String("base64")), error.what());
        }
    }

    void result_that_is_not_utf8_fails() {
        // In order: bytes that never occur in UTF-8, a two-byte sequence cut off, an encoded
        // surrogate (U+D800), an overlong form of the slash, and a value above U+10FFFF.
        const std::string not_utf8[] = {"\xff\xfe", "ab\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"};
        for (const std::string& bytes : not_utf8) {
            // protect_bytes takes the bytes as they are, so the blob is sound and decrypts; only
            // the check on the resulting text can refuse it.
            const QByteArray blob = QByteArray::fromStdString(protect_bytes(bytes));
            try {
                unprotect_secret(QString::fromLatin1(blob.toBase64()));
                QFAIL("unprotect_secret gave back text that is not UTF-8");
            } catch (const SecretError& error) {
                QVERIFY2(secret_error_text(error).contains(QLatin1String("UTF-8")), error.what());
            }
            // What cannot be given back is not protected in the first place.
            QVERIFY_THROWS_EXCEPTION(SecretError, protect_secret(bytes));
        }
        // Half a surrogate pair has no UTF-8 form. Replacing it silently would give back another
        // key than the one entered.
        QVERIFY_THROWS_EXCEPTION(SecretError, protect_secret(QString(QChar(0xd800))));
    }
};

QTEST_GUILESS_MAIN(TestSecretProtection)
#include "test_secret_protection.moc"
