// Registering the hours document type: the registry keys the Windows side writes, and the freedesktop files
// the Linux side writes under a temporary XDG_DATA_HOME (their content, the executable they name, no rewrite
// when nothing changed, and silent failure where a folder cannot be made).
#include "incoming/document_type.h"
#include "incoming/document_type_entries.h"
#include "incoming/document_type_unix.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. A full comparison
// with expected content fails for either, but a check that some text is absent also holds when the
// file is not there.
QByteArray content_of(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first and replaces whatever the file held. A short write counts as a
// failure too. It ends the run with qFatal because a QVERIFY in a helper would only return from
// the helper and let the test go on.
void make_file(const QString& path, const QByteArray& content = "in de weg") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Puts the file's modification time a day back, so that any rewrite shows whatever the clock's resolution.
QDateTime age(const QString& path) {
    const QDateTime past = QDateTime::currentDateTime().addDays(-1);
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly would empty the file and make the next write
    // see a change. QFile can set the time only while the file is open.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(past, QFileDevice::FileModificationTime))
        qFatal("cannot age %s", qPrintable(path));
    // The time is read back instead of returning `past`: a file system may store it more coarsely,
    // and the tests compare it exactly with a later lastModified().
    return QFileInfo(path).lastModified();
}

// Compared byte for byte with the written file, so indentation, line order and the final line
// break count. Both file extensions lead to the one MIME type.
const char* const EXPECTED_PACKAGE = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                     "  <mime-type type=\"application/vnd.tavimosto+json\">\n"
                                     "    <comment>Tavimosto-document</comment>\n"
                                     "    <sub-class-of type=\"application/json\"/>\n"
                                     "    <glob pattern=\"*.tavimosto\"/>\n"
                                     "    <glob pattern=\"*.vedorask\"/>\n"
                                     "  </mime-type>\n"
                                     "</mime-info>\n";

// Restores XDG_DATA_HOME as it was when the test ends.
struct DataHomeVariable {
    // Both members are read on construction, so the object must exist before the test changes the
    // variable.
    QByteArray before = qgetenv("XDG_DATA_HOME");
    // qgetenv() gives an empty value both for an unset variable and for one set to nothing; this
    // flag lets the destructor tell them apart.
    bool was_set = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // Being a destructor, this also runs when a failed QVERIFY or QCOMPARE returns early from the
    // test, so later tests don't inherit a temporary folder.
    ~DataHomeVariable() {
        if (was_set)
            qputenv("XDG_DATA_HOME", before);
        else
            qunsetenv("XDG_DATA_HOME");
    }
};

} // namespace

// The tests work at two levels: write_document_type_files() with explicit paths, and
// register_document_type(), which finds the data folder through XDG_DATA_HOME. Tests of the second
// kind hold a DataHomeVariable while they change the environment.
class TestDocumentType : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // document_type_registry() returns the keys as plain data, so they can be compared on every
    // system. The order of keys and values is part of the comparison.
    void registry_keys_and_values() {
        // The blank in this path matters: the open command must put the path in quotes, while
        // DefaultIcon holds it bare.
        const std::wstring exe = L"C:\\Program Files\\Tavimosto\\tavimosto.exe";
        const std::vector<RegistryKey> keys = document_type_registry(exe);
        // An empty value name stands for the default value of a registry key. Both extensions name
        // the same class there, so the icon and the open command are given once.
        const std::vector<RegistryKey> expected = {
            {L"Software\\Classes\\.tavimosto",
             {{L"", L"Tavimosto.Document"}, {L"Content Type", L"application/vnd.tavimosto+json"}}},
            {L"Software\\Classes\\.vedorask",
             {{L"", L"Tavimosto.Document"}, {L"Content Type", L"application/vnd.tavimosto+json"}}},
            {L"Software\\Classes\\Tavimosto.Document", {{L"", L"Tavimosto-document"}}},
            {L"Software\\Classes\\Tavimosto.Document\\DefaultIcon", {{L"", exe}}},
            {L"Software\\Classes\\Tavimosto.Document\\shell\\open\\command",
             {{L"", L"\"C:\\Program Files\\Tavimosto\\tavimosto.exe\" \"%1\""}}},
        };
        // A failed QCOMPARE leaves the test, so equal sizes here keep expected[i] within range in
        // the loop. The inner size check does the same for the values.
        QCOMPARE(keys.size(), expected.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            QCOMPARE(QString::fromStdWString(keys[i].path), QString::fromStdWString(expected[i].path));
            QCOMPARE(keys[i].values.size(), expected[i].values.size());
            for (std::size_t j = 0; j < keys[i].values.size(); ++j) {
                QCOMPARE(QString::fromStdWString(keys[i].values[j].name),
                         QString::fromStdWString(expected[i].values[j].name));
                QCOMPARE(QString::fromStdWString(keys[i].values[j].data),
                         QString::fromStdWString(expected[i].values[j].data));
            }
        }
    }

    void exec_argument_quoting_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        // Plain literals: moc misreads a raw string that holds a single quote.
        QTest::newRow("plain") << u"/opt/tavimosto/tavimosto"_s << u"\"/opt/tavimosto/tavimosto\""_s;
        QTest::newRow("blanks and quote")
            << u"/home/an/Mijn programma's/tavimosto"_s << u"\"/home/an/Mijn programma's/tavimosto\""_s;
        // Reserved characters take a backslash inside the quotes; that backslash is then itself escaped.
        QTest::newRow("dollar and backquote") << u"/opt/$HOME/`x`/t"_s << u"\"/opt/\\\\$HOME/\\\\`x\\\\`/t\""_s;
        // Two rounds of escaping: a\"b is needed inside the quotes, then its backslash is doubled,
        // which gives two backslashes before the quote.
        QTest::newRow("double quote") << u"/opt/a\"b/t"_s << u"\"/opt/a\\\\\"b/t\""_s;
        // The single backslash becomes two in the first round and four in the second.
        QTest::newRow("backslash") << u"/opt/a\\b/t"_s << u"\"/opt/a\\\\\\\\b/t\""_s;
        // A percent sign starts a field code in an Exec line, so a literal one is doubled. It
        // takes no backslash.
        QTest::newRow("percent") << u"/opt/100%/t"_s << u"\"/opt/100%%/t\""_s;
        QTest::newRow("non-ASCII") << u"/opt/Zoë/tavimosto"_s << u"\"/opt/Zoë/tavimosto\""_s;
    }
    void exec_argument_quoting() {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        // The path goes in and comes back as UTF-8 in a std::string, which the non-ASCII row
        // depends on.
        QCOMPARE(QString::fromStdString(desktop_exec_argument(path.toStdString())), exec);
    }

    void files_and_their_content() {
        QTemporaryDir home;
        // The home folder is empty, so this call must also make mime/packages and applications.
        // The blank in the program's folder shows that Exec is quoted and Icon is not.
        const DocumentTypeChanges changes = write_document_type_files(home.path(), "/opt/Tavimosto App/tavimosto",
                                                                      "/opt/Tavimosto App/assets/vedo-rask.ico");
        QVERIFY(changes.mime_package);
        QVERIFY(changes.desktop_entry);

        const DocumentTypeFiles files = document_type_files(home.path());
        QCOMPARE(files.mime_package, home.filePath("mime/packages/tavimosto.xml"));
        QCOMPARE(files.desktop_entry, home.filePath("applications/tavimosto.desktop"));
        QCOMPARE(content_of(files.mime_package), QByteArray(EXPECTED_PACKAGE));
        // The %f stands outside the quotes and is not doubled: it is the field code that the
        // desktop replaces with the opened file.
        QCOMPARE(content_of(files.desktop_entry), QByteArray("[Desktop Entry]\n"
                                                             "Type=Application\n"
                                                             "Name=Tavimosto\n"
                                                             "Exec=\"/opt/Tavimosto App/tavimosto\" %f\n"
                                                             "Icon=/opt/Tavimosto App/assets/vedo-rask.ico\n"
                                                             "Terminal=false\n"
                                                             "Categories=Office;\n"
                                                             "MimeType=application/vnd.tavimosto+json;\n"));

        // Without an icon file the entry names none.
        QTemporaryDir bare;
        write_document_type_files(bare.path(), "/opt/t", QString());
        QVERIFY(!content_of(document_type_files(bare.path()).desktop_entry).contains("Icon="));
    }

    void registering_names_the_running_executable() {
        DataHomeVariable restore;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        register_document_type();

        // canonicalFilePath() resolves symbolic links and gives an empty text for a file that does
        // not exist. The check for empty keeps the next comparison from holding between two empty
        // texts.
        const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
        QVERIFY(!executable.isEmpty());
        QCOMPARE(running_executable(), executable);
        const DocumentTypeFiles files = document_type_files(home.path());
        QCOMPARE(content_of(files.mime_package), QByteArray(EXPECTED_PACKAGE));
        const QByteArray entry = content_of(files.desktop_entry);
        // The leading line break ties the match to the start of a line. The path is inserted
        // unescaped, so the test expects a build folder without characters that
        // desktop_exec_argument() escapes. On failure the whole entry is printed.
        QVERIFY2(entry.contains("\nExec=\"" + executable.toUtf8() + "\" %f\n"), entry.constData());
        QVERIFY(entry.contains("\nMimeType=application/vnd.tavimosto+json;\n"));
        // Where the tool is installed, the MIME database of the folder was brought up to date.
        if (!QStandardPaths::findExecutable("update-mime-database").isEmpty())
            QVERIFY(QFileInfo::exists(home.filePath("mime/application/vnd.tavimosto+json.xml")));
    }

    void nothing_is_rewritten_when_nothing_changed() {
        QTemporaryDir home;
        const DocumentTypeFiles files = document_type_files(home.path());
        write_document_type_files(home.path(), "/opt/a/tavimosto", QString());
        // Ageing comes after the first write and before the second; a rewrite would then move the
        // time from yesterday to now.
        const QDateTime package_time = age(files.mime_package);
        const QDateTime entry_time = age(files.desktop_entry);

        // The same arguments again: the flags show what the function reports, the two times below
        // show what happened on disk.
        DocumentTypeChanges again = write_document_type_files(home.path(), "/opt/a/tavimosto", QString());
        QVERIFY(!again.mime_package);
        QVERIFY(!again.desktop_entry);
        QCOMPARE(QFileInfo(files.mime_package).lastModified(), package_time);
        QCOMPARE(QFileInfo(files.desktop_entry).lastModified(), entry_time);

        // Started from another folder: only the desktop entry changes.
        again = write_document_type_files(home.path(), "/opt/b/tavimosto", QString());
        // The package does not name the executable, so moving the program leaves it as it was.
        QVERIFY(!again.mime_package);
        QVERIFY(again.desktop_entry);
        QCOMPARE(QFileInfo(files.mime_package).lastModified(), package_time);
        QVERIFY(content_of(files.desktop_entry).contains("Exec=\"/opt/b/tavimosto\" %f"));

        // A file that someone changed is put right.
        make_file(files.mime_package, "<mime-info/>");
        // The arguments equal those of the call before, so only the differing content of the
        // package can cause this write.
        QVERIFY(write_document_type_files(home.path(), "/opt/b/tavimosto", QString()).mime_package);
        QCOMPARE(content_of(files.mime_package), QByteArray(EXPECTED_PACKAGE));
    }

    void a_second_start_rewrites_nothing() {
        DataHomeVariable restore;
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        register_document_type();
        const DocumentTypeFiles files = document_type_files(home.path());
        // The files are aged between the two starts, so that the second comparison cannot succeed
        // merely because both starts fell within one clock tick.
        const QDateTime package_time = age(files.mime_package);
        const QDateTime entry_time = age(files.desktop_entry);

        register_document_type();
        QCOMPARE(QFileInfo(files.mime_package).lastModified(), package_time);
        QCOMPARE(QFileInfo(files.desktop_entry).lastModified(), entry_time);
    }

    void a_folder_that_cannot_be_made_fails_silently_data() {
        QTest::addColumn<QString>("blocked"); // where a file stands instead of a folder
        QTest::addColumn<bool>("package");    // the package is written all the same
        // The empty text means the data home itself: a plain file stands at its path.
        QTest::newRow("data home") << u""_s << false;
        // The applications folder could be made in this row and the next, yet the test expects no
        // desktop entry either. The package comes first, and its failure ends the work.
        QTest::newRow("mime folder") << u"mime"_s << false;
        QTest::newRow("packages folder") << u"mime/packages"_s << false;
        // The package is written before this obstacle is met, and it stays.
        QTest::newRow("applications folder") << u"applications"_s << true;
    }
    void a_folder_that_cannot_be_made_fails_silently() {
        QFETCH(QString, blocked);
        QFETCH(bool, package);
        QTemporaryDir root;
        // The folder "share" is not made here, so that the first row can put a file in its place.
        const QString home = root.filePath("share");
        make_file(blocked.isEmpty() ? home : QDir(home).filePath(blocked));

        const DocumentTypeChanges changes = write_document_type_files(home, "/opt/t", QString());
        QCOMPARE(changes.mime_package, package);
        QVERIFY(!changes.desktop_entry);
        const DocumentTypeFiles files = document_type_files(home);
        QCOMPARE(QFileInfo(files.mime_package).isFile(), package);
        QVERIFY(!QFileInfo::exists(files.desktop_entry));

        // The whole registration goes on without a word.
        DataHomeVariable restore;
        qputenv("XDG_DATA_HOME", home.toUtf8());
        register_document_type();
        // Reaching this line is part of the test: an exception or an abort in
        // register_document_type() would have ended it.
        QVERIFY(!QFileInfo::exists(files.desktop_entry));
    }

    void data_home_follows_the_variable_data() {
        QTest::addColumn<QByteArray>("variable"); // a null value unsets it
        QTest::addColumn<QString>("expected");
        const QString fallback = QDir::homePath() + "/.local/share";
        // The trailing slash is dropped, so paths built on the result have no double one.
        QTest::newRow("absolute") << QByteArray("/srv/data/") << u"/srv/data"_s;
        // A relative path is ignored, not resolved against the current folder, as the XDG base
        // directory rules ask.
        QTest::newRow("relative") << QByteArray("data/share") << fallback;
        QTest::newRow("empty") << QByteArray("") << fallback;
        QTest::newRow("unset") << QByteArray() << fallback;
    }
    void data_home_follows_the_variable() {
        QFETCH(QByteArray, variable);
        QFETCH(QString, expected);
        DataHomeVariable restore;
        // QByteArray("") is empty but not null, so the "empty" row really sets the variable to
        // nothing and only the "unset" row removes it.
        if (variable.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", variable);
        QCOMPARE(user_data_home(), expected);
    }
};

// Gives the tests a QCoreApplication without a display; applicationFilePath() needs one.
QTEST_GUILESS_MAIN(TestDocumentType)
#include "test_document_type.moc"
