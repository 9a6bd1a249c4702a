/*
 * Operates the save, open, page layout and print panels as a user would and checks what the owner
 * gets back: a response code, the chosen file or changed print information. Panels shown as sheets
 * put their code into an optional through a completion handler, while modal runs have their
 * closing action queued on a zero timer first. The allowed types decide the filters offered, the
 * extension added to a typed name and whether a folder can be chosen like a file. The folder last
 * chosen is shared by all the file panels, so one panel's result changes where the next one
 * starts.
 */
#include "platform/ui/document/DocumentPrintInfo.h"
#include "platform/ui/panels/PrintPanel.h"
#include "platform/ui/panels/SavePanel.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/UiTestSupport.h"
#include "support/WriterHome.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QDoubleSpinBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

using namespace uitest;

namespace {

// Creates an empty file, or empties one that exists. The assertion leaves only this helper, so a
// caller carries on after a failure.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SavePanel, OffersTheAllowedTypesAndAddsTheirExtension)
{
    QTemporaryDir folder;
    qv::Window window;
    window.resize(700, 500);
    showAndActivate(&window);

    qv::SavePanel panel;
    // The order of the types matters: the first one supplies the extension for a name typed
    // without one, so "Chapter 1" becomes "Chapter 1.rtf" although Markdown is offered too.
    panel.setAllowedFileTypes({ QStringLiteral("public.rtf"), QStringLiteral("net.daringfireball.markdown") });
    panel.setDirectoryURL(QUrl::fromLocalFile(folder.path()));
    auto* accessory = new QCheckBox(QStringLiteral("Include comments"));
    panel.setAccessoryView(accessory);
    std::optional<int> returned;
    panel.beginSheetModalForWindow(&window, [&returned](int code) { returned = code; });
    QFileDialog* dialog = panel.dialog();
    EXPECT_EQ(dialog->nameFilters(), (QStringList { "Rich text document (*.rtf)", "Markdown document (*.md *.markdown)" }));
    EXPECT_TRUE(accessory->isVisible());
    renderToPNG(dialog, QStringLiteral("save-panel"));

    // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A native dialog
    // has no such child, so these tests need the Qt one.
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    nameField->setFocus();
    QTest::keyClicks(nameField, QStringLiteral("Chapter 1"));
    QTest::keyClick(nameField, Qt::Key_Return);
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::ModalResponseOK);
    EXPECT_EQ(panel.URL(), QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("Chapter 1.rtf"))));
}

TEST(SavePanel, APanelReleasedByItsOwnCompletionOutlivesTheKeyThatEndedIt)
{
    QTemporaryDir folder;
    qv::Window window;
    window.resize(700, 500);
    showAndActivate(&window);

    // Held by pointer so that the completion handler can destroy the panel in the middle of its
    // own call.
    auto panel = std::make_unique<qv::SavePanel>();
    panel->setDirectoryURL(QUrl::fromLocalFile(folder.path()));
    std::optional<int> returned;
    panel->beginSheetModalForWindow(&window, [&](int code) {
        returned = code;
        panel.reset(); // the owner lets go while the dialog is still handling the Return
    });
    // A QPointer turns null when its object is deleted, so the dialog's lifetime can be followed
    // after the panel that made it is gone.
    QPointer<QFileDialog> dialog = panel->dialog();
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    nameField->setFocus();
    QTest::keyClicks(nameField, QStringLiteral("Draft"));
    QTest::keyClick(nameField, Qt::Key_Return);

    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::ModalResponseOK);
    EXPECT_EQ(panel, nullptr);
    ASSERT_FALSE(dialog.isNull()); // still there for the rest of its own key handling, out of sight
    EXPECT_FALSE(dialog->isVisible());
    // The dialog is deleted by a posted event. No event loop is running here to deliver it, so the
    // test sends it by hand and then sees the pointer go null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// A save panel over a window, in the folder, with Rich Text allowed.
class SavePanelNameTest : public ::testing::Test {
protected:
    // Every test starts with a panel already open. Those that want a new one call open() again.
    void SetUp() override
    {
        window.resize(700, 500);
        showAndActivate(&window);
        open();
    }
    // A new panel on the window (the one still open there cancelled).
    void open()
    {
        // The old panel is cancelled and its events are run before it is replaced. Cancelling
        // calls its completion handler, which writes to the same optional, so the reset further
        // down has to come after this step or a stale Cancel would look like the new panel's
        // answer.
        if (panel && panel->dialog()->isVisible())
            panel->dialog()->reject();
        QCoreApplication::processEvents();
        panel = std::make_unique<qv::SavePanel>();
        returned.reset();
        panel->setAllowedFileTypes({ QStringLiteral("public.rtf") });
        panel->setDirectoryURL(QUrl::fromLocalFile(folder.path()));
        panel->beginSheetModalForWindow(&window, [this](int code) { returned = code; });
    }
    // Typed into the name field, then Return, as the writer does.
    void typeAndReturn(const QString& name)
    {
        // The old text is selected first so that typing replaces it; a second try in the same
        // panel would otherwise add to the name left from the first. An assertion that fails here
        // ends only this helper.
        auto* field = panel->dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The warning the panel shows over itself, if any.
    QMessageBox* question() const
    {
        // Boxes already answered may still be children of the dialog, so hidden ones are passed
        // over. Null means that no question is showing.
        for (QMessageBox* box : panel->dialog()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }
    QString inFolder(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // Members are destroyed in reverse order, so the panel goes before the window it is attached
    // to, and the folder goes last.
    QTemporaryDir folder;
    qv::Window window;
    std::unique_ptr<qv::SavePanel> panel;
    std::optional<int> returned;
};

// The name typed, and the file chosen for it.
TEST_F(SavePanelNameTest, TheNameTypedIsOneNameAndGainsTheTypesExtensionUnlessItEndsInOne)
{
    // Only an ending that matches the type's extension, in either case, counts as one: "notes.RTF"
    // stays as typed, while "draft.v2" and "Vol. 2" gain ".rtf" despite their dots. Qt's dialog
    // takes quoted text as a list of files, so the quoted rows check that such a name stays a
    // single name with its quotes kept.
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("A \"Tale\" - Part"), QStringLiteral("A \"Tale\" - Part.rtf") },
        { QStringLiteral("\"Ahoy\" \"Ashore\""), QStringLiteral("\"Ahoy\" \"Ashore\".rtf") },
        // Its last characters are a quote, not the type's extension.
        { QStringLiteral("\"Quoted.rtf\""), QStringLiteral("\"Quoted.rtf\".rtf") },
        { QStringLiteral("Vol. 2"), QStringLiteral("Vol. 2.rtf") },
        { QStringLiteral("draft.v2"), QStringLiteral("draft.v2.rtf") },
        { QStringLiteral("Dr. Who.rtf"), QStringLiteral("Dr. Who.rtf") },
        { QStringLiteral("notes.RTF"), QStringLiteral("notes.RTF") },
        { QStringLiteral("Plain"), QStringLiteral("Plain.rtf") },
    };
    for (const auto& [typed, chosen] : cases) {
        SCOPED_TRACE(typed.toStdString());
        // Each name needs a new panel, since the one before it closed when its name was accepted.
        open();
        typeAndReturn(typed);
        ASSERT_TRUE(returned.has_value());
        EXPECT_EQ(*returned, qv::ModalResponseOK);
        EXPECT_EQ(panel->URL(), QUrl::fromLocalFile(inFolder(chosen)));
        // The name field gives back exactly what was typed; only the URL carries the added
        // extension.
        EXPECT_EQ(panel->nameFieldStringValue(), typed);
    }
}

TEST_F(SavePanelNameTest, ANameWithADotOfAFileThatExistsIsReplacedOnlyWhenTheWriterSaysSo)
{
    // The file on disk has the extension and the typed name does not, so the question appears only
    // if the check is made on the finished name, "Vol. 3.rtf".
    touch(inFolder(QStringLiteral("Vol. 3.rtf")));
    open();
    typeAndReturn(QStringLiteral("Vol. 3"));
    QMessageBox* replace = question();
    ASSERT_TRUE(replace);
    // The completion handler must not run while the question is open; it runs once Yes is clicked.
    EXPECT_FALSE(returned.has_value());
    replace->button(QMessageBox::Yes)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(panel->URL(), QUrl::fromLocalFile(inFolder(QStringLiteral("Vol. 3.rtf"))));
}

TEST_F(SavePanelNameTest, ANameWithQuotesOfAFileThatExistsIsReplacedOnlyWhenTheWriterSaysSo)
{
    // The file is made after the fixture has opened its panel, so the check for an existing file
    // has to happen when the name is entered, not when the panel opens.
    touch(inFolder(QStringLiteral("A \"Tale\".rtf")));
    typeAndReturn(QStringLiteral("A \"Tale\""));
    QMessageBox* replace = question();
    ASSERT_NE(replace, nullptr) << "a file of that name is there";
    EXPECT_TRUE(replace->text().contains(QStringLiteral("A \"Tale\".rtf"))) << replace->text().toStdString();
    // No closes just the question: the panel stays open and no result is reported, so the writer
    // can try again.
    QTest::mouseClick(replace->button(QMessageBox::No), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(returned.has_value());
    EXPECT_TRUE(panel->dialog()->isVisible());

    // The same name must raise the question again; an earlier No is not remembered as an answer.
    typeAndReturn(QStringLiteral("A \"Tale\""));
    replace = question();
    ASSERT_NE(replace, nullptr);
    QTest::mouseClick(replace->button(QMessageBox::Yes), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::ModalResponseOK);
    EXPECT_EQ(panel->URL(), QUrl::fromLocalFile(inFolder(QStringLiteral("A \"Tale\".rtf"))));
}

TEST_F(SavePanelNameTest, ANameInAFolderThatDoesNotExistIsRefusedAndThePanelStays)
{
    // The slash splits the name into a folder and a file: "Part 1/2" means file "2" in folder
    // "Part 1", which is not there. The second name repeats this with quotes in the folder part.
    // Both rounds use the same panel, because a refusal leaves it open.
    for (const QString& typed : { QStringLiteral("Part 1/2"), QStringLiteral("Part \"1\"/2") }) {
        SCOPED_TRACE(typed.toStdString());
        typeAndReturn(typed);
        QMessageBox* warning = question();
        ASSERT_NE(warning, nullptr);
        EXPECT_TRUE(warning->text().contains(QStringLiteral("doesn’t exist"))) << warning->text().toStdString();
        QTest::mouseClick(warning->button(QMessageBox::Ok), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(returned.has_value());
        EXPECT_TRUE(panel->dialog()->isVisible());
    }
    // Neither the folder nor a file may be left behind by the refused names.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

TEST(SavePanel, OtherTypesAddAnyFileFilter)
{
    qv::SavePanel panel;
    panel.setAllowedFileTypes({ QStringLiteral("public.plain-text") });
    // Adds a last filter for any file after those of the allowed types.
    panel.setAllowsOtherFileTypes(true);
    // The dialog is cancelled from inside runModal()'s event loop. The panel keeps it afterwards,
    // so its filters can still be read below.
    QTimer::singleShot(0, [&panel] { panel.dialog()->reject(); });
    EXPECT_EQ(panel.runModal(), qv::ModalResponseCancel);
    EXPECT_EQ(panel.dialog()->nameFilters(), (QStringList { "Plain text document (*.txt *.text)", "All Files (*)" }));
}

TEST(OpenPanel, ListsOnlyFilesOfTheAllowedTypes)
{
    QTemporaryDir folder;
    touch(folder.filePath(QStringLiteral("draft.quorv")));
    touch(folder.filePath(QStringLiteral("notes.txt")));
    qv::OpenPanel panel;
    panel.setAllowedFileTypes({ QStringLiteral("com.quorvel.quorvel.document") });
    panel.setDirectoryURL(QUrl::fromLocalFile(folder.path()));
    std::optional<int> returned;
    // Queued before runModal(), which does not return until the dialog is answered. The name is
    // relative, so it is looked up in the folder set above.
    QTimer::singleShot(0, [&panel] {
        QFileDialog* dialog = panel.dialog();
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        nameField->setText(QStringLiteral("draft.quorv"));
        QTest::keyClick(nameField, Qt::Key_Return);
    });
    EXPECT_EQ(panel.runModal(), qv::ModalResponseOK);
    EXPECT_EQ(panel.dialog()->nameFilters().size(), 1);
    // Only the pattern at the end is checked, which leaves the wording of the type's label free to
    // change.
    EXPECT_TRUE(panel.dialog()->nameFilters().first().endsWith(QStringLiteral("(*.quorv)")));
    ASSERT_EQ(panel.URLs().size(), 1);
    EXPECT_EQ(panel.URLs().first().fileName(), QStringLiteral("draft.quorv"));
    EXPECT_EQ(panel.dialog()->fileMode(), QFileDialog::ExistingFile);
}

// A package of an allowed type (a Scrivener project is a folder) is chosen by opening it, as a file is;
// an ordinary folder is entered as before.
TEST(OpenPanel, OpeningAPackageOfAnAllowedTypeChoosesIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Drafts")));
    // Makes the inner folder as well, so Book.scriv is a real folder on disk and only its type
    // sets it apart from Drafts.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Book.scriv/Files")));
    qv::Window window;
    window.resize(700, 500);
    showAndActivate(&window);
    qv::OpenPanel panel;
    panel.setAllowedFileTypes({ QStringLiteral("com.quorvel.quorvel.document"), QStringLiteral("com.literatureandlatte.scrivener2") });
    panel.setDirectoryURL(QUrl::fromLocalFile(folder.path()));
    std::optional<int> returned;
    panel.beginSheetModalForWindow(&window, [&returned](int code) { returned = code; });
    QFileDialog* dialog = panel.dialog();
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameField, nullptr);
    const auto open = [&](const QString& name) {
        nameField->setText(name);
        QTest::keyClick(nameField, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    open(QStringLiteral("Drafts"));
    EXPECT_FALSE(returned.has_value()) << "an ordinary folder is entered, not chosen";
    EXPECT_EQ(QDir(dialog->directory()).dirName(), QStringLiteral("Drafts"));
    // Entering Drafts moved the dialog there, so it has to be brought back; Book.scriv is typed as
    // a relative name and would not be found inside Drafts.
    dialog->setDirectory(folder.path());
    open(QStringLiteral("Book.scriv"));
    ASSERT_TRUE(returned.has_value()) << "opening the package chooses it";
    EXPECT_EQ(*returned, qv::ModalResponseOK);
    ASSERT_EQ(panel.URLs().size(), 1);
    EXPECT_EQ(panel.URLs().first(), QUrl::fromLocalFile(QDir(folder.path()).filePath(QStringLiteral("Book.scriv"))));
}

// Each kind of file panel the program shows: Open, Save (As), and the folder to export into.
std::unique_ptr<qv::SavePanel> makePanel(int kind)
{
    // Open panels are save panels by inheritance, so callers can treat the three kinds alike. Any
    // number other than 0 or 1 gives the folder chooser, which is an open panel that takes
    // directories in place of files.
    if (kind == 0)
        return std::make_unique<qv::OpenPanel>();
    if (kind == 1)
        return std::make_unique<qv::SavePanel>();
    auto folder = std::make_unique<qv::OpenPanel>();
    folder->setCanChooseFiles(false);
    folder->setCanChooseDirectories(true);
    return folder;
}

// Shows the panel as a sheet just long enough to read its folder, then cancels it. Cancelling
// matters: an accepted panel would change the remembered folder, and the reading would disturb the
// checks that follow. The window is local, so the panel is closed before it goes.
QString shownFolder(qv::SavePanel& panel)
{
    qv::Window window;
    window.resize(700, 500);
    showAndActivate(&window);
    panel.beginSheetModalForWindow(&window, {});
    const QString shown = panel.dialog()->directory().absolutePath();
    panel.dialog()->reject();
    QCoreApplication::processEvents();
    return shown;
}

TEST(FilePanels, StartInTheDocumentsFolderThenWhereTheWriterLastChose)
{
    const WriterHome home;
    const UserDefaultsScope defaults;
    const QString documents = home.documents();
    const QString drafts = home.drafts();
    // Nothing has been chosen yet, so the three kinds must agree on the documents folder and not
    // use the process's current directory, which the message prints for comparison.
    for (int kind : { 0, 1, 2 }) {
        auto panel = makePanel(kind);
        EXPECT_EQ(shownFolder(*panel), documents) << "panel kind " << kind << ", not " << QDir::currentPath().toStdString();
    }

    // Saved into another folder: every kind of panel starts there next.
    touch(QDir(drafts).filePath(QStringLiteral("Notes.txt")));
    {
        qv::SavePanel save;
        // The folder is changed on the dialog and not through setDirectoryURL, which stands for
        // the writer browsing there. Accepting the panel is what makes this folder the starting
        // one for the panels opened later.
        save.dialog()->setDirectory(drafts); // the writer goes there in the panel
        QTimer::singleShot(0, [&save] {
            auto* nameField = save.dialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            nameField->setText(QStringLiteral("Chapter One"));
            QTest::keyClick(nameField, Qt::Key_Return);
        });
        ASSERT_EQ(save.runModal(), qv::ModalResponseOK);
    }
    for (int kind : { 0, 1, 2 }) {
        auto panel = makePanel(kind);
        EXPECT_EQ(shownFolder(*panel), drafts) << "panel kind " << kind;
    }
    // A panel its owner points elsewhere goes there; one cancelled changes nothing.
    qv::OpenPanel pointed;
    // A folder set by the owner wins over the remembered one for this panel only. shownFolder
    // cancels it, so the shared starting folder checked below is still the drafts folder.
    pointed.setDirectoryURL(QUrl::fromLocalFile(documents));
    EXPECT_EQ(shownFolder(pointed), documents);
    EXPECT_EQ(qv::SavePanel::startingFolder(), drafts);

    // The folder is gone: the documents folder again; without one, the home folder.
    ASSERT_TRUE(QDir(drafts).removeRecursively());
    // The remembered folder is checked for existence each time it is asked for, so the fallback
    // takes effect with no new choice made. Removing the documents folder too leaves the home
    // folder as the last resort.
    EXPECT_EQ(qv::SavePanel::startingFolder(), documents);
    ASSERT_TRUE(QDir(documents).removeRecursively());
    EXPECT_EQ(qv::SavePanel::startingFolder(), home.path());
}

TEST(PrintInformation, TravelsToThePrinterAndBack)
{
    // Sizes are given as the page is turned, so the landscape case is wider than it is high: 842
    // by 595. Its bottom margin of 50 differs from the other three, so a mix-up of sides while
    // turning would show.
    const qv::DocumentPrintInfo cases[] = {
        qv::DocumentPrintInfo(QSizeF(612, 792), QMarginsF(72, 72, 72, 72), qv::PrintOrientation::Portrait),
        qv::DocumentPrintInfo(QSizeF(842, 595), QMarginsF(36, 40, 36, 50), qv::PrintOrientation::Landscape),
    };
    for (const qv::DocumentPrintInfo& info : cases) {
        QPrinter printer;
        qv::applyPrintInfo(info, printer);
        const qv::Ref<qv::DocumentPrintInfo> back = qv::printInfoFromPrinter(printer);
        // The comparisons allow for small rounding on the way through the printer: one point for
        // the paper and half a point for the margins. The orientation must match exactly.
        EXPECT_NEAR(back->paperSize().width(), info.paperSize().width(), 1.0);
        EXPECT_NEAR(back->paperSize().height(), info.paperSize().height(), 1.0);
        EXPECT_EQ(back->orientation(), info.orientation());
        EXPECT_NEAR(back->margins().left(), info.margins().left(), 0.5);
        EXPECT_NEAR(back->margins().bottom(), info.margins().bottom(), 0.5);
    }
}

TEST(PageLayoutPanel, WritesTheUsersChoiceIntoThePrintInformation)
{
    qv::Window window;
    showAndActivate(&window);
    // The panel works on this shared object, so its result is read from info after the dialog is
    // accepted; the completion handler delivers only the response code.
    auto info = qv::make<qv::DocumentPrintInfo>();
    qv::PageLayoutPanel panel(info);
    std::optional<int> returned;
    panel.beginSheetModalForWindow(&window, [&returned](int code) { returned = code; });
    auto* landscape = panel.dialog()->findChild<QRadioButton*>(QStringLiteral("landscape"));
    ASSERT_NE(landscape, nullptr);
    QTest::mouseClick(landscape, Qt::LeftButton);
    renderToPNG(panel.dialog(), QStringLiteral("page-setup"));
    panel.dialog()->accept();
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::ModalResponseOK);
    EXPECT_EQ(info->orientation(), qv::PrintOrientation::Landscape);
    // Choosing landscape swaps the sides of the default 612 by 792 page, so the size changes along
    // with the orientation.
    EXPECT_EQ(info->paperSize(), QSizeF(792, 612)) << "Letter, turned";
}

TEST(PageLayoutPanel, MarginsThatLeaveNoRoomChangeNothing)
{
    auto info = qv::make<qv::DocumentPrintInfo>();
    qv::PageLayoutPanel panel(info);
    auto* left = panel.dialog()->findChild<QDoubleSpinBox*>(QStringLiteral("left"));
    auto* right = panel.dialog()->findChild<QDoubleSpinBox*>(QStringLiteral("right"));
    ASSERT_TRUE(left && right);
    // With left and right both at their maximum, no width is left for text. Accepting still
    // answers OK, but the margins must keep their default of 72 on each side, so a caller cannot
    // take OK to mean that something changed.
    left->setValue(left->maximum());
    right->setValue(right->maximum());
    QTimer::singleShot(0, [&panel] { panel.dialog()->accept(); });
    EXPECT_EQ(panel.runModal(), qv::ModalResponseOK);
    EXPECT_EQ(info->margins(), QMarginsF(72, 72, 72, 72));
}

TEST(PrintPanel, ShowsTheCallersOptionsAndCancels)
{
    qv::Window window;
    showAndActivate(&window);
    qv::PrintPanel panel(qv::DocumentPrintInfo {});
    auto* options = new QWidget;
    // The window title of the options widget becomes the label of its tab, which is what the
    // search below looks for.
    options->setWindowTitle(QStringLiteral("Manuscript"));
    panel.addAccessoryController(options);
    std::optional<int> returned;
    panel.beginSheetModalForWindow(&window, [&returned](int code) { returned = code; });
    EXPECT_NE(panel.dialog()->findChild<QWidget*>(), nullptr);
    bool found = false;
    // The print dialog may hold tab widgets of its own, so all of them are searched and the test
    // does not depend on where the options are placed.
    for (QTabWidget* tabs : panel.dialog()->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            found = found || tabs->tabText(i) == u"Manuscript";
    }
    EXPECT_TRUE(found);
    panel.dialog()->reject();
    ASSERT_TRUE(returned.has_value());
    EXPECT_EQ(*returned, qv::ModalResponseCancel);
}

} // namespace
