// Book template files: the ones the program ships are books of their own kind with their type first, and
// anything else named like one is refused with a reason before it is unpacked.

#include "QuorvelApp/model/pdfbook/BookTemplateArchive.h"
#include "QuorvelApp/model/templates/TemplateLibrary.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The assertion returns from this helper only, so a caller carries on after a failed open. The
// file is closed on return, which flushes the data before the folder is zipped.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(BookTemplateArchiveTest, TheShippedTemplatesAreBooksWithTheirTextsAndTheBlurbOnesHaveBleed)
{
    const QList<TemplateRecord> books = TemplateLibrary::builtInTemplates(3);
    QStringList titles;
    for (const TemplateRecord& record : books) {
        SCOPED_TRACE(record.path.toStdString());
        titles << record.title;
        EXPECT_EQ(record.type, QVBookClass);
        const qv::Result<QStringList> names = QVWPAdditions::zipEntryNames(record.path);
        ASSERT_TRUE(names.has_value());
        // `value(0)` gives an empty string for an archive without entries, so that case fails the
        // comparison instead of reading out of range.
        EXPECT_EQ(names->value(0), QStringLiteral("mimetype"));
        EXPECT_TRUE(names->contains(QStringLiteral("files/")));
        const qv::Result<qv::ValueDictionary> contents = BookTemplateArchive::readContents(record.path);
        ASSERT_TRUE(contents.has_value()) << contents.error().localizedFailureReason().toStdString();
        const qv::ValueDictionary templateData = contents->value(QStringLiteral("template")).toDictionary();
        EXPECT_EQ(templateData.value(QStringLiteral("title")).toString(), record.title);
        // Every file the template lists must be an entry of the archive under exactly the listed
        // path, and the roles must come in this order.
        const qv::ValueArray files = templateData.value(QStringLiteral("files")).toArray();
        QStringList roles;
        for (const qv::Value& file : files) {
            const QString path = file.toDictionary().value(QStringLiteral("path")).toString();
            roles << file.toDictionary().value(QStringLiteral("role")).toString();
            EXPECT_TRUE(names->contains(path)) << path.toStdString();
        }
        EXPECT_EQ(roles, QStringList({ "title-page", "toc", "text" }));
        const QString bleed = contents->value(QStringLiteral("pageLayout")).toDictionary().value(QStringLiteral("bleed")).toString();
        // The bleed is compared as its stored string, so a different spelling of the same numbers
        // would fail. Whether a template needs bleed is decided by "Blurb" in its title.
        EXPECT_EQ(bleed, record.title.contains(QStringLiteral("Blurb")) ? QStringLiteral("{9,9,9,9}") : QStringLiteral("{0,0,0,0}"));
    }
    // Also guards the loop above, which would pass without checking anything if no templates were
    // returned. Both the order and the exact titles count.
    EXPECT_EQ(titles, QStringList({ "PDF Edition", "Blurb Trade Book (Classic)", "Blurb Trade Book (Modern)" }));
}

TEST(BookTemplateArchiveTest, OtherFilesAreRefusedWithAReason)
{
    QTemporaryDir folder;
    const QByteArray book = "application/urn:quorvl:book";
    const QByteArray contents = R"({"format": "PDF", "title": "Book"})";
    // Each case becomes one archive, with `members` as its file names and contents. The first has
    // good contents but no type, the second the right type but another format, the third JSON that
    // breaks off after the colon, and the last two have no contents at all, one of them with a
    // foreign type as well.
    const struct {
        const char* name;
        QList<std::pair<const char*, QByteArray>> members;
    } cases[] = {
        { "no-type", { { "contents.json", contents } } },
        { "not-a-book", { { "mimetype", book }, { "contents.json", R"({"format": "ePub"})" } } },
        { "contents-not-json", { { "mimetype", book }, { "contents.json", "{\"format\": " } } },
        { "other-type", { { "mimetype", "application/epub+zip" } } },
        { "no-contents", { { "mimetype", book } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString members = folder.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(members));
        for (const auto& [name, data] : c.members)
            writeFile(members + u'/' + QString::fromLatin1(name), data);
        // The archive is written beside the member folder, not inside it, so it cannot become one
        // of its own members. Its name carries the case name, which the description is checked for
        // below.
        const QString archive = members + QStringLiteral(".qbt");
        qv::Error error;
        ASSERT_TRUE(QVWPAdditions::zipItemAtPath(members, archive, &error));
        const qv::Result<qv::ValueDictionary> read = BookTemplateArchive::readContents(archive);
        ASSERT_FALSE(read.has_value());
        EXPECT_TRUE(read.error().localizedDescription().contains(QString::fromLatin1(c.name))) << read.error().localizedDescription().toStdString();
        // Only the presence of a reason is required, so its wording can change without touching
        // this test.
        EXPECT_FALSE(read.error().localizedFailureReason().isEmpty());
    }

    // The type member need not come first: packed in name order, "contents.json" precedes it.
    const QString late = folder.filePath(QStringLiteral("late"));
    ASSERT_TRUE(QDir().mkpath(late));
    writeFile(late + QStringLiteral("/mimetype"), book);
    // These are the same type and contents that the cases above take apart, so the refusals there
    // come from what each case lacks or changes. A format and a title are enough to be accepted
    // here; no template dictionary is needed.
    writeFile(late + QStringLiteral("/contents.json"), contents);
    qv::Error error;
    ASSERT_TRUE(QVWPAdditions::zipItemAtPath(late, late + QStringLiteral(".qbt"), &error));
    const qv::Result<qv::ValueDictionary> accepted = BookTemplateArchive::readContents(late + QStringLiteral(".qbt"));
    ASSERT_TRUE(accepted.has_value()) << accepted.error().localizedFailureReason().toStdString();
    EXPECT_EQ(accepted->value(QStringLiteral("title")).toString(), QStringLiteral("Book"));

    // Not an archive at all, and a FIFO, which must not block the reader.
    writeFile(folder.filePath(QStringLiteral("plain.qbt")), "just text");
    EXPECT_FALSE(BookTemplateArchive::readContents(folder.filePath(QStringLiteral("plain.qbt"))).has_value());
    const QString fifo = folder.filePath(QStringLiteral("pipe.qbt"));
    // Nothing opens the writing end, so an ordinary blocking open for reading would wait forever
    // and hang the test run instead of failing it. `encodeName` turns the path into the bytes the
    // system call expects.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(BookTemplateArchive::readContents(fifo).has_value());
}

} // namespace
