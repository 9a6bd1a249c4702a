/*
 * Checks the registry that links type identifiers with file extensions, MIME types and parent
 * types. Most tests query the shared registry and its built-in declarations, while the one about
 * declaring types builds an empty registry, leaving the shared one unchanged. Lookups run both
 * ways, conformance follows the parents upward, and the type of a file combines its name with what
 * is found on disk. Identifiers, extensions and MIME types are compared without regard to case.
 */
#include "platform/foundation/TypeRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qv;

TEST(TypeRegistry, ExtensionsNameIdentifiersWithoutRegardToCase)
{
    const TypeRegistry& types = TypeRegistry::shared();
    struct Case {
        const char* extension;
        const char* identifier;
    };
    // Case is ignored and a leading dot is accepted, as ".Rtf" shows. Several extensions may lead
    // to one identifier, such as "html" and "htm".
    const Case cases[] = {
        { "quorv", "com.quorvel.quorvel.document" },
        { "QUORV", "com.quorvel.quorvel.document" },
        { "rtf", "public.rtf" },
        { ".Rtf", "public.rtf" },
        { "txt", "public.plain-text" },
        { "xml", "public.xml" },
        { "html", "public.html" },
        { "htm", "public.html" },
        { "docx", "org.openxmlformats.wordprocessingml.document" },
        { "odt", "org.oasis-open.opendocument.text" },
        { "FOUNTAIN", "com.quoteunquoteapps.fountain" },
        { "md", "net.daringfireball.markdown" },
        { "textbundle", "org.textbundle.package" },
        { "pdf", "com.adobe.pdf" },
        { "JPG", "public.jpeg" },
        { "png", "public.png" },
    };
    for (const Case& c : cases) {
        auto identifier = types.preferredIdentifierForExtension(QString::fromUtf8(c.extension));
        ASSERT_TRUE(identifier.has_value()) << c.extension;
        EXPECT_EQ(identifier->toStdString(), c.identifier) << c.extension;
    }
    EXPECT_FALSE(types.preferredIdentifierForExtension(QStringLiteral("nosuchext")).has_value());
    // A null extension is looked up like an unknown one and gives no identifier.
    EXPECT_FALSE(types.preferredIdentifierForExtension(QString()).has_value());

    EXPECT_EQ(types.preferredExtension(QStringLiteral("com.quorvel.quorvel.document")), QStringLiteral("quorv"));
    // The preferred extension is the first in the type's list. "JPG" leads to public.jpeg, but the
    // way back gives "jpeg", so a round trip need not return the same spelling.
    EXPECT_EQ(types.preferredExtension(QStringLiteral("PUBLIC.JPEG")), QStringLiteral("jpeg"));
    EXPECT_EQ(types.extensions(QStringLiteral("public.jpeg")), (QStringList { "jpeg", "jpg", "jpe" }));
    // A type may have no extensions at all. An undeclared type gives an empty string for its
    // preferred extension instead of an error.
    EXPECT_TRUE(types.extensions(QStringLiteral("com.quorvel.quorvel.styled-text-object")).isEmpty());
    EXPECT_EQ(types.preferredExtension(QStringLiteral("no.such.type")), QString());
}

TEST(TypeRegistry, Conformance)
{
    const TypeRegistry& types = TypeRegistry::shared();
    struct Case {
        const char* type;
        const char* parent;
        bool conforms;
    };
    // A type conforms to itself and to its ancestors, but not to its siblings or descendants: rich
    // text is text without being plain text. A type may have several parents, as public.xhtml
    // does. An undeclared type does not even conform to public.data.
    const Case cases[] = {
        { "public.rtf", "public.rtf", true },
        { "public.rtf", "public.text", true },
        { "public.rtf", "public.data", true },
        { "public.rtf", "public.item", true },
        { "public.rtf", "public.plain-text", false },
        { "com.quoteunquoteapps.fountain", "public.plain-text", true },
        { "public.plain-text", "com.quoteunquoteapps.fountain", false },
        { "public.xhtml", "public.html", true },
        { "public.xhtml", "public.xml", true },
        { "public.jpeg", "public.image", true },
        { "com.adobe.pdf", "public.image", false },
        { "org.openxmlformats.wordprocessingml.document", "public.zip-archive", true },
        { "com.quorvel.quorvel.document", "public.data", true },
        { "PUBLIC.RTF", "public.TEXT", true },
        { "no.such.type", "public.data", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(types.conformsTo(QString::fromUtf8(c.type), QString::fromUtf8(c.parent)), c.conforms) << c.type << " -> " << c.parent;
}

TEST(TypeRegistry, DeclarationsAddReplaceAndSurviveLoops)
{
    // A registry made directly starts without declarations, not even public.data, so the results
    // below come only from the types declared here.
    TypeRegistry types;
    EXPECT_FALSE(types.isDeclared(QStringLiteral("public.data")));
    // Each declaration starts with the identifier, its parents and its extensions. Here a names b
    // as its parent and b names a, which closes the loop, and both claim the extension "shared".
    types.declare({ QStringLiteral("com.example.a"), { QStringLiteral("com.example.b") }, { QStringLiteral("shared") }, {}, QStringLiteral("A") });
    types.declare({ QStringLiteral("com.example.b"), { QStringLiteral("com.example.a") }, { QStringLiteral("shared"), QStringLiteral("bee") }, {}, {} });
    // The first declaration of an extension is preferred; a conformance filter picks another.
    EXPECT_EQ(types.preferredIdentifierForExtension(QStringLiteral("shared")), QStringLiteral("com.example.a"));
    // Neither type that claims "shared" conforms to com.example.c, so the filter leaves nothing.
    // The lookup does not fall back to the unfiltered answer.
    EXPECT_EQ(types.preferredIdentifierForExtension(QStringLiteral("shared"), QStringLiteral("com.example.c")), std::nullopt);
    // A loop in declarations neither hangs nor makes unrelated types conform.
    EXPECT_TRUE(types.conformsTo(QStringLiteral("com.example.a"), QStringLiteral("com.example.b")));
    // Walking up from a leads to b and back to a. The walk has to notice the repeat and end with
    // false.
    EXPECT_FALSE(types.conformsTo(QStringLiteral("com.example.a"), QStringLiteral("com.example.c")));

    // Declaring a again replaces its earlier entry instead of merging with it. It loses the parent
    // b and the extension "shared", so "shared" now leads to b and a no longer conforms to b.
    types.declare({ QStringLiteral("com.example.a"), {}, { QStringLiteral("aaa") }, {}, {} });
    EXPECT_EQ(types.preferredIdentifierForExtension(QStringLiteral("shared")), QStringLiteral("com.example.b"));
    EXPECT_EQ(types.preferredIdentifierForExtension(QStringLiteral("aaa")), QStringLiteral("com.example.a"));
    EXPECT_FALSE(types.conformsTo(QStringLiteral("com.example.a"), QStringLiteral("com.example.b")));
}

TEST(TypeRegistry, MimeTypesAndPasteboardNames)
{
    const TypeRegistry& types = TypeRegistry::shared();
    // Parameters after the semicolon are dropped before the lookup.
    EXPECT_EQ(types.preferredIdentifierForMimeType(QStringLiteral("text/plain; charset=utf-8")), QStringLiteral("public.plain-text"));
    // Two MIME types lead to the same identifier, in whatever case they are written.
    EXPECT_EQ(types.preferredIdentifierForMimeType(QStringLiteral("TEXT/RTF")), QStringLiteral("public.rtf"));
    EXPECT_EQ(types.preferredIdentifierForMimeType(QStringLiteral("application/rtf")), QStringLiteral("public.rtf"));
    EXPECT_EQ(types.preferredMimeType(QStringLiteral("public.html")), QStringLiteral("text/html"));
    EXPECT_FALSE(types.preferredIdentifierForMimeType(QStringLiteral("x-unknown/thing")).has_value());

    // A pasteboard name travels as a MIME type made of "application/x-" and the name itself. The
    // way back strips that prefix and keeps the case of the rest.
    EXPECT_EQ(TypeRegistry::pasteboardMimeType(QStringLiteral("com.quorvel.quorvel.pboard.sheet-object")),
        QStringLiteral("application/x-com.quorvel.quorvel.pboard.sheet-object"));
    EXPECT_EQ(TypeRegistry::identifierForPasteboardMimeType(QStringLiteral("application/x-QVStylePboardType")), QStringLiteral("QVStylePboardType"));
    EXPECT_FALSE(TypeRegistry::identifierForPasteboardMimeType(QStringLiteral("text/plain")).has_value());
    // The prefix alone carries no name, so it is refused instead of giving an empty identifier.
    EXPECT_FALSE(TypeRegistry::identifierForPasteboardMimeType(QStringLiteral("application/x-")).has_value());

    EXPECT_EQ(types.localizedDescription(QStringLiteral("com.quorvel.quorvel.document")), QStringLiteral("Quorvel project"));
}

TEST(TypeRegistry, TypeOfFile)
{
    QTemporaryDir folder;
    // The permissions are set after opening, because the executable case has no write permission
    // and could not be opened for writing afterwards. The file stays empty, so its content cannot
    // influence the type.
    auto touch = [&](const QString& name, QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(permissions);
        return folder.filePath(name);
    };
    const TypeRegistry& types = TypeRegistry::shared();
    EXPECT_EQ(types.typeOfFile(touch(QStringLiteral("Novel.QUORV"))), QStringLiteral("com.quorvel.quorvel.document"));
    // Without an extension the permissions decide: the executable bit gives
    // public.unix-executable, and a file without it is plain public.data.
    EXPECT_EQ(types.typeOfFile(touch(QStringLiteral("tool"), QFileDevice::ReadOwner | QFileDevice::ExeOwner)), QStringLiteral("public.unix-executable"));
    EXPECT_EQ(types.typeOfFile(touch(QStringLiteral("blob"))), QStringLiteral("public.data"));
    // A folder takes the type of its extension only if that type is a package. "Draft.textbundle"
    // qualifies, while "images.rtf" remains an ordinary folder despite its name.
    QDir(folder.path()).mkdir(QStringLiteral("Draft.textbundle"));
    QDir(folder.path()).mkdir(QStringLiteral("images.rtf"));
    EXPECT_EQ(types.typeOfFile(folder.filePath(QStringLiteral("Draft.textbundle"))), QStringLiteral("org.textbundle.package"));
    EXPECT_EQ(types.typeOfFile(folder.filePath(QStringLiteral("images.rtf"))), QStringLiteral("public.folder")); // not a package type
    // The file must exist: a missing one is an error with code 260, even though its extension
    // alone would name a type.
    auto missing = types.typeOfFile(folder.filePath(QStringLiteral("gone.rtf")));
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().code(), 260);
}
