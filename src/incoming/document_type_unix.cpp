#include "incoming/document_type_unix.h"
#include "incoming/document_type.h"
#include "incoming/document_type_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// How long start-up waits for each desktop database tool before it stops waiting and ends the tool.
constexpr int TOOL_WAIT_MS = 1500;

// True when the file holds `content` afterwards. A file that already holds it is not touched.
bool write_if_changed(const QString& path, const QByteArray& content, bool& changed) {
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return true;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return false;
    changed = true;
    return true;
}

// Runs a desktop database tool when it is installed, without output and for a bounded time.
void run_tool(const QString& name, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return;
    QProcess tool;
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForStarted(TOOL_WAIT_MS))
        return;
    if (!tool.waitForFinished(TOOL_WAIT_MS)) {
        tool.kill();
        tool.waitForFinished(TOOL_WAIT_MS);
    }
}

} // namespace

DocumentTypeFiles document_type_files(const QString& data_home) {
    const QDir home(data_home);
    return DocumentTypeFiles{home.filePath(QStringLiteral("mime/packages/tavimosto.xml")),
                             home.filePath(QStringLiteral("applications/tavimosto.desktop"))};
}

QString user_data_home() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    // Relative paths in XDG variables are to be ignored.
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir(QDir::homePath()).filePath(QStringLiteral(".local/share"));
}

QString running_executable() {
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

DocumentTypeChanges write_document_type_files(const QString& data_home, const QString& executable,
                                              const QString& icon) {
    DocumentTypeChanges changes;
    if (data_home.isEmpty() || executable.isEmpty())
        return changes;
    const DocumentTypeFiles files = document_type_files(data_home);
    const QByteArray package = QByteArray::fromStdString(mime_package());
    const QByteArray entry = QByteArray::fromStdString(desktop_entry(executable.toStdString(), icon.toStdString()));
    if (write_if_changed(files.mime_package, package, changes.mime_package))
        write_if_changed(files.desktop_entry, entry, changes.desktop_entry);
    return changes;
}

void register_document_type() {
    const QString executable = running_executable();
    if (executable.isEmpty())
        return;
    const QString icon = QFileInfo(executable).absoluteDir().filePath(QStringLiteral("assets/vedo-rask.ico"));
    const QString data_home = user_data_home();
    const DocumentTypeChanges changes =
        write_document_type_files(data_home, executable, QFileInfo::exists(icon) ? icon : QString());
    // The desktop reads the files through caches that these tools rebuild; without them it rescans later.
    const QDir home(data_home);
    if (changes.mime_package)
        run_tool(QStringLiteral("update-mime-database"), {home.filePath(QStringLiteral("mime"))});
    if (changes.desktop_entry)
        run_tool(QStringLiteral("update-desktop-database"),
                 {QStringLiteral("-q"), home.filePath(QStringLiteral("applications"))});
}
