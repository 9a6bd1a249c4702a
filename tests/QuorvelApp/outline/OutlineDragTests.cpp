// Drags and drops in the project outlines, through the views' own drag events: moving items within the
// sidebar (the index arithmetic), copies with Ctrl, drops onto rows and beside the root refused, items of
// another project refused, files from the file manager imported in order (a PDF refuses the whole drop),
// items dragged back out of the trash, and the drag's contents (image files copied only when asked for,
// never from a pipe or a device).

#include "OutlineTestSupport.h"

#include "support/BlockingFiles.h"

#include "QuorvelApp/editors/outline/QXOutlineDragSession.h"

#include "QVRDF/RDFConstants.h"

#include "platform/ui/itemviews/Pasteboard.h"

#include <QDir>
#include <QImage>

namespace {

using outlinetest::dragData;
using outlinetest::drop;
using outlinetest::processEvents;
using outlinetest::rows;

class OutlineDrags : public outlinetest::SidebarFixture {
protected:
    void SetUp() override
    {
        SidebarFixture::SetUp();
        shelf = folder(QStringLiteral("Shelf"));
        for (const char* title : { "A", "B", "C", "D" })
            item(QString::fromLatin1(title), *shelf);
        other = folder(QStringLiteral("Other"));
    }
    RDFResource& at(qint64 index) { return *shelf->objectInItemsAtIndex(index); }
    // The working copy's folder for pictures, made.
    QString imagesFolder()
    {
        const QString folder = document->temporaryDirectory() + QStringLiteral("/images");
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    qv::RefPtr<RDFResource> shelf;
    qv::RefPtr<RDFResource> other;
};

TEST_F(OutlineDrags, MovingTwoItemsBeforeALaterOneKeepsTheirOrder)
{
    show();
    view().expandObject(shelf.get());
    RDFResource& d = at(3);
    sidebar->setSelectedObjects({ at(0), at(1) });
    auto data = dragData(view());
    ASSERT_TRUE(data);
    ASSERT_TRUE(drop(view(), above(view(), d), *data, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "C", "A", "B", "D" }));
    // One undo step puts both back.
    undoStep();
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "A", "B", "C", "D" }));

    // Into another folder: gone from the first, inserted where dropped.
    view().expandObject(other.get());
    item(QStringLiteral("E"), *other);
    processEvents();
    sidebar->setSelectedObjects({ at(2) });
    data = dragData(view());
    ASSERT_TRUE(drop(view(), above(view(), *other->objectInItemsAtIndex(0)), *data, Qt::MoveAction));
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "A", "B", "D" }));
    EXPECT_EQ(itemstest::titles(other->items()), (QStringList { "C", "E" }));
}

TEST_F(OutlineDrags, CtrlCopiesWhenEveryItemCanBeDuplicated)
{
    show();
    view().expandObject(shelf.get());
    sidebar->setSelectedObjects({ at(0) });
    auto data = dragData(view());
    ASSERT_TRUE(drop(view(), below(view(), at(3)), *data, Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "A", "B", "C", "D", "A copy" }));
    undoStep();
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "A", "B", "C", "D" }));
    EXPECT_EQ(itemstest::titles(trash().items()), (QStringList { "A copy" }));

    // A bookmark cannot be copied: the copy drop is refused.
    qv::Ref<RDFResource> mark = model.createResource(QString(), QVBookmarkClass);
    mark->setTitle(QStringLiteral("Mark"));
    shelf->addItem(mark);
    processEvents();
    sidebar->setSelectedObjects({ at(0), mark });
    data = dragData(view());
    EXPECT_FALSE(drop(view(), below(view(), at(3)), *data, Qt::CopyAction, Qt::ControlModifier));
    EXPECT_EQ(shelf->itemCount(), 5);
}

TEST_F(OutlineDrags, DropsOntoRowsBesideTheRootOrFromAnotherProjectAreRefused)
{
    show();
    view().expandObject(shelf.get());
    sidebar->setSelectedObjects({ at(0) });
    auto data = dragData(view());
    const QStringList before = itemstest::titles(shelf->items());
    // Onto the middle of a row.
    EXPECT_FALSE(drop(view(), rectOf(view(), *other).center(), *data, Qt::MoveAction));
    // Beside the project root (above its row).
    EXPECT_FALSE(drop(view(), above(view(), root()), *data, Qt::MoveAction));
    EXPECT_EQ(itemstest::titles(shelf->items()), before);
    EXPECT_EQ(other->itemCount(), 0);

    // The same items named by a drag from another project's outline.
    projecttest::DataHome otherHome;
    qv::Ref<QuorvelDocument> otherProject = projecttest::makeEmptyProject<QuorvelDocument>(QStringLiteral("Other"));
    otherProject->cleanUp().ensureProjectResources();
    auto foreign = qv::make<QXProjectOutlineController>(*otherProject);
    qv::Pasteboard pasteboard;
    ASSERT_TRUE(foreign->writeItems(QList<qv::Object*> { &at(0) }, pasteboard));
    std::unique_ptr<QMimeData> foreignData(pasteboard.takeMimeData());
    EXPECT_FALSE(drop(view(), below(view(), at(3)), *foreignData, Qt::MoveAction));
    EXPECT_EQ(itemstest::titles(shelf->items()), before);
}

TEST_F(OutlineDrags, FilesFromTheFileManagerAreImportedInOrderWithoutPDFs)
{
    show();
    view().expandObject(shelf.get());
    QTemporaryDir outside;
    const QString notes = outside.filePath(QStringLiteral("b-notes.rtf"));
    const QString plan = outside.filePath(QStringLiteral("a-plan.rtf"));
    const QString picture = outside.filePath(QStringLiteral("0-map.png"));
    projecttest::writeFile(notes, "{\\rtf1\\ansi Notes.\\par}");
    projecttest::writeFile(plan, "{\\rtf1\\ansi Plan.\\par}");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    const QString manual = outside.filePath(QStringLiteral("manual.PDF"));
    projecttest::writeFile(manual, "%PDF-1.4\n");

    QMimeData withPDF;
    withPDF.setUrls({ QUrl::fromLocalFile(notes), QUrl::fromLocalFile(manual) });
    EXPECT_FALSE(drop(view(), above(view(), at(1)), withPDF, Qt::CopyAction));
    EXPECT_EQ(shelf->itemCount(), 4);

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(notes), QUrl::fromLocalFile(picture), QUrl::fromLocalFile(plan) });
    ASSERT_TRUE(drop(view(), above(view(), at(1)), files, Qt::CopyAction));
    // Sorted by path; the texts stand before the image at the drop position.
    QStringList kinds;
    for (const auto& resource : shelf->items())
        kinds << resource->resourceType().section(u'#', -1) + u':' + resource->title();
    ASSERT_EQ(shelf->itemCount(), 7) << kinds.join(u' ').toStdString();
    EXPECT_EQ(shelf->objectInItemsAtIndex(0)->title(), QStringLiteral("A"));
    EXPECT_EQ(shelf->objectInItemsAtIndex(3)->resourceType(), QVImageClass);
    EXPECT_EQ(shelf->objectInItemsAtIndex(4)->title(), QStringLiteral("B"));

    // A text file takes no files.
    qv::Ref<RDFResource> text = textFile(QStringLiteral("Story.xml"), { { QStringLiteral("Body Text"), QStringLiteral("Text.\n") } }, other.get());
    EXPECT_EQ(sidebar->validateDrop(qv::Pasteboard(&files), text.ptr(), 0), unsigned(QXDragOperation::None));
}

TEST_F(OutlineDrags, ItemsDraggedOutOfTheTrashMoveBackIntoTheProject)
{
    show();
    view().expandObject(shelf.get());
    sidebar->setSelectedObjects({ at(1) });
    sidebar->deleteOutlineItem();
    ASSERT_EQ(itemstest::titles(trash().items()), (QStringList { "B" }));
    trashOutline->setSelectedObjects({ trash().objectInItemsAtIndex(0) });
    auto data = dragData(trashView());
    ASSERT_TRUE(data);
    // Even with Ctrl (a copy elsewhere) an item out of the trash moves.
    ASSERT_TRUE(drop(view(), above(view(), at(0)), *data, Qt::CopyAction | Qt::MoveAction));
    EXPECT_EQ(trash().itemCount(), 0);
    EXPECT_EQ(itemstest::titles(shelf->items()), (QStringList { "B", "A", "C", "D" }));
}

TEST_F(OutlineDrags, ADragCarriesTheItemsAndPromisesImageFilesByTitle)
{
    show();
    view().expandObject(shelf.get());
    // Plain items: their identifiers only.
    qv::Pasteboard plain;
    ASSERT_TRUE(sidebar->writeItems(RDFResourceList { at(0), at(1) }, plain));
    const std::optional<qv::Value> identifiers = plain.propertyListForType(QXResourceIdentifiersPboardType);
    ASSERT_TRUE(identifiers);
    EXPECT_EQ(identifiers->toArray().size(), 2);
    EXPECT_EQ(identifiers->toArray().first().toString(), at(0).stringValue());
    EXPECT_TRUE(plain.URLs().isEmpty());

    // Images only: one file per image, named after its title, with its own extension.
    const QString source = imagesFolder() + QStringLiteral("/scan.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(source));
    qv::Ref<RDFResource> picture = model.createResource(QUrl::fromLocalFile(source).toString(), QVImageClass);
    picture->setTitle(QStringLiteral("../Harbour Map"));
    QTemporaryDir destination;
    const QStringList names = sidebar->namesOfPromisedFilesDroppedAtDestination(destination.path(), { picture, at(0) });
    EXPECT_EQ(names, (QStringList { "Harbour Map.png" })) << "the title is one file name, inside the folder";
    EXPECT_TRUE(QFileInfo::exists(QDir(destination.path()).filePath(QStringLiteral("Harbour Map.png"))));
    qv::Pasteboard images;
    ASSERT_TRUE(sidebar->writeItems(RDFResourceList { picture }, images));
    ASSERT_EQ(images.URLs().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(images.URLs().first().toLocalFile()));
}

TEST_F(OutlineDrags, ImageFilesAreCopiedOnlyWhenAProgramOutsideAsksAndNeverFromAPipe)
{
    // Four image items after D: a picture of the project, a pipe and a link to the zero device in its
    // images folder, and a picture outside the project.
    const QString harbour = imagesFolder() + QStringLiteral("/harbour.png");
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.png"));
    for (const QString& path : { harbour, elsewhere }) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(path));
    }
    const QStringList files { harbour, testsupport::namedPipe(imagesFolder() + QStringLiteral("/pipe.png")),
        testsupport::linkToZeroDevice(imagesFolder() + QStringLiteral("/zero.png")), elsewhere };
    const QStringList titles { "Harbour", "Pipe", "Zero", "Elsewhere" };
    RDFResourceList images;
    for (qsizetype index = 0; index < files.size(); ++index) {
        qv::Ref<RDFResource> image = model.createResource(QUrl::fromLocalFile(files[index]).toString(), QVImageClass);
        image->setTitle(titles[index]);
        shelf->addItem(image);
        images.append(image);
    }
    show();
    view().expandObject(shelf.get());

    // A reorder within the sidebar: the drag starts and lands without reading any of the files.
    sidebar->setSelectedObjects(images);
    auto data = dragData(view());
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasUrls()) << "files are offered to programs outside";
    ASSERT_TRUE(drop(view(), above(view(), at(0)), *data, Qt::MoveAction));
    EXPECT_EQ(itemstest::titles(shelf->items()), (titles + QStringList { "A", "B", "C", "D" }));

    // Asked for after the drop, the copy shows the picture as it is now; the pipe, the device and the
    // file outside the project are passed over.
    QImage changed(4, 4, QImage::Format_RGB32);
    changed.fill(Qt::red);
    ASSERT_TRUE(changed.save(harbour));
    const QList<QUrl> urls = data->urls();
    ASSERT_EQ(urls.size(), 1);
    EXPECT_EQ(urls.first().fileName(), QStringLiteral("Harbour.png"));
    EXPECT_EQ(QImage(urls.first().toLocalFile()).pixelColor(0, 0), QColor(Qt::red)) << "copied when asked, not when the drag began";
}

} // namespace
