/*
 * Keeps a table of type declarations under lower-cased identifiers, with two indexes that lead
 * from an extension or a MIME type back to those identifiers. Declaring a type fills all three
 * together, so an identifier found in an index can be looked up in the table without a further
 * check. Keys go through the same small helpers on storing and on lookup, while answers give the
 * spelling that was declared. Conformance is worked out by walking the declared parents at query
 * time, and the type of a file on disk is decided from the extension index, that walk and the
 * file's attributes.
 */
#include "platform/foundation/TypeRegistry.h"

#include "platform/foundation/LocalizedString.h"

#include <QFileInfo>
#include <QSet>

namespace qv {

namespace {

const QString PasteboardMimePrefix = QStringLiteral("application/x-");

// The common form of identifiers, extensions and MIME types used as keys. Storing and lookup must
// both pass through it, or " Public.RTF" would miss "public.rtf".
QString key(const QString& text)
{
    return text.trimmed().toLower();
}

// Trimming comes before the test for the dot, so " .RTF" becomes "rtf". One leading dot is
// dropped, no more.
QString extensionKey(const QString& extension)
{
    QString k = key(extension);
    return k.startsWith(QLatin1Char('.')) ? k.mid(1) : k;
}

// Parameters play no part in a lookup. The seeds rely on this: "text/plain;charset=utf-8" shares
// the key "text/plain" with the plain text type, which is seeded earlier and so stays the
// preferred answer.
QString mimeKey(const QString& mimeType)
{
    // "text/plain; charset=utf-8" names "text/plain".
    return key(mimeType.section(QLatin1Char(';'), 0, 0));
}

// A row of the built-in table, in plain C strings that the constructor turns into a Declaration.
// The order within `extensions` and `mimeTypes` matters, since the first entry is the preferred
// one: JPEG answers "jpeg" before "jpg". The order of the rows decides between types that claim
// the same extension or MIME type.
struct Seed {
    const char* identifier;
    std::initializer_list<const char*> conformsTo;
    std::initializer_list<const char*> extensions;
    std::initializer_list<const char*> mimeTypes;
    const char* description;
};

// Standard types first, then formats of others that the program reads or writes, then its own.
const Seed seeds[] = {
    { "public.item", {}, {}, {}, "Item" },
    { "public.content", {}, {}, {}, "Content" },
    { "public.composite-content", { "public.content" }, {}, {}, "Mixed content" },
    { "public.data", { "public.item" }, {}, { "application/octet-stream" }, "Data" },
    { "public.directory", { "public.item" }, {}, {}, "Directory" },
    { "public.folder", { "public.directory" }, {}, { "inode/directory" }, "Folder" },
    { "com.apple.package", { "public.directory" }, {}, {}, "Package" },
    { "public.executable", { "public.item" }, {}, {}, "Executable" },
    { "public.unix-executable", { "public.data", "public.executable" }, {}, { "application/x-executable" }, "Unix executable" },
    { "public.archive", { "public.data" }, {}, {}, "Archive" },
    { "public.zip-archive", { "public.archive" }, { "zip" }, { "application/zip" }, "ZIP archive" },
    { "public.text", { "public.data", "public.content" }, {}, {}, "Text" },
    { "public.plain-text", { "public.text" }, { "txt", "text" }, { "text/plain" }, "Plain text document" },
    { "public.utf8-plain-text", { "public.plain-text" }, {}, { "text/plain;charset=utf-8" }, "Unicode text (UTF-8)" },
    { "public.comma-separated-values-text", { "public.plain-text" }, { "csv" }, { "text/csv" }, "Comma-separated values" },
    { "public.rtf", { "public.text" }, { "rtf" }, { "text/rtf", "application/rtf" }, "Rich text document" },
    { "public.html", { "public.text" }, { "html", "htm" }, { "text/html" }, "HTML document" },
    { "public.xml", { "public.text" }, { "xml" }, { "application/xml", "text/xml" }, "XML document" },
    { "public.xhtml", { "public.html", "public.xml" }, { "xhtml", "xht" }, { "application/xhtml+xml" }, "XHTML document" },
    { "public.json", { "public.text" }, { "json" }, { "application/json" }, "JSON document" },
    { "com.apple.property-list", { "public.data" }, { "plist" }, { "application/x-plist" }, "Property list" },
    { "com.apple.rtfd", { "com.apple.package", "public.composite-content" }, { "rtfd" }, {}, "Rich text document with attachments" },
    { "net.daringfireball.markdown", { "public.plain-text" }, { "md", "markdown" }, { "text/markdown" }, "Markdown document" },
    { "org.textbundle.package", { "com.apple.package", "public.composite-content" }, { "textbundle" }, {}, "TextBundle document" },
    { "com.quoteunquoteapps.fountain", { "public.plain-text" }, { "fountain" }, {}, "Fountain screenplay" },
    { "com.finaldraft.fdx", { "public.xml" }, { "fdx" }, {}, "FDX screenplay" },
    { "org.opml.opml", { "public.xml" }, { "opml" }, { "text/x-opml" }, "OPML outline" },
    { "com.finaldraft.fcf", { "public.data", "public.content" }, { "fcf" }, {}, "FCF screenplay" },
    { "com.adobe.pdf", { "public.data", "public.composite-content" }, { "pdf" }, { "application/pdf" }, "PDF document" },
    { "com.microsoft.word.doc", { "public.data", "public.composite-content" }, { "doc" }, { "application/msword" }, "Word 97 document" },
    { "org.openxmlformats.wordprocessingml.document", { "public.zip-archive", "public.composite-content" }, { "docx" },
        { "application/vnd.openxmlformats-officedocument.wordprocessingml.document" }, "Word document" },
    { "org.oasis-open.opendocument.text", { "public.zip-archive", "public.composite-content" }, { "odt" },
        { "application/vnd.oasis.opendocument.text" }, "OpenDocument text" },
    { "org.oasis-open.opendocument.text-flat-xml", { "public.xml", "public.composite-content" }, { "fodt" },
        { "application/vnd.oasis.opendocument.text-flat-xml" }, "Flat OpenDocument text" },
    { "org.idpf.epub-container", { "public.zip-archive", "public.composite-content" }, { "epub" }, { "application/epub+zip" }, "EPUB book" },
    { "com.literatureandlatte.scrivener2", { "com.apple.package" }, { "scriv" }, {}, "Scrivener project" },
    { "public.image", { "public.data", "public.content" }, {}, {}, "Image" },
    { "public.jpeg", { "public.image" }, { "jpeg", "jpg", "jpe" }, { "image/jpeg" }, "JPEG image" },
    { "public.png", { "public.image" }, { "png" }, { "image/png" }, "PNG image" },
    { "public.tiff", { "public.image" }, { "tiff", "tif" }, { "image/tiff" }, "TIFF image" },
    { "com.compuserve.gif", { "public.image" }, { "gif" }, { "image/gif" }, "GIF image" },
    { "com.microsoft.bmp", { "public.image" }, { "bmp" }, { "image/bmp" }, "BMP image" },
    { "com.microsoft.ico", { "public.image" }, { "ico" }, { "image/vnd.microsoft.icon" }, "Windows icon image" },
    { "org.webmproject.webp", { "public.image" }, { "webp" }, { "image/webp" }, "WebP image" },
    { "public.svg-image", { "public.image", "public.xml" }, { "svg" }, { "image/svg+xml" }, "SVG image" },
    { "com.quorvel.quorvel.document", { "public.data", "public.composite-content" }, { "quorv" },
        { "application/x-quorvel-project" }, "Quorvel project" },
    { "com.quorvel.quorvel.styled-text-object", { "public.data" }, {}, {}, "Quorvel styled text" },
};

QStringList strings(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* item : list)
        result.append(QString::fromUtf8(item));
    return result;
}

} // namespace

// Built on the first call and kept until the program ends, so types declared here later are seen
// by all users of the shared registry.
TypeRegistry& TypeRegistry::shared()
{
    static TypeRegistry registry(true);
    return registry;
}

// Seeds go through `declare` like later types, so they get the same keys and can be replaced in
// the same way.
TypeRegistry::TypeRegistry(bool seeded)
{
    if (!seeded)
        return;
    for (const Seed& seed : seeds) {
        declare({ QString::fromUtf8(seed.identifier), strings(seed.conformsTo), strings(seed.extensions), strings(seed.mimeTypes),
            QString::fromUtf8(seed.description) });
    }
}

// Stores the declaration and brings both indexes up to date. An identifier that is blank after
// trimming is ignored without an error.
void TypeRegistry::declare(const Declaration& declaration)
{
    QString id = key(declaration.identifier);
    if (id.isEmpty())
        return;
    // The old index entries must go before the insert below, which overwrites the declaration
    // `previous` points to. Without this step an extension the new declaration no longer lists
    // would still lead to the type. A redeclared type also joins the end of its lists again,
    // behind other claimants. A list left empty here reads as "not declared" in the lookups.
    if (const Declaration* previous = find(id)) {
        for (const QString& extension : previous->extensions)
            m_byExtension[extensionKey(extension)].removeAll(id);
        for (const QString& mimeType : previous->mimeTypes)
            m_byMimeType[mimeKey(mimeType)].removeAll(id);
    }
    // Only the leading dot is removed from the stored copy. Case is kept for the answers of
    // `extensions`, while the index key is lower-cased separately.
    Declaration stored = declaration;
    for (QString& extension : stored.extensions)
        extension = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    m_declarations.insert(id, stored);
    for (const QString& extension : stored.extensions) {
        // Spellings that differ only in case share a key: a type listing "JPG" and "jpg" is
        // entered once. Appending keeps earlier claimants in front.
        QStringList& ids = m_byExtension[extensionKey(extension)];
        if (!ids.contains(id))
            ids.append(id);
    }
    for (const QString& mimeType : stored.mimeTypes) {
        QStringList& ids = m_byMimeType[mimeKey(mimeType)];
        if (!ids.contains(id))
            ids.append(id);
    }
}

// The pointer leads into the hash and may not be kept across a call to `declare`, which can move
// or overwrite the entry. Null means the type is not declared.
const TypeRegistry::Declaration* TypeRegistry::find(const QString& identifier) const
{
    auto found = m_declarations.constFind(key(identifier));
    return found == m_declarations.cend() ? nullptr : &*found;
}

bool TypeRegistry::isDeclared(const QString& identifier) const
{
    return find(identifier) != nullptr;
}

// Walks the claimants in order of declaration and takes the first that fits; an empty
// `conformingTo` accepts the first of them.
std::optional<QString> TypeRegistry::preferredIdentifierForExtension(const QString& extension, const QString& conformingTo) const
{
    for (const QString& id : m_byExtension.value(extensionKey(extension))) {
        // `find` cannot return null here: identifiers enter the index only along with their
        // declaration, and declarations are replaced but not removed. Going through it gives back
        // the identifier as declared instead of the lower-cased key.
        if (conformingTo.isEmpty() || conformsTo(id, conformingTo))
            return find(id)->identifier;
    }
    return std::nullopt;
}

// Unlike the lookup by extension this has no conformance filter; the first claimant wins.
// "text/html; charset=utf-8" answers "public.html".
std::optional<QString> TypeRegistry::preferredIdentifierForMimeType(const QString& mimeType) const
{
    QStringList ids = m_byMimeType.value(mimeKey(mimeType));
    if (ids.isEmpty())
        return std::nullopt;
    return find(ids.first())->identifier;
}

// Empty both for an undeclared type and for one without extensions, such as "public.text";
// `isDeclared` tells the two apart.
QString TypeRegistry::preferredExtension(const QString& identifier) const
{
    QStringList all = extensions(identifier);
    return all.isEmpty() ? QString() : all.first();
}

QStringList TypeRegistry::extensions(const QString& identifier) const
{
    const Declaration* declaration = find(identifier);
    return declaration ? declaration->extensions : QStringList();
}

// The answer is the declared text with its parameters, so "public.utf8-plain-text" gives
// "text/plain;charset=utf-8" although its index key is shorter.
QString TypeRegistry::preferredMimeType(const QString& identifier) const
{
    QStringList all = mimeTypes(identifier);
    return all.isEmpty() ? QString() : all.first();
}

QStringList TypeRegistry::mimeTypes(const QString& identifier) const
{
    const Declaration* declaration = find(identifier);
    return declaration ? declaration->mimeTypes : QStringList();
}

// An undeclared type and one without a description both give an empty string, and nothing is
// passed on for translation then.
QString TypeRegistry::localizedDescription(const QString& identifier) const
{
    const Declaration* declaration = find(identifier);
    return declaration && !declaration->description.isEmpty() ? localizedString(declaration->description) : QString();
}

// Searches the graph of parents with a stack instead of recursion. For "public.svg-image" and
// "public.text" it pushes "public.image" and "public.xml", takes "public.xml" first because it was
// pushed last, pushes "public.text" and finds it.
bool TypeRegistry::conformsTo(const QString& identifier, const QString& parent) const
{
    QString target = key(parent);
    QStringList pending { key(identifier) };
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        QString id = pending.takeLast();
        // Compared before the declaration is looked up, so an undeclared identifier conforms to
        // itself, and a parent that is named but not declared still counts.
        if (id == target)
            return true;
        if (seen.contains(id))
            continue; // declarations may form a loop; each type is visited once
        seen.insert(id);
        if (const Declaration* declaration = find(id)) {
            for (const QString& next : declaration->conformsTo)
                pending.append(key(next));
        }
    }
    return false;
}

// Decides by name and attributes without reading the contents. The extension goes before the
// executable flag: an executable "run.txt" is plain text.
Result<QString> TypeRegistry::typeOfFile(const QString& path) const
{
    QFileInfo info(path);
    // Must come first, since a missing path would otherwise fall through to "public.data".
    // QFileInfo follows symbolic links, so a link whose target is gone is reported as missing too.
    if (!info.exists())
        return failure(Error(ErrorDomain::Cocoa, qv::CocoaError::FileReadNoSuchFile,
            localizedString(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened because there is no such file.")).arg(info.fileName())));
    // The part after the last dot: "notes.tar.gz" has the suffix "gz".
    QString suffix = info.suffix();
    if (info.isDir()) {
        // The filter keeps ordinary folders apart from packages: a folder "Draft.scriv" is a
        // Scrivener project, but a folder "notes.txt" stays "public.folder" because plain text is
        // not a package. The test for an empty suffix keeps a folder without one from matching a
        // type declared with an empty extension.
        if (auto package = preferredIdentifierForExtension(suffix, QStringLiteral("com.apple.package")); package && !suffix.isEmpty())
            return *package;
        return QStringLiteral("public.folder");
    }
    if (!suffix.isEmpty()) {
        if (auto type = preferredIdentifierForExtension(suffix))
            return *type;
    }
    if (info.isExecutable())
        return QStringLiteral("public.unix-executable");
    return QStringLiteral("public.data");
}

QString TypeRegistry::pasteboardMimeType(const QString& identifier)
{
    return PasteboardMimePrefix + identifier;
}

// The inverse of `pasteboardMimeType`. The prefix matches in any case, while the identifier keeps
// its spelling and is not checked against the registry. The bare prefix carries no identifier and
// gives none.
std::optional<QString> TypeRegistry::identifierForPasteboardMimeType(const QString& mimeType)
{
    if (!mimeType.startsWith(PasteboardMimePrefix, Qt::CaseInsensitive) || mimeType.size() == PasteboardMimePrefix.size())
        return std::nullopt;
    return mimeType.mid(PasteboardMimePrefix.size());
}

} // namespace qv
