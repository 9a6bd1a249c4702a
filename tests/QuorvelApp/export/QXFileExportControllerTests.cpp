// File export: names made from titles, mirrored folders, the replace question and its answers, a file in
// the way of a folder, the errors of the conversion, and titles or links that would lead out of the chosen
// folder.

#include "ExportTestSupport.h"

#include "QuorvelApp/model/export/ProjectExport.h"
#include "QuorvelApp/model/export/QXActionExport.h"
#include "QuorvelApp/window/export/QXFileExportController.h"

#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace projecttest;

namespace {

// Answers each replace question the export asks, in turn, as a user clicks: a button and the "Apply to
// All" box. Keeps the questions' texts.
class ReplaceAnswers {
public:
    // The button is named by its visible text without the mnemonic sign. Because applyToAll
    // defaults to false, a test can give the button alone.
    struct Answer {
        QString button;
        bool applyToAll { false };
    };
    // Must be created before the export starts. A modal question runs its own event loop inside
    // the export call, and the timer fires in that loop, so the question is answered although the
    // test itself is blocked. The connection ends with the timer, a member, so the captured
    // pointer does not outlive this object.
    explicit ReplaceAnswers(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(10);
    }
    // Filled in the order the questions appear, and read by the tests after the export for both
    // wording and number.
    QStringList asked;

private:
    void answer()
    {
        // Most ticks may find no question, or one not yet on screen. They do nothing, and the next
        // tick looks again 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        asked.append(box->text());
        // When the prepared answers have run out, Stop is given, so an unexpected question ends
        // the export and still shows up in the count of asked.
        const Answer given = m_answers.isEmpty() ? Answer { QStringLiteral("Stop") } : m_answers.takeFirst();
        if (auto* all = box->checkBox()) {
            EXPECT_EQ(all->text(), QStringLiteral("Apply to All"));
            all->setChecked(given.applyToAll);
        }
        for (QAbstractButton* button : box->buttons()) {
            // Button texts can carry an ampersand marking the keyboard mnemonic, so it is removed
            // before the comparison.
            if (button->text().remove(u'&') == given.button) {
                button->click();
                return;
            }
        }
        // Without a matching button the box would stay open and the export would never return, so
        // the failure is recorded and the box is dismissed.
        ADD_FAILURE() << "no button " << given.button.toStdString();
        box->reject();
    }
    QList<Answer> m_answers;
    QTimer m_timer;
};

class FileExportTest : public ::testing::Test {
protected:
    FileExportTest()
    {
        // The standard defaults are shared by the whole process, so each test gets its own, kept
        // in a file in scratch. The members, the document among them, are already built when this
        // runs.
        qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("test.defaults"))));
    }
    // The destructor body runs before the members are destroyed, so the replacement defaults are
    // taken out before the scratch folder is deleted.
    ~FileExportTest() override { qv::UserDefaults::setStandardUserDefaults(nullptr); }

    qv::Ref<RDFResource> text(RDFResource& in, const QString& title, const QString& body = QStringLiteral("Words."))
    {
        return exporttest::addText(*document, in, title, body);
    }
    // The project's tree with every item on, handed to a controller writing `extension`.
    qv::Ref<QXFileExportController> controllerFor(const QString& extension)
    {
        // The tree is taken as it stands at this call, so a test must add its items first. Each
        // call makes a new controller.
        qv::Ref<QXFileExportController> controller = qv::make<QXFileExportController>(document.ptr());
        QList<qv::Ref<QXExportItem>> roots = ProjectExport::of(*document).rootExportItems();
        for (const qv::Ref<QXExportItem>& item : roots)
            checkAll(*item);
        controller->setExportableItems(roots);
        controller->setExportFormatExtension(extension);
        return controller;
    }
    // Marks folders and leaves alike and goes down itself, because a folder that is on does not
    // make its children count as checked.
    static void checkAll(QXExportItem& item)
    {
        item.setSelectionState(QXExportItem::On);
        for (const qv::Ref<QXExportItem>& child : item.children())
            checkAll(*child);
    }
    // Every file below the folder, relative to it, sorted.
    static QStringList filesBelow(const QString& folder)
    {
        QStringList found;
        // Hidden and system entries are included so that names starting with a dot and links
        // leading nowhere are seen too. Linked folders are not entered, as the iterator follows
        // them only when told to.
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext())
            found.append(QDir(folder).relativeFilePath(files.next()));
        // The iterator promises no order, so sorting is what lets the tests compare whole lists.
        found.sort();
        return found;
    }

    DataHome home;
    QTemporaryDir scratch;
    qv::Ref<QuorvelDocument> document = makeEmptyProject<QuorvelDocument>(QStringLiteral("Tide"));
    qv::Ref<RDFResource> root = document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    // The place the user chooses, inside a folder that must stay empty.
    QString outside = scratch.filePath(QStringLiteral("outside"));
    // Not created here; a test that exports into it makes it first. As it lies one level below
    // outside, listing outside also shows a file that climbed one step up.
    QString chosen = scratch.filePath(QStringLiteral("outside/chosen"));
};

TEST_F(FileExportTest, TitlesNameTheFilesAndNeverLeadOutOfTheChosenFolder)
{
    struct Case {
        const char* title;
        const char* file;
    };
    // A slash turns into a hyphen, so "../../escape" becomes the single name "..-..-escape" with
    // no folder step left in it. An empty title and ".." leave no usable name and become
    // "Untitled", so five titles make four files.
    const Case cases[] = {
        { "Act 1/Scene 2", "Act 1-Scene 2.fdx" },
        { "", "Untitled.fdx" },
        { "../../escape", "..-..-escape.fdx" },
        { "..", "Untitled.fdx" },
        { "/etc/passwd", "-etc-passwd.fdx" },
    };
    for (const Case& given : cases)
        text(*root, QString::fromUtf8(given.title));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // "" and ".." both make "Untitled": the second asks to replace the first, and the user keeps the first.
    ReplaceAnswers answers({ { QStringLiteral("Don't Replace") } });
    qv::Ref<QXFileExportController> controller = controllerFor(QStringLiteral("fdx"));
    EXPECT_TRUE(controller->wantsDirectoryURL());
    // Keeping one existing file does not make the export fail, since the other files were written.
    EXPECT_TRUE(controller->exportToDirectory(chosen));
    EXPECT_EQ(answers.asked, QStringList { "\"Untitled.fdx\" already exists in this location. Do you want to replace it with the one you're exporting?" });
    // The order follows character codes: the hyphen comes before the full stop, and both before
    // letters.
    EXPECT_EQ(filesBelow(outside), (QStringList { "chosen/-etc-passwd.fdx", "chosen/..-..-escape.fdx", "chosen/Act 1-Scene 2.fdx", "chosen/Untitled.fdx" }));
    for (const Case& given : cases)
        EXPECT_FALSE(QFileInfo(scratch.filePath(QString::fromUtf8(given.file))).exists()) << given.title;
}

TEST_F(FileExportTest, MirroringPutsItemsUnderTheirFoldersCleanedOfPathSigns)
{
    qv::Ref<RDFResource> novel = exporttest::addFolder(*document, *root, QStringLiteral("Novel"));
    qv::Ref<RDFResource> partOne = exporttest::addFolder(*document, *novel, QStringLiteral("Part One"));
    text(*partOne, QStringLiteral("Chapter 1"));
    // Used as it stands, this title would give Novel/../Climb.fdx, which is a file directly in the
    // chosen folder. The cleaned name keeps it one level below Novel.
    qv::Ref<RDFResource> up = exporttest::addFolder(*document, *novel, QStringLiteral(".."));
    text(*up, QStringLiteral("Climb"));
    text(*root, QStringLiteral("Notes"));
    // The setting is static and not tied to one controller, so it can be set before the controller
    // exists.
    QXFileExportController::setShouldMirrorProjectFolders(true);
    ASSERT_TRUE(QDir().mkpath(chosen));

    EXPECT_TRUE(controllerFor(QStringLiteral("fdx"))->exportToDirectory(chosen));
    EXPECT_EQ(filesBelow(outside), (QStringList { "chosen/Notes.fdx", "chosen/Novel/Part One/Chapter 1.fdx", "chosen/Novel/Untitled/Climb.fdx" }));
}

TEST_F(FileExportTest, OneItemGoesToTheNamedFileUnlessFoldersAreMirrored)
{
    qv::Ref<RDFResource> part = exporttest::addFolder(*document, *root, QStringLiteral("Part One"));
    text(*part, QStringLiteral("Act 1/Scene 2"), QStringLiteral("INT. HOUSE - DAY"));
    qv::Ref<QXFileExportController> controller = controllerFor(QStringLiteral("fdx"));
    // The folder Part One is checked as well, but only leaves count, so there is a single item and
    // a single file is enough.
    EXPECT_FALSE(controller->wantsDirectoryURL());
    // The suggested name is cleaned like any other file name and has no extension.
    EXPECT_EQ(controller->preferredFilename(), QStringLiteral("Act 1-Scene 2"));
    const QString file = scratch.filePath(QStringLiteral("script.fdx"));
    // The file gets exactly the name passed in, not one made from the title.
    ASSERT_TRUE(controller->exportToURL(file));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("INT. HOUSE - DAY"));

    QXFileExportController::setShouldMirrorProjectFolders(true);
    // The same controller now answers differently, so it reads the setting on each call instead of
    // keeping it from its creation. Mirroring needs a folder for Part One, so even one item can no
    // longer go to a single named file.
    EXPECT_TRUE(controller->wantsDirectoryURL());
    EXPECT_TRUE(controller->preferredFilename().isNull());
}

TEST_F(FileExportTest, TheReplaceAnswersSkipReplaceOrStop)
{
    // The texts begin with "new" and the files already in place hold "old", so the first word
    // tells whether a file was replaced.
    for (const char* title : { "A", "B", "C" })
        text(*root, QString::fromUtf8(title), QStringLiteral("new ") + QString::fromUtf8(title));
    struct Case {
        const char* name;
        QList<ReplaceAnswers::Answer> answers;
        qsizetype questions;
        QStringList replaced; // the files holding new text afterwards
        bool succeeds;
    };
    // The questions come for A, B and C in turn. In the third case A is kept, B replaced and C
    // kept; in the fourth A is replaced and the export stops at B, so C is never asked about. In
    // these cases the export succeeds when at least one file was written and otherwise ends as a
    // cancellation.
    const QList<Case> cases {
        { "Don't Replace, Apply to All: no more questions", { { QStringLiteral("Don't Replace"), true } }, 1, {}, false },
        { "Replace, Apply to All: the rest replaced unasked", { { QStringLiteral("Replace"), true } }, 1, { "A", "B", "C" }, true },
        { "Don't Replace once, then Replace", { { QStringLiteral("Don't Replace") }, { QStringLiteral("Replace") }, { QStringLiteral("Don't Replace") } }, 3, { "B" }, true },
        { "Stop ends the export", { { QStringLiteral("Replace") }, { QStringLiteral("Stop") } }, 2, { "A" }, true },
        { "Stop before anything: a cancellation, which no alert shows", { { QStringLiteral("Stop") } }, 1, {}, false },
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.name);
        // Twelve characters are not unique: both names starting with "Don't Replace" give the
        // folder "Don't Replac". That does no harm because mkpath accepts an existing folder and
        // the old files are written again for each case.
        const QString folder = scratch.filePath(QString::fromUtf8(given.name).left(12));
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* title : { "A", "B", "C" })
            writeFile(folder + u'/' + QString::fromUtf8(title) + QStringLiteral(".txt"), "old");
        // Made anew for each case and gone at its end, so unused answers cannot reach the next
        // one.
        ReplaceAnswers answers(given.answers);
        // "txt" through a plain registry: each text written as it stands.
        QVConverterRegistry converters;
        converters.registerWriter(QVActionRegistry::UTIForExtension(QStringLiteral("txt")), [](const qv::AttributedString& text, const qv::ValueDictionary&) -> qv::Result<qv::Ref<qv::FileWrapper>> {
            return qv::FileWrapper::createRegularFile(text.string().toUtf8());
        });
        // The controller receives only a pointer to this registry. Being declared before the
        // controller, the registry is destroyed after it.
        QVActionRegistry registry(converters, QString(), qv::UserDefaults::standardUserDefaults());
        qv::Ref<QXFileExportController> controller = controllerFor(QStringLiteral("txt"));
        controller->setActionRegistry(&registry);
        const qv::Result<void> result = controller->exportToDirectory(folder);
        EXPECT_EQ(bool(result), given.succeeds);
        if (!result) {
            EXPECT_TRUE(qv::isUserCancelled(result.error()));
        }
        EXPECT_EQ(answers.asked.size(), given.questions);
        for (const char* title : { "A", "B", "C" }) {
            QFile file(folder + u'/' + QString::fromUtf8(title) + QStringLiteral(".txt"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Checks both directions: a listed file must hold the new text, and a file not listed
            // must not.
            EXPECT_EQ(QString::fromUtf8(file.readAll()).startsWith(QStringLiteral("new")), given.replaced.contains(QString::fromUtf8(title))) << title;
        }
    }
}

TEST_F(FileExportTest, ConversionFailuresAreReportedWithTheirCodes)
{
    qv::Ref<RDFResource> novel = exporttest::addFolder(*document, *root, QStringLiteral("Novel"));
    text(*novel, QStringLiteral("Chapter"));
    const QString txt = QVActionRegistry::UTIForExtension(QStringLiteral("txt"));
    ASSERT_FALSE(txt.isEmpty());
    QVConverterRegistry none;
    QVConverterRegistry failing;
    // This writer's own message must not reach the result: the case expects the general "Export
    // failed." with code 10000 and an empty reason.
    failing.registerWriter(txt, [](const qv::AttributedString&, const qv::ValueDictionary&) -> qv::Result<qv::Ref<qv::FileWrapper>> {
        return qv::failure(qv::Error(QVConverterErrorDomain, QVConverterRegistry::WriteFailed, QStringLiteral("The disk said no.")));
    });
    struct Case {
        const char* name;
        const QVConverterRegistry* converters;
        bool mirror;
        bool fileInTheWay;
        qint64 code;
        QString description;
        QString reason;
    };
    // The last case has no exporter either, yet expects code 1, so the blocked folder is reported
    // ahead of the missing exporter.
    const Case cases[] = {
        { "no exporter", &none, false, false, 100, QStringLiteral("Export failed. An exporter for this format is not registered with Quorvel."), {} },
        { "the action fails", &failing, false, false, 10000, QStringLiteral("Export failed."), {} },
        { "a file where a folder goes", &none, true, true, 1, QStringLiteral("File could not be exported because a file exists with the same name as a requested folder."),
            QStringLiteral("A file exists with the same name as a requested folder.") },
    };
    for (const Case& given : cases) {
        SCOPED_TRACE(given.name);
        QTemporaryDir folder;
        if (given.fileInTheWay)
            writeFile(folder.filePath(QStringLiteral("Novel")), "in the way");
        // Set in every round, because the static setting would otherwise carry over from the case
        // before.
        QXFileExportController::setShouldMirrorProjectFolders(given.mirror);
        QVActionRegistry registry(*given.converters, QString(), qv::UserDefaults::standardUserDefaults());
        qv::Ref<QXFileExportController> controller = controllerFor(QStringLiteral("txt"));
        controller->setActionRegistry(&registry);
        const qv::Result<void> result = controller->exportToDirectory(folder.path());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().domain(), QStringLiteral("com.quorvel.quorvel.ErrorDomain"));
        EXPECT_EQ(result.error().code(), given.code);
        EXPECT_EQ(result.error().localizedDescription(), given.description);
        EXPECT_EQ(result.error().localizedFailureReason(), given.reason);
    }
}

TEST_F(FileExportTest, ItemsThatCannotBeExportedAreNamedBeforeAnyFileIsWritten)
{
    text(*root, QStringLiteral("Opening"));
    // A picture item without its picture, and a text whose file is gone, between two good texts.
    qv::Ref<RDFResource> picture = document->model()->createResource(RDFResource::uniqueIDForType(QVImageClass), QVImageClass);
    picture->setTitle(QStringLiteral("Harbour Photo"));
    root->addItem(picture);
    // The URI names a note file that is never written, so the resource exists in the project while
    // its text cannot be read.
    qv::Ref<RDFResource> lost = document->model()->createResource(RDFResource::URIForPath(document->temporaryDirectory() + QStringLiteral("/notes/gone.xml")), QVNoteClass);
    lost->setTitle(QStringLiteral("Lost Chapter"));
    root->addItem(lost);
    text(*root, QStringLiteral("Ending"));
    ASSERT_TRUE(QDir().mkpath(chosen));

    const qv::Result<void> result = controllerFor(QStringLiteral("txt"))->exportToDirectory(chosen);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), QXActionExport::ExportFailedError);
    // Both items are named, in tree order, so the check goes on after the first one it finds.
    EXPECT_EQ(result.error().localizedFailureReason(), QStringLiteral("“Harbour Photo”, “Lost Chapter” cannot be exported in this format. Nothing was exported."));
    // Opening comes first and could be exported, so an empty folder shows that the whole list is
    // checked before writing begins.
    EXPECT_EQ(filesBelow(chosen), QStringList()) << "no file before the one that cannot be exported";
}

TEST_F(FileExportTest, ALinkedFolderOrFileInsideTheChosenFolderIsNotFollowedOut)
{
    text(*root, QStringLiteral("Notes"), QStringLiteral("fresh"));
    qv::Ref<RDFResource> novel = exporttest::addFolder(*document, *root, QStringLiteral("Novel"));
    text(*novel, QStringLiteral("Chapter"));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(chosen));
    writeFile(elsewhere + QStringLiteral("/Notes.fdx"), "keep me");
    // QFile::link takes the target first and the link second. Mirroring wants a folder called
    // Novel at just this place, so writing Chapter through the link would put it into elsewhere.
    ASSERT_TRUE(QFile::link(elsewhere, chosen + QStringLiteral("/Novel")));
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/Notes.fdx"), chosen + QStringLiteral("/Notes.fdx")));
    QXFileExportController::setShouldMirrorProjectFolders(true);
    // The one answer is for Notes.fdx, which comes before Novel in the tree and is therefore
    // replaced before the export fails.
    ReplaceAnswers answers({ { QStringLiteral("Replace") } });

    const qv::Result<void> result = controllerFor(QStringLiteral("fdx"))->exportToDirectory(chosen);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code(), QXActionExport::ExportFailedError);
    // The link to a file was replaced by the file itself; nothing reached the linked folder.
    EXPECT_EQ(filesBelow(elsewhere), QStringList { "Notes.fdx" });
    QFile kept(elsewhere + QStringLiteral("/Notes.fdx"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Writing through the link would have changed this file, so the old text shows that the link
    // itself was replaced.
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
    // Both checks are needed, as isFile is also true for a link that points to a file.
    EXPECT_FALSE(QFileInfo(chosen + QStringLiteral("/Notes.fdx")).isSymLink());
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/Notes.fdx")).isFile());
}

} // namespace
