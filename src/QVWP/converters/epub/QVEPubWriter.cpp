/*
 * Builds a book as files in a working folder and returns the zipped bytes. Both entry points
 * follow one order: make the folders, write the content pages, add the Kindle contents page when
 * that profile is on, write the NCX and OPF, then zip. The steps meet in m_package, where each
 * page leaves a contents entry that the closing steps draw on, so those must run last. Chapters
 * come from outline entries stored as attributes on the text: one helper creates them, another
 * groups them into ranges, and the chapter loop writes one file per range. A failing step ends the
 * run without data, except for the generated cover page.
 */
#include "QVWP/converters/epub/QVEPubWriter.h"

#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/epub/QVEPubArchive.h"
#include "QVWP/converters/epub/QVEPubFiles.h"
#include "QVWP/converters/html/QXHTMLWriter.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "QVWP/util/QVWPStringAdditions.h"
#include "QVWP/util/QXBitmapConversion.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using QVEPubFiles::stringValue;

namespace {

// Shared by the two steps of setupDirectories() that can fail to make a folder, so the caller sees
// the same error for both.
qv::Error workingDirectoryError()
{
    return qv::Error(QVEPubConverterErrorDomain, QVEPubError::WorkingDirectory, QStringLiteral("The file could not be created because a working directory could not be created."),
        QStringLiteral("Could not create working directory."));
}

// Makes a page title from a cleaned role: "title-page" becomes "Title-page". Only the first
// character changes.
QString withCapitalInitial(const QString& text)
{
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

// A role names files: lower case, and only letters, digits, "-" and "_" (anything else becomes "-").
QString basenameForRole(const QString& role)
{
    // For example "Title Page" gives "title-page", and "../x" gives "---x" and then "x" once the
    // leading hyphens are gone.
    QString name;
    for (QChar character : role.toLower()) {
        // The limit of 0x80 matters because isLetterOrNumber() also accepts letters such as "é",
        // which must become "-" here.
        const bool plain = (character.isLetterOrNumber() && character.unicode() < 0x80) || character == QLatin1Char('-') || character == QLatin1Char('_');
        name.append(plain ? character : QLatin1Char('-'));
    }
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    // A role made up only of replaced characters, such as "///", ends up empty and falls back to
    // "text", so a file name never starts with its extension.
    return name.isEmpty() ? QXTextPublicationRole : name;
}

// Pages lie directly in the OPS folder, so links in them are written relative to it: an image in
// its "images" folder becomes "images/cover.png".
QString relativeTo(const QString& folder, const QString& path)
{
    return QDir(folder).relativeFilePath(path);
}

// One kind of screenplay paragraph and its CSS. A style belongs to it by pagination value or by
// display name, and a null kindleDeclarations means that the plain declarations serve both
// profiles.
struct ScreenplayRule {
    qint64 pagination;
    QStringList names;
    const char* declarations;
    const char* kindleDeclarations;
};

// The order of the table counts, since the first rule that matches a style is the one used. The
// list is built once, on the first call.
const QList<ScreenplayRule>& screenplayRules()
{
    static const QList<ScreenplayRule> rules {
        { QVStyle::PaginateSceneHeading, { QStringLiteral("Scene Heading") }, "text-align:left; margin: 12pt 0 0 0; text-transform:uppercase;", nullptr },
        { QVStyle::PaginateAction, { QStringLiteral("Action") }, "text-align:left; margin: 12pt 0pt 0pt 0pt;", nullptr },
        { QVStyle::PaginateCharacter, { QStringLiteral("Character") }, "text-align:left; margin: 12pt 0 0 40%; text-transform:uppercase;",
            "text-align:center; margin: 12pt 0 0 0; text-transform:uppercase;" },
        { QVStyle::PaginateParenthetical, { QStringLiteral("Parenthetical") }, "text-align:left; margin: 0 35% 0 35%;", "text-align:center; margin: 0 0 0 0;" },
        { QVStyle::PaginateDialogue, { QStringLiteral("Dialog"), QStringLiteral("Dialogue") }, "text-align:left; margin: 0 20% 0 20%;", nullptr },
        { QVStyle::PaginateShot, { QStringLiteral("Shot") }, "text-align:left; margin: 12pt 0pt 0pt 0pt; text-transform:uppercase;", nullptr },
        { QVStyle::PaginateTransition, { QStringLiteral("Transition") }, "text-align:right; margin: 12pt 0 0 0; text-transform:uppercase;", nullptr },
    };
    return rules;
}

// Gives each matching style at most one CSS class rule; styles that match nothing are left out.
QString screenplayRulesForStylesheet(const QVStylesheet& stylesheet, bool kindle)
{
    QString rules;
    for (const auto& style : stylesheet.styles()) {
        for (const ScreenplayRule& rule : screenplayRules()) {
            // Either test is enough, and rules are tried in table order. A style displayed as
            // "Action" but paginated as dialogue therefore gets the Action rule, because that one
            // is reached first. Names are compared with case.
            if (style->paginationStyle() != rule.pagination && !rule.names.contains(style->displayName()))
                continue;
            const char* declarations = kindle && rule.kindleDeclarations ? rule.kindleDeclarations : rule.declarations;
            // Both arguments go through one arg() call, which fills the markers in a single pass,
            // so a percent sign in the inserted text is not taken for a marker.
            rules += QStringLiteral(".%1 {%2}\n").arg(QXHTMLWriter::cssNameForStyle(*style), QString::fromLatin1(declarations));
            break;
        }
    }
    return rules;
}

} // namespace

QVEPubWriter::QVEPubWriter() = default;
QVEPubWriter::~QVEPubWriter() = default;

// Reads from the Qt resources built into the program. A resource that cannot be opened gives a
// null string, which callers test with isNull() to tell that it is missing.
QString QVEPubWriter::resourceText(const QString& name)
{
    QFile file(QStringLiteral(":/QVWP/epub/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// An explicit isScreenplay flag in the settings decides the matter, even when it is false. Only
// without one does the stylesheet decide, by having a style of the name looked up below.
bool QVEPubWriter::isScreenplay(const qv::ValueDictionary& documentAttributes)
{
    const qv::Value settings = documentAttributes.value(QXSettingsDocumentAttribute);
    if (settings.kind() == qv::Value::Kind::Dictionary) {
        const qv::Value documentSettings = settings.toDictionary().value(QStringLiteral("documentSettings"));
        if (documentSettings.kind() == qv::Value::Kind::Dictionary) {
            const qv::Value flag = documentSettings.toDictionary().value(QStringLiteral("isScreenplay"));
            if (!flag.isNull())
                return flag.toBool();
        }
    }
    const auto* stylesheet = documentAttributes.value(QVStylesheetDocumentAttribute).object<QVStylesheet>();
    return stylesheet && stylesheet->styleForName(QStringLiteral("Scene_20_Heading"));
}

// The "p" rule sets the font for all paragraphs, while the class rules set only alignment, margins
// and capitals, so the two combine. A value that holds no stylesheet gives a null string.
QString QVEPubWriter::screenplayStylesheetForStylesheet(const qv::Value& stylesheet)
{
    const auto* sheet = stylesheet.object<QVStylesheet>();
    if (!sheet)
        return QString();
    return QStringLiteral("p {font-family: Courier;}\n") + screenplayRulesForStylesheet(*sheet, false);
}

// The default Kindle styles come first and the screenplay rules after them, because of two CSS
// rules of equal weight the later one wins. Without a stylesheet object the defaults are returned
// alone.
QString QVEPubWriter::kindleScreenplayStylesheetForStylesheet(const qv::Value& stylesheet)
{
    const QString resource = resourceText(QStringLiteral("DefaultKindleStyles.css"));
    if (resource.isNull())
        return QString();
    const auto* sheet = stylesheet.object<QVStylesheet>();
    if (!sheet)
        return resource;
    return resource + QStringLiteral("p.toc-0 {text-align:left; text-indent:0;}\np {text-align:left; text-indent:0; font-family: Courier;}\n")
        + screenplayRulesForStylesheet(*sheet, true);
}

// MARK: Outline and chapters

qv::Ref<qv::AttributedString> QVEPubWriter::ensureOutlineForAttributedString(const qv::AttributedString& text)
{
    // Only the first character is tested: a text with an entry there is taken as already outlined
    // and is copied unchanged.
    if (text.length() == 0 || text.attribute(QVOutlineElementAttributeName, 0).object<QVOutline>())
        return text.copy();
    // The work is done on a separate storage, so the caller's text keeps its attributes as they
    // were.
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    storage->setAttributedString(text);
    storage->beginEditing();
    // Taken once for the whole loop, which is enough because the loop changes attributes only and
    // never characters or offsets.
    const QString string = storage->string();
    qv::RefPtr<QVOutline> current;
    qint64 start = 0;
    while (start < storage->length()) {
        qint64 end = 0;
        qint64 contentsEnd = 0;
        // `end` lies after the paragraph's line break and `contentsEnd` before it. For "Intro\n"
        // at 0 they are 6 and 5, so the entry covers the break but its title is "Intro".
        storage->getParagraphStart(nullptr, &end, &contentsEnd, qv::Range { start, 0 });
        const qv::Range paragraph { start, end - start };
        const auto* style = storage->attribute(qv::ParagraphStyleAttributeName, start).object<qv::ParagraphStyle>();
        if (!style) {
            storage->addAttribute(qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle(), paragraph);
        }
        const qint64 headerLevel = style ? style->headerLevel() : 0;
        // Only body text that follows body text extends the current entry. Paragraphs with header
        // levels 1, 0, 0, 2 give three entries: the heading, one for both body paragraphs, and the
        // second heading. Two headings in a row never share an entry.
        if (current && headerLevel <= 0 && current->level() < 1) {
            current->setRange(qv::Range { current->range().location, paragraph.end() - current->range().location });
        } else {
            current = QVOutline::entryWithRange(paragraph, headerLevel);
            current->setTitle(string.mid(start, contentsEnd - start));
            current->setIdentifier(QVWPAdditions::uniqueID());
        }
        // Paragraphs of one entry carry the same object, not equal copies, since
        // rangeOfChunkInAttributedString() tells entries apart by pointer.
        storage->addAttribute(QVOutlineElementAttributeName, qv::Ref<QVOutline>(*current), paragraph);
        start = end;
    }
    storage->endEditing();
    return storage;
}

qv::Range QVEPubWriter::rangeOfChunkInAttributedString(const qv::AttributedString& text, qint64 location, QList<QVOutline*>* entries)
{
    // Without an entry at `location` the whole rest of the text is one chapter and `entries` stays
    // empty; the caller then makes an entry of its own.
    const qv::Range rest { location, text.length() - location };
    qv::Range run;
    auto* first = text.attribute(QVOutlineElementAttributeName, location, &run, rest).object<QVOutline>();
    if (!first)
        return rest;
    // Entries are refreshed as they are met, so that their ranges start where their headings do.
    first->setRange(run);
    // The list holds bare pointers to objects that the text's attributes refer to, so the text
    // must outlive the list.
    entries->append(first);
    qint64 end = run.end();
    while (end < text.length()) {
        auto* entry = text.attribute(QVOutlineElementAttributeName, end, &run, qv::Range { end, text.length() - end }).object<QVOutline>();
        // The first entry is taken whatever its level, and only a later one of level 1 ends the
        // chapter. With level 1 at 0–10, level 0 at 10–50 and level 1 at 50–60, the chapter from 0
        // is 50 long and has two entries. Runs without an entry are simply included.
        if (entry && entry != entries->last()) {
            if (entry->level() == 1)
                break;
            entry->setRange(run);
            entries->append(entry);
        } else if (entry) {
            // The same entry met again after a gap is stretched to the end of this run, not listed
            // twice.
            entry->setRange(qv::Range { entry->range().location, run.end() - entry->range().location });
        }
        end = run.end();
    }
    // Identifiers are needed before the chapter is written, because contents entries use them as
    // link fragments.
    for (QVOutline* entry : std::as_const(*entries)) {
        if (entry->identifier().isEmpty())
            entry->setIdentifier(QVWPAdditions::uniqueID());
    }
    return qv::Range { location, end - location };
}

// MARK: Entry points

std::optional<QByteArray> QVEPubWriter::dataFromAttributedString(const qv::AttributedString& text, const qv::ValueDictionary& documentAttributes, qv::Error* error)
{
    m_documentAttributes = documentAttributes;
    m_package.setDocumentAttributes(documentAttributes);
    // Chapters are cut at outline entries, so a text without them is given them first.
    // dataFromItems() does not do this: there, a text with no entries at all becomes a single
    // chapter.
    const qv::Ref<qv::AttributedString> completed = ensureOutlineForAttributedString(text);
    m_documentSequence = 1;
    // The short-circuit keeps the order: each step runs only if the one before succeeded, and the
    // package files are written after the pages have registered their entries.
    if (!setupDirectories(error) || !encodeAttributedString(*completed, documentAttributes, error) || !encodeKindleContents(error) || !finishPublication(error))
        return std::nullopt;
    return dataForPublicationInWorkingDirectory(error);
}

std::optional<QByteArray> QVEPubWriter::dataFromItems(const QList<QVEPubItem>& items, const qv::ValueDictionary& documentAttributes, qv::Error* error)
{
    m_documentAttributes = documentAttributes;
    m_package.setDocumentAttributes(documentAttributes);
    if (!setupDirectories(error))
        return std::nullopt;
    // Set once per book and not per item, so file names go on across texts: after a first text
    // with two chapters, the next one starts at "main-3.xhtml".
    m_documentSequence = 1;
    // A cover page is generated only when the book opens with a text; a book that opens with an
    // image gets none.
    if (!items.isEmpty() && items.first().text)
        static_cast<void>(encodeCover(nullptr)); // a publication without its cover page is still whole
    for (const QVEPubItem& item : items) {
        if (item.text) {
            if (!encodeAttributedString(*item.text, item.documentAttributes, error))
                return std::nullopt;
        } else if (!item.image.isNull() || item.url.isLocalFile()) {
            if (!encodeImage(item, error))
                return std::nullopt;
        }
    }
    if (!encodeKindleContents(error) || !finishPublication(error))
        return std::nullopt;
    return dataForPublicationInWorkingDirectory(error);
}

bool QVEPubWriter::encodeKindleContents(qv::Error* error)
{
    // The package's guide names the contents page in the Kindle profile, so every book of it has one.
    if (!useKindleProfile())
        return true;
    const QString source = QStringLiteral("toc-content.xhtml");
    if (!m_package.encodeTOC(QDir(m_OPSDirectory).filePath(source), error))
        return false;
    // The contents page goes behind a cover that opens the book, and otherwise to the very front.
    // Its file is written before its own entry is inserted.
    const bool leadingCover = !m_package.tocItems().isEmpty() && m_package.tocItems().first().cssClass == QXCoverPublicationRole;
    m_package.insertTOCItem(leadingCover ? 1 : 0, QVEPubTOCItem { QStringLiteral("Table of Contents"), QStringLiteral("toc"), m_package.identifierForHref(source), source, 1 });
    return true;
}

// MARK: Working folder

bool QVEPubWriter::setupDirectories(qv::Error* error)
{
    QTemporaryDir made(QDir(QDir::tempPath()).filePath(QStringLiteral("ePubXXXXXX")));
    if (!made.isValid()) {
        qv::setError(error, workingDirectoryError());
        return false;
    }
    // The folder has to outlive this local object, as later steps fill it and zip it;
    // dataForPublicationInWorkingDirectory() removes it.
    made.setAutoRemove(false);
    m_workingDirectory = made.path();
    m_OPSDirectory = QDir(m_workingDirectory).filePath(QStringLiteral("OPS"));
    m_styleDirectory = QDir(m_OPSDirectory).filePath(QStringLiteral("css"));
    m_imagesDirectory = QDir(m_OPSDirectory).filePath(QStringLiteral("images"));
    // mkdir() creates a single level, so OPS must come before the two folders inside it.
    for (const QString& folder : { m_OPSDirectory, m_styleDirectory, m_imagesDirectory }) {
        if (!QDir().mkdir(folder)) {
            qv::setError(error, workingDirectoryError());
            return false;
        }
    }
    // The package path given here must match the place where finishPublication() writes "toc.opf",
    // since it is named to the container data before the file exists.
    return QVEPubFiles::writeFile(QDir(m_workingDirectory).filePath(QStringLiteral("mimetype")), QByteArrayLiteral("application/epub+zip"), error)
        && m_package.encodeMetaInf(m_workingDirectory, QStringLiteral("OPS/toc.opf"), error);
}

bool QVEPubWriter::finishPublication(qv::Error* error)
{
    return m_package.encodeNCX(QDir(m_OPSDirectory).filePath(QStringLiteral("toc.ncx")), error)
        && m_package.encodeOPF(QDir(m_OPSDirectory).filePath(QStringLiteral("toc.opf")), error);
}

std::optional<QByteArray> QVEPubWriter::dataForPublicationInWorkingDirectory(qv::Error* error)
{
    // The folder is removed only after the bytes have been read into memory, and stays when the
    // intermediate files are to be kept.
    std::optional<QByteArray> data = QVEPubArchive::zipPublication(m_workingDirectory, error);
    if (data && !m_preserveIntermediateFiles)
        QDir(m_workingDirectory).removeRecursively();
    return data;
}

// MARK: Content files

bool QVEPubWriter::encodeStylesheet(const qv::AttributedString& text, const qv::ValueDictionary& textAttributes, qv::Error* error)
{
    // Chapters of every text link to this one path, "css/main.css" as seen from the OPS folder.
    const QString path = QDir(m_styleDirectory).filePath(QStringLiteral("main.css"));
    if (isScreenplay(textAttributes)) {
        const qv::Value stylesheet = textAttributes.value(QVStylesheetDocumentAttribute);
        const QString rules = useKindleProfile() ? kindleScreenplayStylesheetForStylesheet(stylesheet) : screenplayStylesheetForStylesheet(stylesheet);
        // A stylesheet that cannot be written fails the book like any other of its files.
        return QVEPubFiles::writeFile(path, rules.toUtf8(), error);
    }
    const QString resource = resourceText(useKindleProfile() ? QStringLiteral("DefaultKindleStyles.css") : QStringLiteral("DefaultEPubStyles.css"));
    QFile::remove(path);
    return !resource.isNull() && QVEPubFiles::writeFile(path, resource.toUtf8(), error);
}

bool QVEPubWriter::encodeAttributedString(const qv::AttributedString& given, const qv::ValueDictionary& textAttributes, qv::Error* error)
{
    const bool screenplay = isScreenplay(textAttributes);
    // The ranges and entry pointers below refer to this object, so it is settled here and kept
    // until the last chapter is written.
    qv::Ref<qv::AttributedString> text = given.copy();
    if (screenplay) {
        // Capitals and the like of screenplay styles are written into the characters.
        qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
        storage->setAttributedString(given);
        QVWPAdditions::applyStyleTransformToText(*storage);
        text = storage;
    }
    if (!encodeStylesheet(*text, textAttributes, error))
        return false;

    qv::ValueDictionary htmlAttributes = m_documentAttributes;
    htmlAttributes.insert(NSFileTypeDocumentAttribute, QStringLiteral("public.xhtml"));
    htmlAttributes.insert(QXHTMLStylesheetPath, qv::ValueArray { QStringLiteral("css/main.css") });
    htmlAttributes.insert(QXHTMLImagesDirectory, m_imagesDirectory);

    qint64 location = 0;
    while (location < text->length()) {
        QList<QVOutline*> entries;
        const qv::Range chapter = rangeOfChunkInAttributedString(*text, location, &entries);
        if (screenplay)
            entries.removeIf([](QVOutline* entry) { return entry->level() == 0; });
        qv::RefPtr<QVOutline> made;
        if (entries.isEmpty()) {
            made = QVOutline::entryWithRange(chapter, 1);
            made->setTitle(screenplay ? QStringLiteral("Script") : QStringLiteral("Chapter"));
            made->setIdentifier(QVWPAdditions::uniqueID());
            entries.append(made.get());
        }
        const QString fileName = QStringLiteral("main-%1.xhtml").arg(m_documentSequence);
        const QString filePath = QDir(m_OPSDirectory).filePath(fileName);

        auto writer = qv::make<QXHTMLWriter>(text);
        writer->setIncludeParagraphStyles(true);
        writer->setIncludeTextStyles(false);
        if (useKindleProfile())
            writer->setHTMLProfile(QXHTMLWriter::KindleProfile);
        const qv::ValueDictionary options { { QXBaseURLDocumentOption, QUrl::fromLocalFile(filePath) } };
        const std::optional<QByteArray> data = writer->dataFromRange(chapter, &options, htmlAttributes, error);
        if (!data) {
            // The general message is used only when the XHTML writer has left no error of its own.
            if (error && error->domain().isEmpty())
                *error = qv::Error(QVEPubConverterErrorDomain, QVEPubError::ChapterNotWritten, QStringLiteral("The chapter “%1” could not be written.").arg(fileName));
            return false;
        }
        if (!QVEPubFiles::writeFile(filePath, *data, error))
            return false;

        // One entry that spans the whole text, such as 0–500 in a text of 500 characters, means
        // the text is a single chapter. The document's title then comes before the entry's, with
        // "Untitled" as the last resort.
        if (entries.size() == 1 && entries.first()->range() == qv::Range { 0, text->length() }) {
            QString title = stringValue(textAttributes, NSTitleDocumentAttribute);
            if (title.isEmpty())
                title = entries.first()->title();
            if (title.isEmpty())
                title = QStringLiteral("Untitled");
            m_package.addTOCItem(QVEPubTOCItem { title, QStringLiteral("chapter"), entries.first()->identifier(), fileName, 1 });
        } else {
            for (qsizetype index = 0; index < entries.size(); ++index) {
                const QVOutline* entry = entries.at(index);
                // Body text gets no line in the contents, though it is still part of the chapter
                // file.
                if (!screenplay && entry->level() < 1)
                    continue;
                // The first entry links to the file itself and later ones to a place in it, as in
                // "main-2.xhtml#" plus the identifier. The index counts skipped entries too, so a
                // level 2 heading after opening body text keeps its fragment.
                const QString source = index == 0 ? fileName : fileName + QLatin1Char('#') + entry->identifier();
                const QString title = entry->title().isEmpty() ? QStringLiteral("Chapter %1.xhtml").arg(m_documentSequence) : entry->title();
                m_package.addTOCItem(QVEPubTOCItem { title, QStringLiteral("chapter"), entry->identifier(), source, entry->level() });
            }
        }
        ++m_documentSequence;
        // A chapter holds at least one run of characters, so the loop always moves forward.
        location = chapter.end();
    }
    return true;
}

bool QVEPubWriter::encodeCover(qv::Error* error)
{
    // A missing template ends the step before any contents entry is added for the cover.
    QString page = resourceText(QStringLiteral("DefaultEPubTextMarkup.xml"));
    if (page.isNull())
        return false;
    page.replace(QXEPubTemplateTitleVariable, QVEPubFiles::escapedMarkup(m_package.title()));
    page.replace(QXEPubTemplateAuthorVariable, QVEPubFiles::escapedMarkup(m_package.author()));
    m_package.addTOCItem(QVEPubTOCItem { QStringLiteral("Cover"), QStringLiteral("cover"), QStringLiteral("cover"), QStringLiteral("cover.xhtml"), 1 });
    return QVEPubFiles::writeFile(QDir(m_OPSDirectory).filePath(QStringLiteral("cover.xhtml")), page.toUtf8(), error);
}

QString QVEPubWriter::readableImagePath(const QUrl& url) const
{
    if (!url.isLocalFile() || m_resourceDirectory.isEmpty())
        return QString();
    // Canonical paths have links and ".." resolved, so the comparison is between real places on
    // disk. They are empty for files that do not exist, which are refused along with folders.
    const QFileInfo file(url.toLocalFile());
    const QString root = QFileInfo(m_resourceDirectory).canonicalFilePath();
    const QString path = file.canonicalFilePath();
    // The added "/" keeps a neighbouring folder from matching: with the root "/book/art", the file
    // "/book/art2/a.png" is refused.
    if (root.isEmpty() || path.isEmpty() || !file.isFile() || !path.startsWith(root + QLatin1Char('/')))
        return QString();
    return path;
}

bool QVEPubWriter::encodeImage(const QVEPubItem& item, qv::Error* error)
{
    QString role = stringValue(item.documentAttributes, QXPublicationRoleDocumentAttribute);
    if (role.isEmpty())
        role = QXTextPublicationRole;
    const QString basename = basenameForRole(role);

    const QString extension = QFileInfo(item.url.path()).suffix();
    const QString lower = extension.toLower();
    const QString source = readableImagePath(item.url);
    // PNG and JPEG files are copied byte for byte under their own extension; the rest is written
    // as PNG. For the role "cover", "a.JPG" asks for the name "cover.JPG" and "a.tiff" for
    // "cover.png".
    const bool copies = !source.isEmpty() && (lower == QLatin1String("png") || lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"));
    qv::Result<QString> imagePath = QVWPAdditions::uniqueFileNameForFilename(basename + QLatin1Char('.') + (copies ? extension : QStringLiteral("png")), m_imagesDirectory);
    if (!imagePath) {
        qv::setError(error, imagePath.error());
        return false;
    }
    if (copies) {
        // QFile::copy() does not overwrite an existing file, which is one reason the name has to
        // be unique.
        if (!QFile::copy(source, *imagePath)) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("The image “%1” couldn't be copied.").arg(QFileInfo(source).fileName())));
            return false;
        }
    } else {
        // The item's own image comes first, and the file is loaded only when there is none and
        // readableImagePath() has accepted it.
        QImage image = item.image;
        if (image.isNull() && !source.isEmpty())
            image.load(source);
        const QByteArray png = image.isNull() ? QByteArray() : QXBitmapConversion::PNGDataWithInterlacing(image, false);
        if (png.isEmpty()) {
            qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("The image of the “%1” page couldn't be written.").arg(role), QStringLiteral("The item has no image the book may use.")));
            return false;
        }
        if (!QVEPubFiles::writeFile(*imagePath, png, error))
            return false;
    }

    QString page = resourceText(QStringLiteral("DefaultEPubImageMarkup.xml"));
    const QString relative = relativeTo(m_OPSDirectory, *imagePath);
    // The first image with the cover role becomes the book's cover image; later ones still get
    // pages but do not replace it.
    if (m_package.coverImagePath().isEmpty() && role == QXCoverPublicationRole)
        m_package.setCoverImagePath(relative);
    page.replace(QXEPubTemplateTitleVariable, QVEPubFiles::escapedMarkup(role));
    page.replace(QXEPubTemplateImageURLVariable, QVEPubFiles::escapedMarkup(relative));

    qv::Result<QString> pagePath = QVWPAdditions::uniqueFileNameForFilename(basename + QStringLiteral(".xhtml"), m_OPSDirectory);
    if (!pagePath) {
        qv::setError(error, pagePath.error());
        return false;
    }
    // Taken from the path actually granted, since a second page with the same role cannot reuse
    // the plain name.
    const QString pageName = QFileInfo(*pagePath).fileName();
    QString title = stringValue(item.documentAttributes, NSTitleDocumentAttribute);
    // A cover page is titled after its role even when the item has a title; other pages fall back
    // to the role only when they have none.
    if (role == QXCoverPublicationRole || title.isEmpty())
        title = withCapitalInitial(basename);
    m_package.addTOCItem(QVEPubTOCItem { title, basename, QFileInfo(pageName).completeBaseName(), pageName, 1 });
    // Replacing text in a null string leaves it null, so a missing template is still recognised
    // here.
    if (page.isNull()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteVolumeReadOnly, QStringLiteral("The page “%1” couldn't be saved.").arg(pageName)));
        return false;
    }
    return QVEPubFiles::writeFile(*pagePath, page.toUtf8(), error);
}
