/*
 * Builds template records from two sources: a fixed table of built-in templates and a scan of the
 * user's Templates folder. The table's entries pass through isAvailable and recordOf, the user's
 * files through recordForUserFile, which checks the location and reads the sidecar. The default
 * template is kept as a text value that userDefaultsValueForPath writes and
 * defaultTextFileTemplate turns back into a record. The folder functions look at the overrides
 * first, so setFolders has to run before the calls it is meant to affect.
 */
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QuorvelApp/model/resources/ChromeResolver.h"

#include "QVAppKit/model/files/QVAppKitExtensions.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace TemplateLibrary {

namespace {

struct BuiltIn {
    int mode;
    const char* file; // the file, or the sheet's class
    const char* type;
    const char* title;
    const char* summary;
    const char* category;
    // 0 and 1 become false and true in the record; -1 leaves its showOutline empty.
    int showOutline; // -1 unset
};

const char* const Project = "com.quorvel.quorvel.document";

// The order here is the order in which builtInTemplates lists the records. Titles and summaries
// are localized when a record is made, while the category stays as written so that it equals the
// fixed names in categories().
const BuiltIn builtIns[] = {
    { 0, "Blank.quorv", Project, "Blank", "An empty project template that can be used as a basis for any writing project.", "Blank", -1 },
    { 0, "Novel.quorv", Project, "Novel",
        "A project template that contains a novel manuscript, title page, and sample character and setting sheets.", "Fiction", -1 },
    { 0, "Screenplay.quorv", Project, "Screenplay",
        "A project template that contains a film script, title page, and sample character and setting sheets.", "Scripts", -1 },
    { 0, "Stage Play.quorv", Project, "Stage Play",
        "A project template that contains a stage play, title page, and sample character and setting sheets.", "Scripts", -1 },
    { 1, "General.xml", "QVNoteClass", "Blank",
        "A blank text file template with heading and body text styles suitable for outlines, notes or other general-purpose writing.",
        "Blank", 0 },
    { 1, "Novel.xml", "QVNoteClass", "Novel", "A text file template with chapter and section styles suitable for a novel manuscript.", "Fiction",
        1 },
    { 1, "Screenplay.xml", "QVNoteClass", "Screenplay",
        "A text file template with scene heading, action, character, parenthetical, dialog, and transition styles suitable for a screenplay.",
        "Scripts", 1 },
    { 1, "StagePlay.xml", "QVNoteClass", "Stage Play",
        "A text file template with act, scene heading, stage direction, character, character direction, dialog, and transition styles suitable "
        "for a stage play.",
        "Scripts", 1 },
    { 1, "TitlePage-Novel.xml", "QVNoteClass", "Title Page (Novel)", "A text file template for a novel manuscript title page.", "Fiction", 0 },
    { 1, "TitlePage-Script.xml", "QVNoteClass", "Title Page (Script)", "A text file template for a screenplay title page.", "Scripts", 0 },
    { 2, "QVCharacterClass", "QVCharacterClass", "Character",
        "A story sheet for tracking a character in your story. It includes fields for character summary, physical description, character "
        "development points and notes.",
        "Fiction", -1 },
    { 2, "QVPlotPointClass", "QVPlotPointClass", "Plot Point",
        "A story sheet for tracking a plot point in your story. It includes fields for summary, protagonist, antagonist, conflict, and notes.",
        "Fiction", -1 },
    { 2, "QVSettingClass", "QVSettingClass", "Setting",
        "A story sheet for tracking a setting (location) in your story.  It includes fields for setting summary, details, and notes", "Fiction",
        -1 },
    { 2, "QVSceneSheetClass", "QVSceneSheetClass", "Scene Sheet",
        "A story sheet for tracking a scene in your story. It includes fields for scene summary, POV characters,  links to plot and character "
        "development points, and notes.",
        "Scripts", -1 },
    { 2, "QVSectionSheetClass", "QVSectionSheetClass", "Section Sheet",
        "A story sheet for tracking a section (scene) in your story. It includes fields for section summary, POV characters, links to plot "
        "and character development points, and notes.",
        "Fiction", -1 },
    { 3, "PDFTemplate-Basic.qbt", "QVBookClass", "PDF Edition", "A PDF template with a title page and table of contents.", "Fiction", -1 },
    { 3, "PDFTemplate-Classic.qbt", "QVBookClass", "Blurb Trade Book (Classic)",
        "A PDF book with classic styling designed for novels and memoirs. This template is optimized for printing with Blurb–a professional "
        "printing service that provides global print and fulfillment, free ISBN, and distribution to Amazon and Ingram.",
        "Fiction", -1 },
    { 3, "PDFTemplate-Modern.qbt", "QVBookClass", "Blurb Trade Book (Modern)",
        "A PDF book with modern styling designed for general non-fiction. This template is optimized for printing with Blurb–a professional "
        "printing service that provides global print and fulfillment, free ISBN, and distribution to Amazon and Ingram.",
        "Fiction", -1 },
};

// An empty string means no override. The static lives inside the function, so it is constructed on
// the first call and does not depend on the order in which globals are set up.
QString& templatesOverride()
{
    static QString folder;
    return folder;
}

QString& builtInOverride()
{
    static QString folder;
    return folder;
}

// Story sheets have no files, so mode 2 and unknown modes give an empty extension, which
// userTemplates takes as nothing to scan for.
QString extensionForMode(int mode)
{
    switch (mode) {
    case 0:
        return QStringLiteral("quorv");
    case 1:
        return QStringLiteral("xml");
    case 3:
        return QStringLiteral("qbt");
    default:
        return QString();
    }
}

// The table names the item classes by their constants' names; records carry the classes themselves.
QString classNamed(const char* name)
{
    static const QHash<QString, QString> classes {
        { QStringLiteral("QVNoteClass"), QVNoteClass },
        { QStringLiteral("QVBookClass"), QVBookClass },
        { QStringLiteral("QVCharacterClass"), QVCharacterClass },
        { QStringLiteral("QVPlotPointClass"), QVPlotPointClass },
        { QStringLiteral("QVSettingClass"), QVSettingClass },
        { QStringLiteral("QVSceneSheetClass"), QVSceneSheetClass },
        { QStringLiteral("QVSectionSheetClass"), QVSectionSheetClass },
    };
    const QString key = QString::fromLatin1(name);
    // A name outside the table comes back unchanged. Project entries rely on this: their type is
    // already the document type and not the name of a constant.
    return classes.value(key, key);
}

TemplateRecord recordOf(const BuiltIn& entry)
{
    TemplateRecord record;
    // A sheet has no file, so its path holds the name from the table as it stands, while its type
    // below holds the class that the name maps to.
    record.path = entry.mode == 2 ? QString::fromLatin1(entry.file) : builtInFolder() + u'/' + QString::fromUtf8(entry.file);
    record.type = classNamed(entry.type);
    record.title = qv::localizedString(entry.title);
    record.summary = qv::localizedString(entry.summary);
    record.category = QString::fromLatin1(entry.category);
    if (entry.showOutline >= 0)
        record.showOutline = entry.showOutline == 1;
    record.builtIn = true;
    return record;
}

// Whether the built-in template can be had: the blank project is made, sheets need no file.
bool isAvailable(const BuiltIn& entry)
{
    // The blank project still gets a path ending in "/Blank.quorv", which isBlankProject() looks
    // for, although no such file has to exist.
    if (entry.mode == 2 || qstrcmp(entry.file, "Blank.quorv") == 0)
        return true;
    return QFileInfo(builtInFolder() + u'/' + QString::fromUtf8(entry.file)).isFile();
}

// The path inside the folder, resolved; empty when it leads outside it.
bool liesInside(const QString& path, const QString& folder)
{
    // Both paths are resolved through their links before they are compared, so a link inside the
    // folder that points elsewhere fails the test. canonicalFilePath() is empty for a path that
    // does not exist, and that fails too.
    const QString real = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash keeps a sibling with a longer name out: "/a/Templates2/x.xml" does not lie
    // inside "/a/Templates".
    return !real.isEmpty() && !root.isEmpty() && real.startsWith(root + u'/');
}

} // namespace

void setFolders(const QString& templates, const QString& builtIn)
{
    templatesOverride() = templates;
    builtInOverride() = builtIn;
}

QString templatesFolder()
{
    if (templatesOverride().isEmpty())
        return QVAppKitExtensions::processTemplatesFolder();
    // Runs on each call, so an override folder that was deleted in the meantime is made again.
    QDir().mkpath(templatesOverride());
    return templatesOverride();
}

QString builtInFolder()
{
    return builtInOverride().isEmpty() ? ChromeResolver::installedResourcesFolder() + QStringLiteral("/templates") : builtInOverride();
}

QList<TemplateRecord> builtInTemplates(int mode)
{
    QList<TemplateRecord> records;
    for (const BuiltIn& entry : builtIns) {
        if (entry.mode == mode && isAvailable(entry))
            records << recordOf(entry);
    }
    return records;
}

std::optional<TemplateRecord> recordForBuiltInTemplate(const QString& fileName)
{
    for (const BuiltIn& entry : builtIns) {
        // Only projects and text files are looked up by file name. A sheet or a book gives
        // nullopt, as does an entry whose file is not there.
        if (entry.mode <= 1 && QString::fromUtf8(entry.file) == fileName && isAvailable(entry))
            return recordOf(entry);
    }
    return std::nullopt;
}

std::optional<TemplateRecord> recordForUserFile(const QString& path, const QString& folder)
{
    const QFileInfo info(path);
    // The containment check comes before the sidecar is touched, so nothing is read for a file
    // whose real place is outside the folder.
    if (!info.isFile() || !liesInside(path, folder))
        return std::nullopt;
    TemplateRecord record;
    record.path = path;
    const QString extension = info.suffix();
    // The comparison is exact, and whatever is neither "xml" nor "qbt" counts as a project.
    // userTemplates has already filtered by extension; other callers must pass a template file.
    record.type = extension == QLatin1String("xml") ? QVNoteClass
        : extension == QLatin1String("qbt")         ? QVBookClass
                                                    : TemplateRecord::projectType();
    record.title = info.completeBaseName();
    record.category = QStringLiteral("Other");
    // Works on the path as given, relative to the folder: "Drafts/My.xml" splits into two parts
    // and gets "Drafts", while "My.xml" has one part and "Drafts/Old/My.xml" three, so both stay
    // "Other".
    if (path.startsWith(folder + u'/')) {
        const QStringList rest = path.mid(folder.size() + 1).split(u'/');
        if (rest.size() == 2)
            record.category = rest.first();
    }
    const QString sidecar = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".plist");
    if (QFileInfo(sidecar).isFile()) {
        constexpr qint64 SidecarLimit = 1024 * 1024;
        const qv::Result<QByteArray> data = qv::RegularFile::read(sidecar, SidecarLimit);
        // A read error is carried over into `plist`, so an unreadable file, a damaged list and a
        // list that is no dictionary all end in the one warning below. The template itself is
        // still returned.
        const qv::Result<qv::Value> plist = data ? qv::PropertyListSerialization::propertyListWithData(*data) : qv::Result<qv::Value>(std::unexpected(data.error()));
        if (plist && plist->kind() == qv::Value::Kind::Dictionary) {
            const qv::ValueDictionary dictionary = plist->toDictionary();
            record.summary = dictionary.value(QStringLiteral("description")).toString();
            // Only text files get a value here. Without a readable sidecar showOutline stays
            // empty, which differs from the true used when the sidecar merely lacks the key.
            if (record.type == QVNoteClass) {
                const qv::Value outline = dictionary.value(QStringLiteral("showOutline"));
                record.showOutline = outline.isNull() ? true : outline.toBool();
            }
        } else {
            qWarning().noquote() << QStringLiteral("WARNING: the description of the template %1 cannot be read; it is left out.").arg(info.fileName());
        }
    }
    return record;
}

QList<TemplateRecord> userTemplates(int mode)
{
    QList<TemplateRecord> records;
    const QString extension = extensionForMode(mode);
    const QString folder = templatesFolder();
    // An empty folder name must not reach the iterator, since Qt would take it as the current
    // directory.
    if (extension.isEmpty() || folder.isEmpty())
        return records;
    // Hidden entries are skipped and links are not followed into other folders.
    QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QFileInfo info(walk.next());
        // Folders are walked through but give no record themselves. The extension has to match in
        // case too, so "A.XML" is not listed.
        if (!info.isFile() || info.suffix() != extension)
            continue;
        if (std::optional<TemplateRecord> record = recordForUserFile(info.filePath(), folder))
            records << *record;
    }
    return records;
}

QStringList categories(int mode)
{
    // The fixed names come first and in this order; mode 1 has no "Blank" here although its
    // built-in "General.xml" carries that category.
    QStringList names = mode == 2 ? QStringList { QStringLiteral("Fiction"), QStringLiteral("Scripts") }
        : mode == 1               ? QStringList { QStringLiteral("Fiction"), QStringLiteral("Scripts"), QStringLiteral("Other") }
                                  : QStringList { QStringLiteral("Blank"), QStringLiteral("Fiction"), QStringLiteral("Scripts"), QStringLiteral("Other") };
    const QString folder = templatesFolder();
    if (folder.isEmpty())
        return names;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        // A folder with a package's extension is a file to the user, not a category.
        const bool isPackage = entry.fileName().lastIndexOf(u'.') > 0;
        // The test looks for a dot after the first character: "Old.quorv" has one at 3 and is
        // skipped, ".drafts" has its only dot at 0 and stays. A folder named like a fixed category
        // is not listed twice.
        if (isPackage || names.contains(entry.fileName()))
            continue;
        names << entry.fileName();
    }
    return names;
}

bool categoryMatches(const QString& category, const QString& pattern)
{
    // Escaping comes first, so that other special characters in the pattern stand for themselves.
    // It turns "*" into "\*" and "?" into "\?", and the next line swaps those escaped forms for
    // wildcards: "Fic*" ends up as "Fic.*" and matches "Fiction".
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("\\?"), QStringLiteral("."));
    // Anchoring makes the pattern cover the whole name, so "Fic" alone does not match "Fiction".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression), QRegularExpression::DotMatchesEverythingOption)
        .match(category)
        .hasMatch();
}

void sortByTitle(QList<TemplateRecord>& records)
{
    // Records with equal titles keep the order they came in. The comparison goes by character
    // code, which puts "Zebra" before "apple".
    std::stable_sort(records.begin(), records.end(), [](const TemplateRecord& a, const TemplateRecord& b) { return a.title.compare(b.title, Qt::CaseSensitive) < 0; });
}

QString userDefaultsValueForPath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString folder = templatesFolder();
    // This is a plain comparison of text, so the path must be spelled with the same folder that
    // templatesFolder() returns.
    if (!folder.isEmpty() && path.startsWith(folder + u'/'))
        return path;
    // Only the file name is stored, so the value still holds when the program's resources move. A
    // path outside the user's folder is taken for a built-in one without a check.
    return AppResourcePrefix + QFileInfo(path).fileName();
}

QString defaultTemplateKey(int mode)
{
    return mode == 0 ? QXDefaultProjectTemplatePath : mode == 1 ? QXDefaultTextFileTemplatePath
                                                                : QString();
}

QString defaultTemplateValue(int mode)
{
    const QString key = defaultTemplateKey(mode);
    // Modes without a key leave here, so the choice at the end only has to tell mode 0 from mode
    // 1.
    if (key.isEmpty())
        return QString();
    const QString stored = qv::UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(key).toString();
    // The stored value is returned without checking that its file exists; defaultTextFileTemplate
    // does that for text files.
    if (!stored.isEmpty())
        return stored;
    return AppResourcePrefix + (mode == 0 ? QStringLiteral("Blank.quorv") : QStringLiteral("General.xml"));
}

std::optional<TemplateRecord> defaultTextFileTemplate()
{
    const QString value = defaultTemplateValue(1);
    const QString folder = templatesFolder();
    std::optional<TemplateRecord> found;
    // A value of neither form leaves `found` empty, as does one whose file is gone.
    // "AppResource:Novel.xml" loses its 12-character prefix and is looked up as "Novel.xml".
    if (!folder.isEmpty() && value.startsWith(folder + u'/'))
        found = recordForUserFile(value, folder);
    else if (value.startsWith(AppResourcePrefix))
        found = recordForBuiltInTemplate(value.mid(AppResourcePrefix.size()));
    // The fallback can be empty as well when the built-in file is not installed, so callers have
    // to check the result.
    return found ? found : recordForBuiltInTemplate(QStringLiteral("General.xml"));
}

} // namespace TemplateLibrary
