// Telling a flat OpenDocument text from other XML by the start of its data.

#include "QuorvelApp/model/imports/FlatTextFiles.h"

#include "../document/ProjectTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Checks how a flat OpenDocument text is recognised, first from bytes in memory and then from
// paths on disk. The decision rests on the root element: its namespace, its local name and, if
// present, its mime type. This constant is the namespace declaration that the samples splice into
// their root tags.
const QByteArray Office = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")";

TEST(FlatTextFiles, OnlyAnOfficeDocumentRootOfATextIsAFlatText)
{
    struct Case {
        const char* what;
        QByteArray data;
        bool flatText;
    };
    // The prefix is free, as "o:" shows, but the namespace it stands for is not. A missing mime
    // type is accepted and a spreadsheet's is not. Data may break off after the root's tag but not
    // within it, since the attributes must be complete.
    const Case cases[] = {
        { "a text", "<?xml version=\"1.0\"?><office:document " + Office + " office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body/></office:document>", true },
        { "no mime type", "<office:document " + Office + "><office:body/>", true },
        { "another prefix", "<o:document xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" o:mimetype=\"application/vnd.oasis.opendocument.text\">", true },
        { "the head cut after the root's tag", "<office:document " + Office + "><office:body><text:p>Harb", true },
        { "a spreadsheet", "<office:document " + Office + " office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">", false },
        { "another namespace", "<office:document xmlns:office=\"urn:example:office\">", false },
        { "another root", "<?xml version=\"1.0\"?><catalogue><office:document " + Office + "/></catalogue>", false },
        { "the root's tag cut", "<office:document " + Office, false },
        { "no XML", "Harbour lights", false },
        { "nothing", "", false },
        { "an entity bomb in the head", "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><d>&c;&c;&c;</d>", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlatTextFiles::isFlatText(c.data), c.flatText) << c.what;

    // A root beyond the head is not looked for.
    const QByteArray late = "<!-- " + QByteArray(FlatTextFiles::HeadSize, 'x') + " --><office:document " + Office + ">";
    // The filler alone is HeadSize long, so the root starts beyond the head. The same tag at the
    // front of the data would be accepted.
    EXPECT_FALSE(FlatTextFiles::isFlatText(late));
}

TEST(FlatTextFiles, OnlyARegularFileIsLookedInto)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString text = folder.filePath("chapter.xml");
    projecttest::writeFile(text, "<office:document " + Office + " office:mimetype=\"application/vnd.oasis.opendocument.text\"/>");
    EXPECT_TRUE(FlatTextFiles::fileIsFlatText(text));
    const QString fifo = folder.filePath("pipe.xml");
    // Opening a pipe with no writer would normally block, so the kind of file must be settled
    // before it is opened.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(FlatTextFiles::fileIsFlatText(fifo)) << "a pipe is never waited on";
    // A folder and a missing path give a plain false, like any file that is no flat text.
    EXPECT_FALSE(FlatTextFiles::fileIsFlatText(folder.path()));
    EXPECT_FALSE(FlatTextFiles::fileIsFlatText(folder.filePath("missing.xml")));
}

} // namespace
