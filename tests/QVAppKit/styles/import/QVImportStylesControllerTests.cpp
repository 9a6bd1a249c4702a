// Styles taken over from other documents: the members of a project archive read in place, the style
// sheet of an RTF file or a project's text, and the sheet that offers their paragraph styles after its
// open panel.

#include "QVWP/util/ZipFixture.h"

#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "QVAppKit/model/styles/import/QVImportStylesController.h"
#include "QVAppKit/model/styles/import/QVZipArchive.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Sheet.h"
#include "support/WriterHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An RTF file with two paragraph styles and a character style.
const QByteArray StyledRTF = "{\\rtf1\\ansi{\\fonttbl\\f0\\froman Times;}"
                             "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\f0\\fs36\\b Chapter Title;}{\\*\\cs2\\i Whisper;}}"
                             "\\pard\\s1 Harbour\\par\\pard\\s0 The gulls.\\par}";

// The flat text file of a novel as the program writes it.
QByteArray novelText()
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultNovelStylesheet();
    qv::Ref<QVStyledTextStorage> storage = QVStyledTextStorage::create();
    // The empty range at 0 makes this an insertion into the new storage. The text carries the
    // attributes of the sheet's first style.
    storage->replaceCharactersInRange({ 0, 0 }, QStringLiteral("The gulls.\n"), sheet->styles().first()->attributes());
    // The sheet travels as a document attribute, which is how its styles get into the written
    // text. A failed write becomes an empty array, and the caller asserts against that.
    return OpenDocAdditions::ODFFromRange(*storage, { 0, storage->length() }, { { QVStylesheetDocumentAttribute, sheet } }).value_or(QByteArray());
}

// Keeps the order of the list, so comparing two results checks order and count as well as the
// names.
QStringList namesOf(const QVStyleList& styles)
{
    QStringList names;
    for (const qv::Ref<QVStyle>& style : styles)
        names << style->displayName();
    return names;
}

// Gives each test a temporary folder that goes away with the fixture, so archives and RTF files
// are read from real paths.
class ImportStyles : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& contents)
    {
        const QString path = scratch.filePath(name);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't be
        // used in a function that returns one. The path is returned even when the write failed.
        EXPECT_TRUE(::writeFile(path, contents));
        return path;
    }
    QTemporaryDir scratch;
};

TEST_F(ImportStyles, AProjectArchivesMembersAreListedAndReadWithoutUnpacking)
{
    const QString project = file("Harbour.quorv", buildZip({ { "contents.rdf", "<rdf/>" }, { "story.xml", "<text/>" }, { "story.rdf", "<rdf/>" } }));
    qv::Ref<QVZipArchive> archive = qv::make<QVZipArchive>(project);
    qv::Result<QStringList> members = archive->contents();
    ASSERT_TRUE(members) << members.error().message().toStdString();
    EXPECT_EQ(*members, (QStringList { "contents.rdf", "story.xml", "story.rdf", "" })) << "one path a line, and the empty last line";
    // The "?" stands in for a failed read, so an error can't pass for the expected contents.
    EXPECT_EQ(archive->dataFromArchivePath("story.xml").value_or("?"), QByteArray("<text/>"));
    // Two outcomes are kept apart here: an absent member is a success with empty data, while a
    // path that climbs out with ".." is an error.
    qv::Result<QByteArray> missing = archive->dataFromArchivePath("notes/none.xml");
    ASSERT_TRUE(missing) << "a member the archive lacks reads as no data";
    EXPECT_TRUE(missing->isEmpty());
    EXPECT_FALSE(archive->dataFromArchivePath("../story.xml")) << "only names inside the archive";
    EXPECT_TRUE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries) == QStringList { "Harbour.quorv" }) << "nothing unpacked";

    // A member that says it is larger than a text may be is refused before a byte of it is unpacked.
    const QString bomb = file("Bomb.quorv", buildZip({ { "story.xml", "<text/>", S_IFREG | 0644, QVZipArchive::MaximumMemberSize + 1 } }));
    // The stored contents are 7 bytes long. Just the declared size is past the limit, by one, so
    // the refusal has to come from the header's number and not from the data.
    qv::Result<QByteArray> huge = qv::make<QVZipArchive>(bomb)->dataFromArchivePath("story.xml");
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error().code(), 259);
}

TEST_F(ImportStyles, TheStyleSheetOfAnRTFFileOrAProjectsText)
{
    qv::Result<qv::Ref<QVStylesheet>> rtf = QVImportStylesController::readStylesheetOfFile(file("Styled.rtf", StyledRTF));
    ASSERT_TRUE(rtf) << rtf.error().message().toStdString();
    EXPECT_TRUE((*rtf)->styleForDisplayName("Chapter Title"));

    const QByteArray text = novelText();
    // Stops here when the text could not be written, since the project reads below would then fail
    // for a reason that has nothing to do with reading.
    ASSERT_FALSE(text.isEmpty());
    const QStringList novelStyles = namesOf(QVStylesheet::defaultNovelStylesheet()->styles());
    // "story.xml" when the project has one, else its first text.
    for (const auto& members : { std::vector<ZipMember> { { "contents.rdf", "<rdf/>" }, { "story.xml", text, S_IFREG | 0644, -1, true } },
             std::vector<ZipMember> { { "contents.rdf", "<rdf/>" }, { "Untitled.xml", text, S_IFREG | 0644, -1, true } } }) {
        // Both archives must give the same list as the built-in novel sheet, in the same order,
        // whichever name the text is stored under.
        qv::Result<qv::Ref<QVStylesheet>> project = QVImportStylesController::readStylesheetOfFile(file("Novel.quorv", buildZip(members)));
        ASSERT_TRUE(project) << project.error().message().toStdString();
        EXPECT_EQ(namesOf((*project)->styles()), novelStyles);
    }

    QByteArray damaged = buildZip({ { "story.xml", "abcdef" } });
    // A zip local header takes 30 bytes and the name "story.xml" 9, so the data starts at 39 and
    // offset 41 is its third byte: "abcdef" becomes "abXdef". This holds as long as the fixture
    // stores the member uncompressed and writes no extra field.
    damaged[30 + 9 + 2] = 'X'; // inside the stored data: the checksum no longer matches
    // The cases fail at different points: a checksum that doesn't match, bytes that aren't an
    // archive, an archive with no text in it, a text that isn't well formed, an .rtf name over
    // other contents, and a file type that isn't imported.
    const struct {
        const char* name;
        QByteArray contents;
    } unreadable[] = {
        { "Damaged.quorv", damaged },
        { "Junk.quorv", "no archive at all" },
        { "Empty.quorv", buildZip({ { "contents.rdf", "<rdf/>" } }) },
        { "Broken.quorv", buildZip({ { "story.xml", "<not-a-text" } }) },
        { "Plain.rtf", "not rtf" },
        { "Notes.txt", "plain" },
    };
    for (const auto& [name, contents] : unreadable) {
        qv::Result<qv::Ref<QVStylesheet>> read = QVImportStylesController::readStylesheetOfFile(file(name, contents));
        EXPECT_FALSE(read) << name;
        // EXPECT_FALSE lets the loop go on, so the error is asked for only when there is one.
        if (!read) {
            EXPECT_FALSE(read.error().localizedDescription().isEmpty()) << name;
        }
    }
}

TEST_F(ImportStyles, TheSheetOffersParagraphStylesAndSaysWhyAFileGaveNone)
{
    QVImportStylesController sheet;
    sheet.show();
    // Loads straight from a path, without a window or an open panel, so the list and buttons can
    // be tested on their own.
    sheet.loadStylesFromFile(file("Styled.rtf", StyledRTF));
    ASSERT_TRUE(sheet.stylesheet());
    EXPECT_TRUE(std::any_of(sheet.availableStyles().begin(), sheet.availableStyles().end(), [](const qv::Ref<QVStyle>& style) { return !style->isParagraphStyle(); }))
        << "the file's character style is among its styles";
    QStringList listed;
    for (int row = 0; row < sheet.styleList()->count(); ++row)
        listed << sheet.styleList()->item(row)->text();
    EXPECT_TRUE(listed.contains("Chapter Title"));
    EXPECT_FALSE(listed.contains("Whisper")) << "only paragraph styles are offered";
    // Compares the selection with the rows in order, so a style left unselected or a row out of
    // place would both show.
    EXPECT_EQ(namesOf(sheet.selectedStyles()), listed) << "all are chosen to begin with";
    EXPECT_TRUE(sheet.errorMessage().isEmpty());

    // The writer keeps only "Chapter Title" and asks for replacing.
    sheet.styleList()->clearSelection();
    // setSelected adds to a multiple selection. The clear before it is what leaves this one style
    // chosen.
    sheet.styleList()->findItems("Chapter Title", Qt::MatchExactly).first()->setSelected(true);
    // A real click goes through the switch's own signals, so the test covers the wiring as well as
    // the stored flag.
    QTest::mouseClick(sheet.replaceSwitch(), Qt::LeftButton);
    EXPECT_TRUE(sheet.replaceDuplicateStyles());
    EXPECT_EQ(namesOf(sheet.selectedStyles()), QStringList { "Chapter Title" });
    EXPECT_TRUE(sheet.okButton()->isEnabled());

    // A damaged project: an empty list and the reason.
    QByteArray damaged = buildZip({ { "story.xml", "abcdef" } });
    // Same byte as in the test above: 30 for the header, 9 for the name, then the third byte of
    // the data.
    damaged[30 + 9 + 2] = 'X';
    // Loaded into the sheet that already holds the RTF file's styles, so a failed load has to
    // clear the earlier list and style sheet and turn OK off again.
    sheet.loadStylesFromFile(file("Damaged.quorv", damaged));
    EXPECT_EQ(sheet.styleList()->count(), 0);
    EXPECT_FALSE(sheet.stylesheet());
    EXPECT_TRUE(sheet.errorMessage().contains("Damaged.quorv")) << sheet.errorMessage().toStdString();
    EXPECT_FALSE(sheet.okButton()->isEnabled());
}

// The panel starts in the writer's documents folder, and next time in the folder a file was chosen from.
TEST_F(ImportStyles, ThePanelComesFirstAndCancellingItEndsTheImport)
{
    const WriterHome home;
    // The folder to start in is remembered through the user defaults. Putting them in the scratch
    // folder keeps the test off the real ones and lets the three controllers below share them.
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
    QWidget window;
    window.resize(700, 500);
    window.show();
    const QString rtf = file("Styled.rtf", StyledRTF);
    // Collects codes over both passes. After the cancelled pass it must hold exactly one entry,
    // and the accepted pass looks at the last.
    QList<int> codes;
    // Cancelling comes first on purpose: the second pass expects the documents folder again, which
    // shows that the cancelled pass left nothing behind.
    for (const bool choose : { false, true }) {
        QVImportStylesController sheet;
        sheet.beginImportStylesModalForWindow(&window, [&codes](int code) { codes.append(code); });
        // The cast gives null when the attached sheet is some other widget, so the assertion
        // checks the kind of sheet as well as its presence.
        auto* panel = qobject_cast<QFileDialog*>(qv::attachedSheet(&window));
        ASSERT_TRUE(panel) << "the open panel is up first";
        EXPECT_TRUE(panel->nameFilters().join(' ').contains("*.rtf"));
        EXPECT_TRUE(panel->nameFilters().join(' ').contains("*.quorv"));
        EXPECT_EQ(panel->directory().absolutePath(), home.documents()) << "not " << QDir::currentPath().toStdString() << "; a cancelled panel changes nothing";
        if (!choose) {
            // Moves the panel elsewhere before it is rejected. If a cancelled panel's folder were
            // remembered, the next pass would open in drafts and fail.
            panel->setDirectory(home.drafts());
            QMetaObject::invokeMethod(panel, "reject");
            // Runs pending events, so closing the panel and reporting the code are finished before
            // the checks.
            QApplication::processEvents();
            EXPECT_EQ(codes, QList<int> { qv::ModalResponseCancel }) << "the panel's code";
            EXPECT_FALSE(qv::attachedSheet(&window)) << "no import sheet after a cancelled panel";
            continue;
        }
        panel->setDirectory(scratch.path());
        // "fileNameEdit" is the object name Qt gives the field in its own file dialog. A native
        // dialog has no such child, so the assertion also needs Qt's version to be in use.
        auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        // A bare file name is enough, because the panel was pointed at the scratch folder just
        // before.
        name->setText(QFileInfo(rtf).fileName());
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(panel, "accept");
        QApplication::processEvents();
        // Compares with this pass's controller itself: the panel has gone and the same object that
        // opened it is now the attached sheet.
        ASSERT_EQ(qv::attachedSheet(&window), &sheet) << "then the import sheet";
        EXPECT_GT(sheet.styleList()->count(), 0);
        QTest::mouseClick(sheet.okButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(codes.last(), qv::ModalResponseOK);
    }
    // A fresh controller has no memory of its own, so the folder it opens in must come from the
    // user defaults.
    QVImportStylesController next;
    next.beginImportStylesModalForWindow(&window, {});
    auto* again = qobject_cast<QFileDialog*>(qv::attachedSheet(&window));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->directory().absolutePath(), scratch.path()) << "where the file was chosen";
    // Closes the panel while its controller and window still exist. Both are locals that go at the
    // end of the test.
    QMetaObject::invokeMethod(again, "reject");
    QApplication::processEvents();
    // Lets go of the defaults kept in the scratch folder, which is removed with the fixture.
    qv::UserDefaults::setStandardUserDefaults(nullptr);
}

} // namespace
