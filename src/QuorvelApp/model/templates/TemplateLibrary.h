#pragma once

// The templates a chooser lists: the built-in ones that ship with the program and the user's own from
// the "Templates" folder of the application-support folder, by kind (mode): 0 projects ("quorv"), 1 text
// files ("xml"), 2 story sheets (built in only), 3 books ("qbt").
//
// A user template lying directly in a first-level folder takes that folder's name as its category;
// anywhere else it is "Other". Beside it may lie a sidecar property list (same path, extension "plist")
// with "description" and, for text files, "showOutline" (absent means YES).
//
// Templates are the user's files: the scan stays inside the Templates folder (links that lead out of it
// are skipped, hidden files and packages are not entered) and reads each sidecar with a size bound; a
// sidecar that cannot be read is ignored with a warning, so one damaged file never hides the others.
//
// A default template is named by a user-default value: the path of a user template, or "AppResource:"
// and the file name of a built-in one. Nothing is cached: every call reads the folders again.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString QXDefaultProjectTemplatePath = QStringLiteral("QXDefaultProjectTemplatePath");
inline const QString QXDefaultTextFileTemplatePath = QStringLiteral("QXDefaultTextFileTemplatePath");
inline const QString QVDocumentTemplateName = QStringLiteral("QVDocumentTemplateName");

struct TemplateRecord {
    QString path; // the template file; for a built-in story sheet, its class
    QString type; // "com.quorvel.quorvel.document", QVNoteClass, QVBookClass, or a sheet class
    QString title;
    QString summary;
    QString category;
    std::optional<bool> showOutline;
    bool builtIn { false };
    // A built-in project template that is made, not read from a file (the blank project).
    bool isBlankProject() const { return builtIn && path.endsWith(QStringLiteral("/Blank.quorv")) && type == projectType(); }
    static QString projectType() { return QStringLiteral("com.quorvel.quorvel.document"); }
};

namespace TemplateLibrary {

inline const QString AppResourcePrefix = QStringLiteral("AppResource:");

// The user's Templates folder (made on demand); empty when it cannot be had.
QString templatesFolder();
// The folder of the built-in template files.
QString builtInFolder();
// Tests point both elsewhere; empty restores the program's folders.
void setFolders(const QString& templates, const QString& builtIn);

QList<TemplateRecord> builtInTemplates(int mode);
QList<TemplateRecord> userTemplates(int mode);
std::optional<TemplateRecord> recordForBuiltInTemplate(const QString& fileName);
std::optional<TemplateRecord> recordForUserFile(const QString& path, const QString& templatesFolder);

// The fixed categories of the mode, then every folder directly in the Templates folder.
QStringList categories(int mode);
// The category name matches as LIKE does: case-sensitive, "*" and "?" as wildcards.
bool categoryMatches(const QString& category, const QString& pattern);
// Sorted by title, case-sensitively.
void sortByTitle(QList<TemplateRecord>& records);

// The user-default value that names the template file.
QString userDefaultsValueForPath(const QString& path);
// The key of the mode's default template, or empty (modes 2 and 3 have none).
QString defaultTemplateKey(int mode);
// The mode's default value: the stored one, else "AppResource:Blank.quorv" or "AppResource:General.xml".
QString defaultTemplateValue(int mode);
// The template of new text files: the default when it still exists, else the built-in "General.xml".
std::optional<TemplateRecord> defaultTextFileTemplate();

} // namespace TemplateLibrary
