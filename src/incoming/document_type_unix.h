#pragma once

#include <QString>

// The freedesktop side of registering the hours document type: a shared-mime-info package and a desktop entry
// under the user's data folder, so that file managers open hours documents with this program.

// Where the two files go.
struct DocumentTypeFiles {
    QString mime_package;  // <data home>/mime/packages/tavimosto.xml
    QString desktop_entry; // <data home>/applications/tavimosto.desktop
};
DocumentTypeFiles document_type_files(const QString& data_home);

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
QString user_data_home();

// The running program's file as an absolute path with links resolved; empty when it cannot be found.
QString running_executable();

// Which of the two files a call rewrote.
struct DocumentTypeChanges {
    bool mime_package = false;
    bool desktop_entry = false;
};

// Writes each file whose content differs from what it should be, creating folders as needed, and leaves
// files that are up to date untouched. The first failure ends the writing silently; what was written before
// it stays.
DocumentTypeChanges write_document_type_files(const QString& data_home, const QString& executable, const QString& icon);
