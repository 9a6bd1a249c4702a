// Item icons as panes and outlines ask the project for them: an item's own picture first, then its URI's
// icon, a text file's by whether it shows its outline, a heading's, and its type's.

#include "../items/ItemsTestSupport.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"

#include "QVRDF/RDFNote.h"

#include <QImage>
#include <QPixmap>

#include <sys/stat.h>

namespace {

class ItemIconsTest : public itemstest::ProjectFixture { };

TEST_F(ItemIconsTest, EachItemGetsTheIconOfItsKind)
{
    const ProjectItemIcons& icons = ProjectItemIcons::shared();
    qv::Ref<ProjectPaneDelegate> panes = qv::make<ProjectPaneDelegate>(*document);
    qv::Ref<RDFResource> plain = textFile("plain.xml", { { "Heading 1", "Arrival\n" } });
    qv::Ref<RDFResource> outlined = textFile("outlined.xml", { { "Heading 1", "Departure\n" } });
    static_cast<RDFNote&>(*outlined).setShowOutline(true);
    const qv::Ref<RDFResource> heading = textOf(plain)->outlineResource()->items().first();
    qv::Ref<RDFResource> box = folder("Box");
    qv::Ref<RDFResource> anna = item("Anna", box);

    const struct {
        const char* name;
        const RDFResource* resource;
        QIcon expected;
    } cases[] = {
        { "the project", &root(), icons.iconForURI("urn:quorvel:projectItems") },
        { "a text", plain.ptr(), icons.iconForType(QVNoteClass) },
        { "a text showing its outline", outlined.ptr(), icons.iconForURI("urn:quorvel:manuscript") },
        { "a heading", heading.ptr(), icons.iconForType(ProjectItemIcons::TextOutlineItemsKey) },
        { "a folder", box.ptr(), icons.iconForType(RDFSeqClass) },
        { "a character", anna.ptr(), icons.iconForType(QVCharacterClass) },
    };
    for (const auto& c : cases) {
        const QIcon icon = panes->imageForResource(*c.resource);
        EXPECT_FALSE(icon.isNull()) << c.name;
        EXPECT_EQ(icon.cacheKey(), c.expected.cacheKey()) << c.name;
    }
    EXPECT_NE(icons.iconForType(QVNoteClass).cacheKey(), icons.iconForType(RDFSeqClass).cacheKey()) << "texts and folders differ";
}

// The program's pictures are drawn when a kind of theirs is first asked for: the types of one picture
// take one icon between them, and it stays the one every later question gets.
TEST_F(ItemIconsTest, TheKindsOfOnePictureShareTheIconDrawnForThem)
{
    const ProjectItemIcons& icons = ProjectItemIcons::shared();
    const QIcon section = icons.iconForType(QVSectionSheetClass);
    const QIcon scene = icons.iconForType(QVSceneSheetClass);
    ASSERT_FALSE(section.isNull());
    EXPECT_EQ(scene.cacheKey(), section.cacheKey()) << "sections and scenes show one picture";
    EXPECT_EQ(icons.iconForType(QVSectionSheetClass).cacheKey(), section.cacheKey()) << "asked again";
    EXPECT_EQ(section.availableSizes(), (QList<QSize> { { 16, 16 }, { 32, 32 }, { 64, 64 }, { 128, 128 } })) << "the picture at each size views ask for";
    for (const QString& other : { QVCharacterClass, QVPlotPointClass, QVSettingClass }) {
        const QIcon icon = icons.iconForType(other);
        EXPECT_FALSE(icon.isNull()) << other.toStdString();
        EXPECT_NE(icon.cacheKey(), section.cacheKey()) << other.toStdString();
        EXPECT_EQ(icons.resourceImageForType(other).size(), QSize(ProjectItemIcons::ResourceImageSide, ProjectItemIcons::ResourceImageSide)) << other.toStdString();
    }
}

TEST_F(ItemIconsTest, AnItemsOwnPictureComesFirstWhenItIsAPictureFile)
{
    qv::Ref<ProjectPaneDelegate> panes = qv::make<ProjectPaneDelegate>(*document);
    qv::Ref<RDFResource> anna = item("Anna", root());
    const QString picture = document->temporaryDirectory() + "/anna.png";
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(picture));
    anna->setValueForKey(QUrl::fromLocalFile(picture).toString(), "interfaceIcon");
    const QIcon own = panes->imageForResource(anna);
    EXPECT_EQ(own.pixmap(QSize(20, 10)).toImage().pixelColor(5, 5), QColor(Qt::red));

    // Anything else named there (a pipe that would never end, a missing file) leaves the type's icon.
    const QString pipe = document->temporaryDirectory() + "/pipe.png";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : { pipe, document->temporaryDirectory() + "/missing.png" }) {
        anna->setValueForKey(QUrl::fromLocalFile(path).toString(), "interfaceIcon");
        EXPECT_EQ(panes->imageForResource(anna).cacheKey(), ProjectItemIcons::shared().iconForType(QVCharacterClass).cacheKey()) << path.toStdString();
    }
}

} // namespace
