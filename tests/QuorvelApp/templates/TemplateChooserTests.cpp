/*
 * Runs the template library, the template chooser, the Save as Template sheet and the book
 * template writer against folders in a scratch directory. The tests put template files there, then
 * ask the library what it lists, or work a chooser or sheet with clicks and keys and check its
 * selection, result code and destination path. The library's folders are static state, so the
 * fixture sets them before a test and clears them after it. Alerts are modal and block the click
 * that opens them, so their answer has to be queued before that click.
 */
#include "../shell/ShellTestSupport.h"
#include "TemplateChooserSupport.h"

#include "QuorvelApp/editors/folderview/QXFolderCardView.h"
#include "QuorvelApp/window/templates/QXSaveAsTemplateController.h"
#include "QuorvelApp/editors/templates/QXTemplateController.h"
#include "QuorvelApp/model/templates/TemplateFiles.h"

#include "QVAppKit/views/themes/views/QXDividerTextCell.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"
#include "platform/foundation/JSONSerialization.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class Templates : public ShellTest {
protected:
    // The second folder holds the built-in templates. Nothing creates it here, so a test that
    // needs built-in files makes it first; without them the chooser is expected to show just
    // "Blank".
    Templates() { TemplateLibrary::setFolders(folder(), scratch.filePath("builtin")); }
    // The folders belong to the library, not to this object, so leaving them set would point later
    // tests at this test's scratch directory.
    ~Templates() override { TemplateLibrary::setFolders({}, {}); }
    QString folder() const { return scratch.filePath("Templates"); }
    void write(const QString& relative, const QByteArray& contents = "x")
    {
        const QString path = folder() + u'/' + relative;
        // Opening a QFile for writing does not create missing parent folders, so "A/B/Deep.xml"
        // needs A/B made first.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // ASSERT_TRUE needs a function returning void, and it leaves just this helper: the test is
        // marked as failed, but the caller goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Wraps the body in a property list dictionary. The body goes in as it is, so callers pass
    // complete key and value elements with any special characters already escaped.
    static QByteArray sidecar(const char* body)
    {
        return QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)") + body + "</dict></plist>";
    }
    // Answers the next modal alert with the button of that title.
    static void answerNextAlert(const QString& title)
    {
        // Call this before the action that opens the alert: the timer fires inside the alert's own
        // event loop, while the action is still waiting. It fires once and does nothing if no
        // message box is active by then, so queue one answer per alert.
        QTimer::singleShot(100, [title] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Button texts can hold an "&" that marks the shortcut letter. It is removed from a
            // copy of the text, so titles are given without it and the button keeps its own.
            for (QAbstractButton* button : box->buttons()) {
                if (button->text().remove(u'&') == title)
                    button->click();
            }
        });
    }
};

TEST_F(Templates, UserTemplatesTakeTheirCategoryFromTheFirstLevelFolderAndTheirSidecar)
{
    write("Fiction/Mine.quorv");
    write("Fiction/Mine.plist", sidecar("<key>description</key><string>A novel of mine.</string>"));
    write("Top.xml");
    write("Top.plist", sidecar("<key>description</key><string>Loose.</string>"));
    write("A/B/Deep.xml");
    write("Scripts/Broken.xml");
    write("Scripts/Broken.plist", "<plist><dict><key>description"); // damaged: ignored, the template stays
    write(".hidden/Secret.xml");
    QDir().mkpath(folder() + "/Poems");
    QDir().mkpath(folder() + "/Kit.bundle");

    struct Expected {
        const char* title;
        const char* category;
        const char* summary;
        // Three outcomes are told apart here: a text template with a readable sidecar that lacks
        // the key gives true (Top), while a project with such a sidecar (Mine) and a text with a
        // damaged or absent sidecar (Broken, Deep) give no value.
        std::optional<bool> showOutline;
    };
    const Expected projects[] = { { "Mine", "Fiction", "A novel of mine.", std::nullopt } };
    const Expected texts[] = { { "Broken", "Scripts", "", std::nullopt }, { "Deep", "Other", "", std::nullopt }, { "Top", "Other", "Loose.", true } };
    for (const auto& [mode, expected] : { std::pair { 0, QList<Expected>(std::begin(projects), std::end(projects)) },
             std::pair { 1, QList<Expected>(std::begin(texts), std::end(texts)) } }) {
        QList<TemplateRecord> found = TemplateLibrary::userTemplates(mode);
        // The comparison below goes by position, so the records are sorted first and the order in
        // which the disk lists the files does not matter.
        TemplateLibrary::sortByTitle(found);
        // Stops here on a different count, since the loop below would otherwise index past the end
        // of the expected list.
        ASSERT_EQ(found.size(), expected.size()) << mode;
        for (qsizetype index = 0; index < found.size(); ++index) {
            EXPECT_EQ(found[index].title, QString::fromUtf8(expected[index].title));
            EXPECT_EQ(found[index].category, QString::fromUtf8(expected[index].category)) << expected[index].title;
            EXPECT_EQ(found[index].summary, QString::fromUtf8(expected[index].summary)) << expected[index].title;
            EXPECT_EQ(found[index].showOutline, expected[index].showOutline) << expected[index].title;
        }
    }
    EXPECT_TRUE(TemplateLibrary::userTemplates(2).isEmpty()) << "story sheets have no user templates";
    // Folders directly in the Templates folder follow the fixed names (hidden ones too); a package does not.
    EXPECT_EQ(TemplateLibrary::categories(0), (QStringList { "Blank", "Fiction", "Scripts", "Other", ".hidden", "A", "Poems" }));
    // Mode 2 drops "Blank" and "Other" but keeps the folder names, even though it has no user
    // templates to show in them.
    EXPECT_EQ(TemplateLibrary::categories(2), (QStringList { "Fiction", "Scripts", ".hidden", "A", "Poems" })) << "listed in every mode";
}

TEST_F(Templates, AFileLinkedFromOutsideTheFolderIsNotATemplate)
{
    QDir().mkpath(folder());
    const QString outside = scratch.filePath("elsewhere.quorv");
    // Opening for writing creates the empty file, and the temporary closes it at once. The link
    // therefore has a real target, and its absence from the list cannot be put down to a broken
    // link.
    QFile(outside).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(outside, folder() + "/Linked.quorv"));
    // An ordinary file beside the link shows that the folder is scanned, so an empty list could
    // not pass for success.
    write("Real.quorv");
    QStringList titles;
    for (const TemplateRecord& record : TemplateLibrary::userTemplates(0))
        titles << record.title;
    EXPECT_EQ(titles, QStringList { "Real" });
}

TEST_F(Templates, CategoryNamesMatchAsLikeDoes)
{
    // Matching is case-sensitive and covers the whole name, so "Fict" does not match "Fiction".
    // "*" stands for a run of characters and "?" for a single one, while "." is an ordinary
    // character and not a wildcard.
    const std::tuple<const char*, const char*, bool> cases[] = {
        { "Fiction", "Fiction", true },
        { "fiction", "Fiction", false },
        { "Fiction", "Fic*", true },
        { "Fiction", "Fict?on", true },
        { "Fiction", "Fict", false },
        { "a.b", "a.b", true },
        { "axb", "a.b", false },
    };
    for (const auto& [category, pattern, matches] : cases)
        EXPECT_EQ(TemplateLibrary::categoryMatches(category, pattern), matches) << category << " like " << pattern;
}

TEST_F(Templates, TheDefaultTextTemplateFallsBackToGeneral)
{
    QDir().mkpath(scratch.filePath("builtin"));
    for (const char* name : { "General.xml", "Novel.xml" })
        QFile(scratch.filePath("builtin/") + name).open(QIODevice::WriteOnly);
    write("Mine.xml");
    // A value starting with "AppResource:" names a file in the built-in folder, and a plain path
    // names a user's file. No value, or a file that is not there, gives the fallback, which goes
    // by the title "Blank" although the file made above is General.xml.
    const std::pair<qv::Value, const char*> cases[] = {
        { qv::Value(), "Blank" },
        { qv::Value(QStringLiteral("AppResource:Novel.xml")), "Novel" },
        { qv::Value(folder() + "/Mine.xml"), "Mine" },
        { qv::Value(folder() + "/Gone.xml"), "Blank" },
        { qv::Value(QStringLiteral("AppResource:Screenplay.xml")), "Blank" }, // not shipped here
    };
    for (const auto& [value, title] : cases) {
        defaults().setObject(value, QXDefaultTextFileTemplatePath);
        const std::optional<TemplateRecord> found = TemplateLibrary::defaultTextFileTemplate();
        // The record is optional, so this must hold before it is dereferenced below.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->title, QString::fromUtf8(title)) << value.toString().toStdString();
    }
}

TEST_F(Templates, TheChooserListsCategoriesMarksTheDefaultAndDeletesUserTemplates)
{
    {
        // This chooser lives in its own block and is gone before any user template is written. It
        // shows the lists without user templates: no "My Templates" row, and the divider at row 1.
        QXTemplateController chooser;
        chooser.categoryList(); // the lists are built as the chooser loads
        EXPECT_EQ(chooser.categoryRows(), (QStringList { "All", "---", "Blank", "Fiction", "Scripts", "Other" }));
        EXPECT_EQ(chooser.dividerRow(), 1);
        EXPECT_EQ(chooser.cardTitles(), QStringList { "Blank" }) << "only the blank project ships here";
        EXPECT_EQ(chooser.defaultTemplateDesignator(), "(DEFAULT)");
    }
    write("Fiction/zebra.quorv");
    write("Fiction/Zeta.quorv");
    write("alpha.quorv");
    QXTemplateController chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    // The "My Templates" row moves the later rows down by one: the divider is now row 2 and
    // "Fiction" row 4. The row numbers used below count on this.
    EXPECT_EQ(chooser.categoryRows(), (QStringList { "All", "My Templates", "---", "Blank", "Fiction", "Scripts", "Other" }));
    // The divider row shows as a line, not as text, and cannot be chosen.
    QListWidgetItem* divider = chooser.categoryList()->item(int(chooser.dividerRow()));
    ASSERT_TRUE(divider);
    EXPECT_EQ(divider->flags(), Qt::NoItemFlags);
    EXPECT_TRUE(dynamic_cast<QXDividerTextCell*>(chooser.categoryList()->itemDelegate())) << "the list's divider cell draws it";
    const QRect dividerRect = chooser.categoryList()->visualItemRect(divider);
    // The item's rectangle is in viewport coordinates, so the viewport is grabbed rather than the
    // whole list with its frame, and the line's centre can be looked up in the image directly.
    const QImage list = chooser.categoryList()->viewport()->grab().toImage();
    EXPECT_EQ(list.pixelColor(QXDividerTextCell::lineRect(dividerRect).center()), QColor(Qt::gray)) << "a grey line across the row";
    // Capital letters sort before small ones, which puts "Zeta" ahead of "alpha" and "zebra" last.
    EXPECT_EQ(chooser.cardTitles(), (QStringList { "Blank", "Zeta", "alpha", "zebra" })) << "sorted case-sensitively";
    EXPECT_EQ(chooser.templateResource()->title, "Blank") << "the default is selected";
    EXPECT_FALSE(chooser.deleteButton()->isEnabled()) << "built-in templates stay";

    // The divider cannot be chosen; "My Templates" shows only the user's; "Fiction" its folder's.
    chooser.categoryList()->setCurrentRow(2);
    EXPECT_EQ(chooser.categoryList()->currentRow(), 0);
    chooser.categoryList()->setCurrentRow(4);
    EXPECT_EQ(chooser.cardTitles(), (QStringList { "Zeta", "zebra" }));
    chooser.categoryList()->setCurrentRow(1);
    EXPECT_EQ(chooser.cardTitles(), (QStringList { "Zeta", "alpha", "zebra" }));

    // Set as Default marks it and stores its path; a new chooser selects it.
    chooser.selectCard(1);
    // Card 1 of "My Templates" is alpha. It is not the default yet, so the label stays empty until
    // the button is clicked.
    EXPECT_EQ(chooser.designatorLabel()->text(), "");
    QTest::mouseClick(chooser.defaultButton(), Qt::LeftButton);
    EXPECT_EQ(chooser.designatorLabel()->text(), "(DEFAULT)");
    EXPECT_EQ(preference(QXDefaultProjectTemplatePath).toString(), folder() + "/alpha.quorv");
    {
        QXTemplateController next;
        next.categoryList();
        EXPECT_EQ(next.templateResource()->title, "alpha");
    }

    // Deleting asks first; Cancel keeps the file.
    ASSERT_TRUE(chooser.deleteButton()->isEnabled());
    answerNextAlert("Cancel");
    QTest::mouseClick(chooser.deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(folder() + "/alpha.quorv"));
    // One round for each of the three user templates. Each round picks "My Templates" and its
    // first card again, so it does not rely on the selection a deletion leaves behind.
    for (int card = 0; card < 3; ++card) {
        chooser.categoryList()->setCurrentRow(1);
        chooser.selectCard(0);
        answerNextAlert("Delete");
        QTest::mouseClick(chooser.deleteButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(TemplateLibrary::userTemplates(0).isEmpty());
    EXPECT_EQ(chooser.categoryList()->currentRow(), 0) << "with the last user template gone, All is shown";
    EXPECT_EQ(chooser.cardTitles(), QStringList { "Blank" });
}

// The cards are the folder view's index cards, the template's description on its card; one card is
// selected at a time, and a double click or Return chooses it, Escape chooses nothing.
TEST_F(Templates, TheChoosersCardsAreChosenByADoubleClickOrReturnAndOneAtATime)
{
    write("Fiction/Zeta.quorv");
    write("Fiction/Zeta.plist", sidecar("<key>description</key><string>A long winter.</string>"));
    write("alpha.quorv");
    const struct {
        const char* what;
        std::function<void(QXTemplateController&)> act;
        // The dialog's result code: 1 when a template was chosen, 0 when the chooser was
        // cancelled.
        int result;
        QString chosen;
    } cases[] = {
        { "a double click", [](QXTemplateController& c) { EXPECT_TRUE(templatetest::doubleClickCard(c, 2)); }, 1, "alpha" },
        { "Right, then Return",
            [](QXTemplateController& c) {
                // A new chooser starts on Blank, card 0, so one step to the right lands on Zeta,
                // card 1.
                QTest::keyClick(c.cards(), Qt::Key_Right);
                QTest::keyClick(c.cards(), Qt::Key_Return);
            },
            1, "Zeta" },
        { "Escape", [](QXTemplateController& c) { QTest::keyClick(c.cards(), Qt::Key_Escape); }, 0, "Blank" },
    };
    // Choosing or cancelling ends a chooser, so each case gets a new one, and its starting cards
    // and selection are checked before acting.
    for (const auto& c : cases) {
        QXTemplateController chooser;
        chooser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        ASSERT_EQ(chooser.cardTitles(), (QStringList { "Blank", "Zeta", "alpha" })) << c.what;
        ASSERT_EQ(chooser.templateResource()->title, "Blank") << c.what;
        c.act(chooser);
        QCoreApplication::processEvents();
        EXPECT_FALSE(chooser.isVisible()) << c.what << " ends the chooser";
        EXPECT_EQ(chooser.result(), c.result) << c.what;
        ASSERT_TRUE(chooser.templateResource()) << c.what;
        EXPECT_EQ(chooser.templateResource()->title, c.chosen) << c.what;
    }

    QXTemplateController chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    // Child 1 of the layout is the second card, Zeta in the order checked above. The cast gives
    // null if the card is drawn by another kind of view.
    auto* zeta = dynamic_cast<QXFolderCardView*>(chooser.cards()->viewForResource(*chooser.cards()->layoutTree()->children().at(1)->resource()));
    ASSERT_TRUE(zeta) << "an index card, as in the folder view";
    EXPECT_EQ(zeta->label(), "Zeta");
    EXPECT_EQ(zeta->synopsis(), "A long winter.");
    EXPECT_TRUE(templatetest::clickCard(chooser, 1));
    // A Control-click would add to the selection in a list that allows several. Here it has to
    // replace Zeta, selected just before, with alpha.
    QTest::mouseClick(chooser.cards(), Qt::LeftButton, Qt::ControlModifier, chooser.cardRect(2).center().toPoint());
    EXPECT_EQ(chooser.cards()->selectedResources().size(), 1u) << "one card at a time";
    EXPECT_EQ(chooser.templateResource()->title, "alpha");
    EXPECT_EQ(chooser.designatorLabel()->text(), "");
    EXPECT_TRUE(chooser.chooseButton()->isEnabled());
}

TEST_F(Templates, QuittingCancelsAnOpenChooser)
{
    QXTemplateController chooser;
    chooser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    auto controller = makeController();
    controller->doTerminate();
    EXPECT_FALSE(chooser.isVisible());
    EXPECT_EQ(chooser.result(), 0);
    // The open chooser must not hold up quitting: it is cancelled and the host is still told to
    // terminate.
    EXPECT_TRUE(host.calls.contains("terminate"));
}

TEST_F(Templates, SaveAsTemplateFilesTheTemplateInItsCategoryAndAsksBeforeReplacing)
{
    QXSaveAsTemplateController sheet;
    EXPECT_EQ(sheet.templateOptions(), (QStringList { "Project Template", "Book Template" }));
    EXPECT_EQ(sheet.templateType(), QXSaveAsTemplateController::ProjectTemplate);
    sheet.setCanSaveTextFileTemplate(true);
    EXPECT_EQ(sheet.templateOptions(), (QStringList { "Text File Template", "Project Template", "Book Template" }));
    EXPECT_EQ(sheet.templateType(), QXSaveAsTemplateController::TextFileTemplate);
    // With text files allowed, row 0 is the text file template, so row 1 is the project template
    // and the saved name ends in .quorv.
    sheet.kindPopUp()->setCurrentIndex(1);
    sheet.show();

    // Names that would leave the folder cannot be saved.
    for (const char* name : { "", "  ", "../Escape", "a/b", ".hidden" }) {
        sheet.nameField()->setText(QString::fromUtf8(name));
        EXPECT_FALSE(sheet.saveButton()->isEnabled()) << name;
        // The action is called directly as well, because the name has to be refused there too and
        // not just by the disabled button.
        EXPECT_FALSE(sheet.chooseAction()) << name;
    }
    sheet.nameField()->setText("Harbour");
    sheet.categoryPopUp()->setCurrentIndex(3);
    EXPECT_EQ(sheet.categoryString(), "Other");
    EXPECT_EQ(sheet.templateMetadata(), (qv::ValueDictionary { { "showOutline", false } })) << "no description typed";
    QTest::keyClicks(sheet.descriptionField(), "Three acts.");
    EXPECT_EQ(sheet.templateMetadata().value("description").toString(), "Three acts.");
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.result(), 1);
    EXPECT_EQ(sheet.destinationURL().toLocalFile(), folder() + "/Other/Harbour.quorv");

    // The same name and kind again: Cancel leaves the sheet open, Replace ends it.
    write("Other/Harbour.quorv");
    // The sheet gave back a destination, and the test itself put a file at that path. That file is
    // what makes this second sheet ask.
    QXSaveAsTemplateController again;
    again.setTitle("Harbour");
    // Row 3 of the pop-up was "Other" above; the 7 given here leads to the same folder, as the
    // destination below shows.
    again.setCategory(7);
    answerNextAlert("Cancel");
    EXPECT_FALSE(again.chooseAction());
    answerNextAlert("Replace");
    EXPECT_TRUE(again.chooseAction());
    EXPECT_EQ(again.destinationURL().toLocalFile(), folder() + "/Other/Harbour.quorv");
}

TEST_F(Templates, TheKindRowNamesTheKindAndTheExtension)
{
    // The kinds are 0 for a text file, 1 for a project and 2 for a book. With text files the row
    // equals the kind; without them the rows start at the project, so row 0 gives 1 and row 1
    // gives 2. Row 2 is a book either way, and row 9 falls back to 1.
    struct Row {
        int row;
        bool textFiles;
        int kind;
    };
    // The book template is the last row; a row past it reads as a project.
    const Row rows[] = { { 0, true, 0 }, { 1, true, 1 }, { 2, true, 2 }, { 3, true, 1 }, { 0, false, 1 }, { 1, false, 2 }, { 2, false, 2 }, { 9, false, 1 } };
    for (const Row& row : rows)
        EXPECT_EQ(QXSaveAsTemplateController::templateTypeForRow(row.row, row.textFiles), row.kind) << row.row << " " << row.textFiles;

    // A name used by a template of another kind is no conflict: the text is saved without asking.
    write("Fiction/Harbour.quorv");
    // The existing Harbour.quorv differs from the Harbour.xml this sheet would write. No answer is
    // queued, since no alert is expected. With no category set, the file goes to "Fiction".
    QXSaveAsTemplateController sheet;
    sheet.setCanSaveTextFileTemplate(true);
    sheet.setTitle("Harbour");
    ASSERT_EQ(sheet.templateType(), QXSaveAsTemplateController::TextFileTemplate);
    EXPECT_TRUE(sheet.chooseAction());
    EXPECT_EQ(sheet.destinationURL().toLocalFile(), folder() + "/Fiction/Harbour.xml");

    // A book template of the project takes the book extension.
    QXSaveAsTemplateController book;
    book.setTitle("Harbour");
    // Text files are not allowed on this sheet, so the rows are project and book, and the book is
    // row 1.
    book.kindPopUp()->setCurrentIndex(1);
    ASSERT_EQ(book.templateType(), QXSaveAsTemplateController::BookTemplate);
    EXPECT_TRUE(book.chooseAction());
    EXPECT_EQ(book.destinationURL().toLocalFile(), folder() + "/Fiction/Harbour.qbt");
}

TEST_F(Templates, ABookTemplateIsListedWithItsDescriptionAndHoldsTheBooksContents)
{
    const QString path = folder() + "/Fiction/Harbour Book.qbt";
    QDir().mkpath(folder() + "/Fiction");
    // The description is passed to the writer and the test writes no sidecar itself, so the
    // summary read back below shows that the writer stores it where the library finds it.
    ASSERT_TRUE(TemplateFiles::writeBookTemplate(path, "Harbour", { { "description", "Trade paperback." }, { "showOutline", false } }));
    const QList<TemplateRecord> books = TemplateLibrary::userTemplates(3);
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books.first().type, QVBookClass);
    EXPECT_EQ(books.first().category, "Fiction");
    EXPECT_EQ(books.first().summary, "Trade paperback.");

    // What a project unpacks into its books folder.
    const QString unpacked = scratch.filePath("unpacked");
    qv::Error error;
    // A book template is a zip archive with a contents.json inside, so it is unpacked before its
    // contents are checked.
    ASSERT_TRUE(QVWPAdditions::unzipItemAtPath(path, unpacked, &error)) << error.localizedDescription().toStdString();
    QFile contents(unpacked + "/contents.json");
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const qv::Result<qv::Value> json = qv::JSONSerialization::JSONObjectWithData(contents.readAll());
    ASSERT_TRUE(json && json->kind() == qv::Value::Kind::Dictionary);
    // The format was not passed in, so the writer supplies it. The title is the one given as an
    // argument, "Harbour", and not the file's name, "Harbour Book".
    EXPECT_EQ(json->toDictionary().value("format").toString(), "PDF");
    EXPECT_EQ(json->toDictionary().value("title").toString(), "Harbour");

    // A folder that cannot take the template: an error, and nothing listed.
    write("Blocked", "a file where a folder should be");
    // "Blocked" is a plain file, so no file can be created beneath it and the writer has to return
    // false.
    EXPECT_FALSE(TemplateFiles::writeBookTemplate(folder() + "/Blocked/Other.qbt", "Other", {}));
    EXPECT_EQ(TemplateLibrary::userTemplates(3).size(), 1);
}

} // namespace
