// What a writer drops between the cards of a folder's storyboard in the real project window (files from
// outside, plain text, a picture) and onto a photo (a picture file, an image item of the sidebar),
// delivered as drag events to the board, and the add menu's texts and sheets from templates. Each drop is one undo step, marks the project edited and is in the project when
// it is opened again from its file.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVRDF/RDFConstants.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMimeData>

#include <optional>

namespace storyboardtest {
namespace {

const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };
const QString Icon = QStringLiteral("icon");

class StoryboardDrops : public StoryboardWindow {
protected:
    // Drops the data on the board at `at` through its own drag events, as a drag from another program
    // arrives: the action the drop took (Qt::IgnoreAction when refused).
    static Qt::DropAction dropOnBoard(QXStoryboardController& storyboard, QMimeData& data, const QPoint& at)
    {
        QVStackView& board = boardOf(storyboard);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &move);
        if (!move.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
    }
    // Drags the data over the board at `at` and away again: where the board would drop it (onto a card
    // or into a gap), or nothing when it refuses the data there.
    static std::optional<QVStackDropOperation> proposal(QXStoryboardController& storyboard, QMimeData& data, const QPoint& at)
    {
        QVStackView& board = boardOf(storyboard);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&board, &move);
        const std::optional<QVStackDropOperation> proposed = move.isAccepted() ? std::optional(board.dropOperation()) : std::nullopt;
        QDragLeaveEvent leave;
        QApplication::sendEvent(&board, &leave);
        return proposed;
    }
    // A point over the left quarter of card `index`: a drop there goes into the gap before it.
    static QPoint beforeCard(QXStoryboardController& storyboard, qint64 index)
    {
        const QRectF card = boardOf(storyboard).gridRectForIndex(index);
        return QPointF(card.left() + card.width() / 4, card.center().y()).toPoint();
    }
    QString writeFile(const QString& name, const QByteArray& contents)
    {
        const QString path = scratch.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size()) << path.toStdString();
        return path;
    }
    QString writePicture(const QString& name, QColor colour)
    {
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path)) << path.toStdString();
        return path;
    }
    static bool isEdited(MainWindowController& window)
    {
        QCoreApplication::processEvents();
        return window.window()->isWindowModified();
    }
    // The last part of an item's type: "Note", "Image", "QuorvelObject"...
    static QString kindOf(const RDFResource& item) { return item.resourceType().section(u'#', -1).section(u'/', -1); }
    static QStringList kindsOf(const RDFResource& folder)
    {
        QStringList kinds;
        for (const auto& item : folder.items())
            kinds << kindOf(*item);
        return kinds;
    }
    // The folder's items as "title (kind)".
    static QStringList itemsOf(const RDFResource& folder)
    {
        QStringList items;
        for (const auto& item : folder.items())
            items << item->title() + QStringLiteral(" (") + kindOf(*item) + u')';
        return items;
    }
    // The folder of that title at the top of the reopened project.
    static qv::RefPtr<RDFResource> folderTitled(MainWindowController& window, const QString& title)
    {
        for (const auto& item : projectRoot(window)->items())
            if (item->title() == title)
                return qv::RefPtr<RDFResource>(item.ptr());
        return nullptr;
    }

    // Drops `data` before card `index` of "Part One" (at the end past the last card); expects new items of
    // the `kinds` there, then Undo, Redo, saves, closes and reopens: the folder is the same. The reopened
    // folder, or null.
    qv::RefPtr<RDFResource> dropUndoRedoAndReopen(QMimeData& data, qint64 index, const QStringList& kinds, const QString& name)
    {
        MainWindowController& window = newProject();
        qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
        QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
        EXPECT_TRUE(storyboard);
        if (!storyboard)
            return nullptr;
        const QStringList before = itemsOf(folder);
        const QStringList kindsBefore = kindsOf(folder);
        window.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
        EXPECT_FALSE(isEdited(window));

        const QPoint at = index < Texts.size() ? beforeCard(*storyboard, index) : boardOf(*storyboard).gridRectForIndex(Texts.size() - 1).bottomRight().toPoint() - QPoint(2, 2);
        EXPECT_EQ(dropOnBoard(*storyboard, data, at), Qt::CopyAction) << "the board takes the drop";
        QStringList expectedKinds = kindsBefore;
        for (qsizetype i = 0; i < kinds.size(); ++i)
            expectedKinds.insert(index + i, kinds[i]);
        EXPECT_EQ(kindsOf(folder), expectedKinds) << itemsOf(folder).join(u", ").toStdString();
        if (kindsOf(folder) != expectedKinds)
            return nullptr;
        const QStringList expected = itemsOf(folder);
        QStringList kept = expected;
        kept.remove(index, kinds.size());
        EXPECT_EQ(kept, before) << "the cards that were there stay in their order";
        EXPECT_EQ(cardTitles(*storyboard).size(), expected.size()) << "the board shows the new cards";
        EXPECT_TRUE(isEdited(window)) << "the drop marks the project edited";

        chooseMenuItem(window, "undo");
        EXPECT_EQ(itemsOf(folder), before) << "one Undo takes the whole drop back";
        chooseMenuItem(window, "redo");
        EXPECT_EQ(itemsOf(folder), expected);

        MainWindowController* reopened = saveCloseAndReopen(window, name);
        if (!reopened)
            return nullptr;
        qv::RefPtr<RDFResource> again = folderTitled(*reopened, QStringLiteral("Part One"));
        EXPECT_TRUE(again);
        if (again) {
            EXPECT_EQ(itemsOf(*again), expected) << "kept in the project's file";
            QXStoryboardController* shown = showStoryboard(*reopened, QStringLiteral("Part One"));
            EXPECT_TRUE(shown && cardTitles(*shown).size() == expected.size());
        }
        return again;
    }
};

TEST_F(StoryboardDrops, FilesDroppedBetweenCardsAreImportedThereTextsBeforePicturesAndOthersPassedOver)
{
    QMimeData data;
    // In no order: sorted by name, the pictures go in at the drop first, then the text before them; a file
    // nothing imports is passed over and the drop still succeeds.
    data.setUrls({ QUrl::fromLocalFile(writePicture(QStringLiteral("b.png"), Qt::red)),
        QUrl::fromLocalFile(writeFile(QStringLiteral("a.txt"), "The harbour at dawn.\n")),
        QUrl::fromLocalFile(writePicture(QStringLiteral("c.jpg"), Qt::blue)),
        QUrl::fromLocalFile(writeFile(QStringLiteral("d.unknownkind"), "nothing reads this")) });
    qv::RefPtr<RDFResource> folder = dropUndoRedoAndReopen(data, 1, { QStringLiteral("Note"), QStringLiteral("Image"), QStringLiteral("Image") }, QStringLiteral("Files"));
    ASSERT_TRUE(folder);
    // The text came in through the importer: its words are the new text's.
    MainWindowController& reopened = *ProjectWindows::windows().first();
    qv::RefPtr<QXStyledTextObject> text = projectOf(reopened).textObjects().styledTextObjectForURL(folder->items()[1]->URL());
    ASSERT_TRUE(text && text->textStorage());
    EXPECT_TRUE(text->textStorage()->string().contains(QStringLiteral("The harbour at dawn.")));
    // The pictures are the project's own copies.
    const QImage copy(folder->items()[2]->URL().toLocalFile());
    ASSERT_FALSE(copy.isNull());
    EXPECT_EQ(copy.size(), QSize(30, 20));
    EXPECT_EQ(QColor(copy.pixel(5, 5)), QColor(Qt::red));
}

TEST_F(StoryboardDrops, PlainTextDroppedBetweenCardsBecomesTheSummaryOfANewItemThere)
{
    QMimeData data;
    data.setText(QStringLiteral("She hears the bell from the harbour."));
    qv::RefPtr<RDFResource> folder = dropUndoRedoAndReopen(data, 2, { QStringLiteral("QuorvelObject") }, QStringLiteral("Text"));
    ASSERT_TRUE(folder);
    const RDFResource& made = *folder->items()[2];
    EXPECT_EQ(made.valueForKey(QStringLiteral("summary")).toString(), data.text());
    EXPECT_FALSE(made.title().isEmpty()) << "the document's title for a new item stays";
    EXPECT_NE(made.title(), data.text());
}

TEST_F(StoryboardDrops, APictureDroppedPastTheLastCardBecomesAnImageOfTheFolderAtTheEnd)
{
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QMimeData data;
    data.setImageData(picture);
    qv::RefPtr<RDFResource> folder = dropUndoRedoAndReopen(data, 3, { QStringLiteral("Image") }, QStringLiteral("Picture"));
    ASSERT_TRUE(folder);
    const QImage stored(folder->items().last()->URL().toLocalFile());
    ASSERT_FALSE(stored.isNull()) << "the picture is a file of the project";
    EXPECT_EQ(stored.size(), picture.size());
}

TEST_F(StoryboardDrops, ItemsOfTheSidebarAndDataNobodyTakesAreRefusedBetweenCards)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    const QStringList before = itemsOf(folder);
    // The sidebar's drag carries the items' titles as text too: the items are what it drags.
    QMimeData sidebarItems;
    sidebarItems.setData(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType), QByteArray("<plist/>"));
    sidebarItems.setText(QStringLiteral("Opening"));
    QMimeData unknown;
    unknown.setData(QStringLiteral("application/x-unknown-kind"), QByteArray("bytes"));
    for (QMimeData* data : { &sidebarItems, &unknown }) {
        EXPECT_EQ(dropOnBoard(*storyboard, *data, beforeCard(*storyboard, 1)), Qt::IgnoreAction) << data->formats().join(u", ").toStdString();
        EXPECT_EQ(itemsOf(folder), before);
    }
}

// The Novel's characters show as photos. A picture file dropped onto Protagonist is stored as a new image
// of the project and becomes the photo's picture; both are one undo step, mark the project edited and are
// kept in the project's file. No card is added.
TEST_F(StoryboardDrops, AnImageFileDroppedOntoAPhotoBecomesItsPictureInOneUndoStep)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    qv::RefPtr<RDFResource> characters(storyboard->representedResourceContainer());
    ASSERT_TRUE(characters);
    const QStringList cards = windowtest::titlesOf(characters->items());
    const qv::Ref<RDFResource> protagonist = characters->items()[0];
    const qv::Value iconBefore = protagonist->valueForKey(Icon);
    qv::RefPtr<RDFResource> images = ProjectItemTypes::of(projectOf(*window)).defaultContainerForItemType(QVImageClass);
    ASSERT_TRUE(images);
    const qsizetype imagesBefore = images->itemCount();
    window->document()->updateChangeCount(qv::DocumentChangeType::Cleared);

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(writePicture(QStringLiteral("face.png"), Qt::red)) });
    EXPECT_EQ(proposal(*storyboard, data, centre(*storyboard, 0)), QVStackDropOperation::Onto) << "the photo takes the picture";
    EXPECT_EQ(dropOnBoard(*storyboard, data, centre(*storyboard, 0)), Qt::CopyAction);
    EXPECT_EQ(windowtest::titlesOf(characters->items()), cards) << "no card is added";
    ASSERT_EQ(images->itemCount(), imagesBefore + 1) << "a new image of the project";
    const qv::Ref<RDFResource> image = images->items().last();
    EXPECT_TRUE(image->hasResourceType(QVImageClass));
    const QString icon = protagonist->valueForKey(Icon).toString();
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_EQ(icon, image->valueForKey(Icon).toString()) << "the photo shows the new image";
    EXPECT_EQ(QImage(QUrl(icon).toLocalFile()).size(), QSize(30, 20)) << "the project's copy of the file";
    EXPECT_TRUE(isEdited(*window));
    const QImage shown = pictureArea(paintedCard(*storyboard, QStringLiteral("Protagonist")));
    ASSERT_FALSE(shown.isNull());
    const QColor middle = shown.pixelColor(shown.rect().center());
    EXPECT_TRUE(middle.red() > 200 && middle.green() < 80 && middle.blue() < 80) << "the photo shows the red picture, not " << middle.name().toStdString();

    chooseMenuItem(*window, "undo");
    EXPECT_EQ(protagonist->valueForKey(Icon), iconBefore) << "one Undo takes the picture back";
    EXPECT_EQ(images->itemCount(), imagesBefore) << "and the new image";
    chooseMenuItem(*window, "redo");
    EXPECT_EQ(protagonist->valueForKey(Icon).toString(), icon);

    MainWindowController* reopened = saveCloseAndReopen(*window, QStringLiteral("Photo"));
    ASSERT_TRUE(reopened);
    qv::RefPtr<RDFResource> again = folderTitled(*reopened, QStringLiteral("Characters"));
    ASSERT_TRUE(again && again->itemCount() > 0);
    const QString iconAgain = QUrl(again->items()[0]->valueForKey(Icon).toString()).toLocalFile();
    EXPECT_EQ(QFileInfo(iconAgain).fileName(), QFileInfo(QUrl(icon).toLocalFile()).fileName()) << "kept in the project's file";
    EXPECT_EQ(QImage(iconAgain).size(), QSize(30, 20)) << "and found in the reopened project's copy";
}

// One image item of the sidebar dropped onto a photo gives it that image's picture without a new image;
// two items, an item that is no image, a PDF among picture files and a card from another board are not
// taken onto a card. A card that shows no picture takes none either.
TEST_F(StoryboardDrops, OneImageItemOfTheSidebarGivesAPhotoItsPictureAndOtherDragsAreNotTakenOntoACard)
{
    MainWindowController* window = newProjectFromTemplate(QStringLiteral("Novel"));
    ASSERT_TRUE(window);
    QuorvelDocument& project = projectOf(*window);
    qv::RefPtr<RDFResource> images = ProjectItemTypes::of(project).defaultContainerForItemType(QVImageClass);
    ASSERT_TRUE(images);
    qv::RefPtr<RDFResource> map = ProjectImports::of(project).addURL(QUrl::fromLocalFile(writePicture(QStringLiteral("map.png"), Qt::blue)), images.get(), 0, QVImageClass);
    qv::RefPtr<RDFResource> plan = ProjectImports::of(project).addURL(QUrl::fromLocalFile(writePicture(QStringLiteral("plan.png"), Qt::yellow)), images.get(), 0, QVImageClass);
    ASSERT_TRUE(map && plan && !map->valueForKey(Icon).isNull());
    project.undoManager().removeAllActions();
    QXStoryboardController* storyboard = showStoryboard(*window, QStringLiteral("Characters"));
    ASSERT_TRUE(storyboard);
    qv::RefPtr<RDFResource> characters(storyboard->representedResourceContainer());
    ASSERT_TRUE(characters);
    const qv::Ref<RDFResource> antagonist = characters->items()[1];
    const QStringList cards = windowtest::titlesOf(characters->items());
    const qsizetype imagesBefore = images->itemCount();

    std::unique_ptr<QMimeData> twoImages = sidebarDrag(*window, { qv::Ref<RDFResource>(*map), qv::Ref<RDFResource>(*plan) });
    std::unique_ptr<QMimeData> notAnImage = sidebarDrag(*window, { characters->items()[0] });
    QMimeData withPDF;
    withPDF.setUrls({ QUrl::fromLocalFile(writePicture(QStringLiteral("face.png"), Qt::red)), QUrl::fromLocalFile(writeFile(QStringLiteral("notes.pdf"), "%PDF-1.4\n")) });
    struct Refused {
        const char* name;
        QMimeData* data;
    };
    for (const Refused& c : { Refused { "two items", twoImages.get() }, Refused { "a character", notAnImage.get() }, Refused { "a PDF among pictures", &withPDF } }) {
        ASSERT_TRUE(c.data) << c.name;
        EXPECT_NE(proposal(*storyboard, *c.data, centre(*storyboard, 1)), QVStackDropOperation::Onto) << c.name;
        EXPECT_TRUE(antagonist->valueForKey(Icon).isNull()) << c.name;
    }
    // A card dragged from another board: its indexes mean nothing here, onto a card or between cards.
    QMimeData otherCard;
    QVStackView otherBoard;
    ASSERT_TRUE(storyboard->writeStacksToPasteboard(boardOf(*storyboard), qv::IndexSet(0), otherCard));
    for (qint64 at : { 0, 1 }) {
        const QVStackDraggingInfo info { &otherCard, &otherBoard, QPointF(centre(*storyboard, at)), QVDragOperation::Copy | QVDragOperation::Move };
        EXPECT_EQ(boardOf(*storyboard).draggingUpdated(info), unsigned(QVDragOperation::None)) << at;
        boardOf(*storyboard).draggingExited();
    }
    EXPECT_EQ(windowtest::titlesOf(characters->items()), cards);

    // One image item: the photo shows it.
    std::unique_ptr<QMimeData> oneImage = sidebarDrag(*window, { qv::Ref<RDFResource>(*map) });
    ASSERT_TRUE(oneImage);
    EXPECT_EQ(dropOnBoard(*storyboard, *oneImage, centre(*storyboard, 1)), Qt::CopyAction);
    EXPECT_EQ(antagonist->valueForKey(Icon).toString(), map->valueForKey(Icon).toString());
    EXPECT_EQ(images->itemCount(), imagesBefore) << "no new image";
    EXPECT_EQ(windowtest::titlesOf(characters->items()), cards);
    chooseMenuItem(*window, "undo");
    EXPECT_TRUE(antagonist->valueForKey(Icon).isNull());

    // Shown as a card, Antagonist shows no picture: a picture file over it goes into the gap beside it, and
    // items of the sidebar are not taken there at all.
    clickCard(*storyboard, 1);
    storyboard->changeRepresentationOfSelectionToTag(0);
    QMimeData picture;
    picture.setUrls({ QUrl::fromLocalFile(writePicture(QStringLiteral("sea.png"), Qt::green)) });
    EXPECT_EQ(proposal(*storyboard, picture, centre(*storyboard, 1)), QVStackDropOperation::Before);
    EXPECT_FALSE(proposal(*storyboard, *oneImage, centre(*storyboard, 1)).has_value());
    EXPECT_TRUE(antagonist->valueForKey(Icon).isNull());
}

TEST_F(StoryboardDrops, TheAddMenuOffersTextsAndSheetsFromTemplatesAddedAfterTheSelectedCard)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    const QStringList before = itemsOf(folder);
    struct Case {
        const char* action;
        const char* title;
        int mode;
        const char* card; // null: the first card of the first category
        const char* kind;
    };
    const Case cases[] = {
        { "addStorySheet", "Story Sheet...", 2, "Character", "Character" },
        { "addTextFileFromTemplateChooser", "Text File...", 1, nullptr, "Note" },
    };
    for (const Case& c : cases) {
        clickCard(*storyboard, 0);
        qv::MenuItem* item = contextItem(*storyboard, QString::fromLatin1(c.action));
        ASSERT_TRUE(item) << c.action << " is not in the board's Add menu";
        EXPECT_EQ(item->text(), QString::fromLatin1(c.title));
        ASSERT_TRUE(item->isEnabled()) << c.action;
        item->trigger();
        QXTemplateController* chooser = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.window()->findChild<QXTemplateController*>()) && chooser->isVisible(); }, 3000)) << c.action;
        EXPECT_EQ(chooser->mode(), c.mode);
        QString chosenTitle;
        for (int row = 0; row < chooser->categoryList()->count() && chosenTitle.isEmpty(); ++row) {
            chooser->categoryList()->setCurrentRow(row);
            const int index = c.card ? int(chooser->cardTitles().indexOf(QString::fromLatin1(c.card))) : 0;
            if (index >= 0 && index < chooser->cardTitles().size()) {
                chosenTitle = chooser->cardTitles()[index];
                ASSERT_TRUE(templatetest::clickCard(*chooser, index));
            }
        }
        ASSERT_FALSE(chosenTitle.isEmpty()) << "no card to choose for " << c.action;
        QTest::mouseClick(chooser->chooseButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return folder->itemCount() == before.size() + 1; }, 3000)) << c.action << ": nothing was added";
        // The new card is open for its title: Escape ends that.
        if (QWidget* editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(kindOf(*folder->items()[1]), QString::fromLatin1(c.kind)) << "after the selected card";
        if (c.mode == 1) {
            EXPECT_EQ(folder->items()[1]->title(), chosenTitle) << "the text is titled as its template";
        }
        EXPECT_EQ(cardTitles(*storyboard).size(), before.size() + 1);
        // Back to the board, as the writer clicks it once the sheet is gone.
        window.window()->activateWindow();
        clickCard(*storyboard, 0);
        chooseMenuItem(window, "undo");
        EXPECT_EQ(itemsOf(folder), before) << c.action << ": Undo takes it back";
    }
}

} // namespace
} // namespace storyboardtest
