// File ▸ Print… while a storyboard shows, in the real project window: the print panel with the
// storyboard's options, the cards printed to a PDF file and read back.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPhotos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QStandardPaths>

namespace storyboardtest {
namespace {

// Drives the project window's print command through its real dialog, writes a PDF and inspects it
// with outside tools: pdftotext for the words, pdftoppm for the pixels. Both ways of reading back
// go through printToFile, which opens the sheet, hands the options tab to the test's callback,
// picks the PDF printer, accepts and waits for the file. A storyboard has to be showing before a
// print, because printToFile expects its options in the panel. The header choice made in the panel
// is written to the user defaults, so it outlives the print that made it.
const QStringList Sections { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Harbour"), QStringLiteral("Departure") };

class StoryboardPrinting : public StoryboardWindow {
protected:
    void SetUp() override
    {
        pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // A skip raised in SetUp keeps the test body from running, so a machine without the tool
        // reports skipped tests instead of failures. pdftoppm is looked up separately in
        // printedPage, the one helper that uses it.
        if (pdftotext.isEmpty())
            GTEST_SKIP() << "pdftotext is not installed";
    }

    // File ▸ Print…: the PDF printer picked in the panel and the file named, the storyboard's options
    // set by `choose`, then Print. The printed text, read back.
    QString printThroughThePanel(MainWindowController& window, const QString& name, const std::function<void(QWidget&)>& choose)
    {
        const QString path = printToFile(window, name, choose);
        QProcess process;
        // The "-" sends the text to standard output instead of a file beside the PDF. The process
        // runs asynchronously, so the output is read only after the wait.
        process.start(pdftotext, { path, QStringLiteral("-") });
        EXPECT_TRUE(process.waitForFinished(10000));
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The same, the first printed page rendered at 72 dots per inch (null when it cannot be).
    QImage printedPage(MainWindowController& window, const QString& name, const std::function<void(QWidget&)>& choose)
    {
        const QString path = printToFile(window, name, choose);
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            return {};
        // The stem has no extension because pdftoppm adds one itself: "photo.pdf" gives
        // "photo.pdf-page" here and "photo.pdf-page.png" on disk.
        const QString stem = scratch.filePath(name + QStringLiteral("-page"));
        QProcess process;
        // The -f and -l options limit the run to page 1, and -singlefile keeps a page number out
        // of the file name, which the load below depends on. At 72 dots per inch one pixel is one
        // point, so a 64-point square covers about 4096 pixels.
        process.start(pdftoppm, { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), path, stem });
        EXPECT_TRUE(process.waitForFinished(10000));
        return QImage(stem + QStringLiteral(".png"));
    }

    // File ▸ Print… to a PDF file; its path.
    QString printToFile(MainWindowController& window, const QString& name, const std::function<void(QWidget&)>& choose)
    {
        chooseMenuItem(window, "printDocument");
        auto* dialog = qobject_cast<QPrintDialog*>(waitForSheet(window.window()));
        EXPECT_TRUE(dialog) << "the print panel as a sheet";
        // EXPECT_TRUE records the failure but carries on, and the ASSERT macros cannot be used in
        // a function that returns a value, so the null case needs its own return.
        if (!dialog)
            return {};
        auto* tab = dialog->findChild<QWidget*>(QStringLiteral("QXStoryboardPrintController"));
        EXPECT_TRUE(tab) << "the storyboard's options in the panel";
        // The callback runs while the panel is still open, before accept, so its choices are in
        // place when the job is drawn.
        if (tab)
            choose(*tab);
        const QString path = scratch.filePath(name);
        // These are the object names of widgets inside Qt's own print dialog, not public API. A Qt
        // release that renames them would fail the check below.
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        EXPECT_TRUE(printers && file);
        if (!printers || !file)
            return {};
        // Matching on part of the text finds the PDF entry whatever words surround it in the list.
        const int pdf = printers->findText(QStringLiteral("PDF"), Qt::MatchContains);
        EXPECT_GE(pdf, 0);
        printers->setCurrentIndex(pdf);
        // The path is set after the printer, so nothing the dialog does to the file field on a
        // printer change can replace it.
        file->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        QCoreApplication::processEvents();
        // QFileInfo caches what it reads, so each poll builds a new one to see the file grow from
        // missing or empty.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 5000)) << "nothing was printed";
        // Kept for a look when asked to.
        if (const QString shots = qEnvironmentVariable("QV_STORYBOARD_SHOTS"); !shots.isEmpty())
            static_cast<void>(QFile::copy(path, QDir(shots).filePath(name)));
        return path;
    }

    static QCheckBox& box(QWidget& tab, const char* name)
    {
        auto* found = tab.findChild<QCheckBox*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found ? *found : *tab.findChild<QCheckBox*>();
    }

    QString pdftotext;
};

// Prints one board twice, and the order matters: the second print turns headers off and that
// choice is kept, so the checks of the default options have to come first.
TEST_F(StoryboardPrinting, PrintPrintsEverySectionCardInOrderOrOnlyTheSelectedOnes)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> text = novelText(window, QStringLiteral("Crossing"), Sections);
    // Index 1 is Storm, the second section; its summary is looked for in the first print.
    text->items()[1]->setValueForKey(QStringLiteral("The squall breaks over the bay."), QStringLiteral("summary"));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Crossing"));
    ASSERT_TRUE(storyboard);
    ASSERT_TRUE(menuItemOf(window, "printDocument")->isEnabled()) << "the storyboard answers Print";

    // A click on the board between the cards leaves nothing selected.
    QVStackView& board = boardOf(*storyboard);
    // The click lands 4 pixels in from the bottom right corner, so the cards must not reach that
    // far.
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(board.width() - 4, board.height() - 4));
    QCoreApplication::processEvents();
    ASSERT_TRUE(storyboard->selectedResources().isEmpty());

    // Nothing selected: every card, with the job's title in the header; only-selected cannot be chosen.
    bool onlySelectedOffered = true;
    const QString all = printThroughThePanel(window, QStringLiteral("all.pdf"), [&](QWidget& tab) {
        onlySelectedOffered = box(tab, "printOnlySelectedItems").isEnabled();
        EXPECT_TRUE(box(tab, "printHeadersAndFooters").isChecked());
        EXPECT_TRUE(box(tab, "printBorders").isChecked());
        EXPECT_FALSE(box(tab, "printColorCoding").isChecked());
        EXPECT_TRUE(box(tab, "printIndexCardLines").isChecked());
    });
    // The flag starts out true, so this also fails if the callback never ran.
    EXPECT_FALSE(onlySelectedOffered) << "without a selection there is nothing to print on its own";
    // Starting at -1 lets a heading at position 0 pass, while a missing one, also -1, fails. With
    // positions 40, 90, 75 the third fails, and max keeps 90 as the mark for the next.
    qsizetype last = -1;
    for (const QString& section : Sections) {
        const qsizetype at = all.indexOf(section);
        EXPECT_GT(at, last) << section.toStdString() << " missing or out of order in:\n"
                            << all.toStdString();
        last = std::max(last, at);
    }
    EXPECT_TRUE(all.contains(QStringLiteral("The squall breaks"))) << "the card's summary: " << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Crossing"))) << "the header names the storyboard";
    // This also pins the layout: all four cards have to fit on one page.
    EXPECT_TRUE(all.contains(QStringLiteral("Page 1 of 1")));

    // One card selected, only the selected items and no headers: that card alone.
    clickCard(*storyboard, 2);
    // Card indexes count from 0, so the card clicked above is Harbour.
    const QString selected = printThroughThePanel(window, QStringLiteral("selected.pdf"), [&](QWidget& tab) {
        QCheckBox& only = box(tab, "printOnlySelectedItems");
        EXPECT_TRUE(only.isEnabled());
        only.setChecked(true);
        box(tab, "printHeadersAndFooters").setChecked(false);
    });
    EXPECT_TRUE(selected.contains(QStringLiteral("Harbour"))) << selected.toStdString();
    for (const QString& other : { QStringLiteral("Arrival"), QStringLiteral("Storm"), QStringLiteral("Departure") })
        EXPECT_FALSE(selected.contains(other)) << other.toStdString() << " was not selected";
    EXPECT_FALSE(selected.contains(QStringLiteral("Page 1"))) << "headers and footers were turned off";
    EXPECT_FALSE(qv::UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("QXPrintHeadersAndFootersKey"))) << "the choice is kept";
}

// A character prints as a photo, a comment as a note and a text as a card; their words stay text.
TEST_F(StoryboardPrinting, PhotosNotesAndCardsOfAFolderPrintTheirWordsAsText)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Cast"), { QStringLiteral("Backstory") });
    QuorvelDocument& project = projectOf(window);
    qv::Ref<RDFResource> character = ProjectItemTypes::of(project).undoableResourceWithType(QVCharacterClass);
    character->setTitle(QStringLiteral("Mara Voss"));
    // Positions 1 and 2 put the character and then the comment after Backstory at 0, the order the
    // card titles are checked against below.
    ASSERT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(*folder, character, 1));
    qv::Ref<RDFResource> comment = ProjectItemTypes::of(project).undoableResourceWithType(QVAnnotationClass);
    comment->setTitle(QStringLiteral("Reminder"));
    comment->setValueForKey(QStringLiteral("Check the tide tables."), QStringLiteral("summary"));
    ASSERT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(*folder, comment, 2));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Cast"));
    ASSERT_TRUE(storyboard);
    ASSERT_EQ(cardTitles(*storyboard), (QStringList { QStringLiteral("Backstory"), QStringLiteral("Mara Voss"), QStringLiteral("Reminder") }));

    // The empty callback leaves the options as the panel shows them. pdftotext finds only words
    // drawn as text, so a card printed as a bitmap would fail the checks that follow.
    const QString printed = printThroughThePanel(window, QStringLiteral("cast.pdf"), [](QWidget&) {});
    EXPECT_TRUE(printed.contains(QStringLiteral("Backstory"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Mara Voss"))) << "the photo's name: " << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Check the tide tables."))) << "the note's text: " << printed.toStdString();
}

// The colours of a picture that are not greys: hue (0-359) of every pixel saturated enough to tell.
QList<int> huesOf(const QImage& image)
{
    // One entry per pixel, repeats included, so the list's length measures area. White has no
    // saturation and black no value, so paper and plain text drop out; pure red enters as 0.
    QList<int> hues;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor colour = image.pixelColor(x, y); colour.alpha() > 200 && colour.hsvSaturation() > 80 && colour.value() > 60)
                hues.append(colour.hsvHue());
    return hues;
}

// A character without a picture of its own shows its kind's picture on the board, and prints with it.
TEST_F(StoryboardPrinting, APhotoWithoutAPictureOfItsOwnPrintsItsKindsPicture)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Cast"), {});
    QuorvelDocument& project = projectOf(window);
    qv::Ref<RDFResource> character = ProjectItemTypes::of(project).undoableResourceWithType(QVCharacterClass);
    character->setTitle(QStringLiteral("Mara Voss"));
    ASSERT_TRUE(ProjectItemEdits::of(project).makeParentInsertTrashableChild(*folder, character, 0));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Cast"));
    ASSERT_TRUE(storyboard);
    ASSERT_EQ(cardTitles(*storyboard), QStringList { QStringLiteral("Mara Voss") });

    const QList<int> pictureHues = huesOf(QXStoryboardPhotos::pictureForResource(*character, &project).pixmap(64, 64).toImage());
    ASSERT_FALSE(pictureHues.isEmpty()) << "the kind's picture has colours to look for";
    QList<int> sorted = pictureHues;
    std::sort(sorted.begin(), sorted.end());
    // The median stands for the picture's main colour because a few stray pixels hardly move it:
    // hues 20, 210, 212, 214 give index 2, so 212, where the mean would be 164.
    const int hue = sorted[sorted.size() / 2];

    const QImage page = printedPage(window, QStringLiteral("photo.pdf"), [&](QWidget& tab) { box(tab, "printHeadersAndFooters").setChecked(false); });
    if (page.isNull())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QList<int> printedHues = huesOf(page);
    // Twelve degrees either way allows for small colour shifts in printing and rendering: for a
    // hue of 212, dots from 200 to 224 count.
    const auto near = std::count_if(printedHues.begin(), printedHues.end(), [hue](int printed) { return std::abs(printed - hue) <= 12; });
    // The picture fills most of the photo's image well: hundreds of its dots at 72 per inch.
    EXPECT_GT(near, 100) << "dots of the picture's colour on the printed page: " << near;
}

} // namespace
} // namespace storyboardtest
