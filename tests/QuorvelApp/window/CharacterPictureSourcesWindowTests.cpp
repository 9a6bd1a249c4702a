// A character's picture as a received project may name it, in the real project window: only a picture
// stored in the project shows on the character's sheet and goes into File ▸ Export… ▸ Rich Text. A picture
// named anywhere else on the computer (a file URL, or a path that climbs out of the project with "..", as
// an item, as an image item or as plain text) leaves the sheet showing its default picture, as a
// character without one does, and stays out of the exported file.

#include "ExportPanelWindowSupport.h"
#include "../../support/LogCapture.h"

#include "plugins/CharacterController.h"

#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/sheets/QVImageWellAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVXMLStorageElement.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/converters/QVConverterRegistry.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/storage/QVXMLStorage.h"
#include "QVWP/util/QVWPFileManagerAdditions.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace windowtest;

const QString PictureProperty = QuorvelNamespace + QStringLiteral("picture");

// How a character's story data names the picture from elsewhere: by its file URL or by a path that climbs
// there from any folder (more ".." than any folder is deep), as an item or as plain text.
struct PictureForm {
    const char* title;
    bool climbs;
    bool asText;
    // The item is also described as an image, so that only the project's own rule can refuse it.
    bool describedAsImage;
};
const PictureForm OutsideForms[] = {
    { "File Item", false, false, false },
    { "File Text", false, true, false },
    { "Climbing Item", true, false, false },
    { "Climbing Text", true, true, false },
    { "File Image", false, false, true },
    { "Climbing Image", true, false, true },
};

class CharacterPictureSourcesWindowTest : public ExportPanelWindowFixture {
protected:
    // What a sheet shows in its picture well: the well's image and whether it is marked as the empty
    // well's prompt (which no export takes).
    struct ShownPicture {
        QImage image;
        bool prompt { false };
    };
    static std::optional<ShownPicture> shownPicture(StorySheetController& sheet)
    {
        QVXMLStorageDocument* document = sheet.xmlDocument();
        if (!document || !document->textStorage())
            return std::nullopt;
        const qv::TextStorage& text = *document->textStorage();
        std::optional<ShownPicture> shown;
        text.enumerateAttribute(qv::AttachmentAttributeName, { 0, text.length() }, 0, [&](const qv::Value& value, qv::Range range, bool& stop) {
            auto* attachment = value.object<qv::TextAttachment>();
            if (!attachment || !dynamic_cast<QVImageWellAttachmentCell*>(attachment->attachmentCell().get()))
                return;
            shown = ShownPicture { attachment->attachmentCell()->image(), text.attributesAtIndex(range.location).value(QVXMLStorageElement::DefaultTextAttributeName).toBool() };
            stop = true;
        });
        return shown;
    }
    static bool isNearly(const QColor& shown, const QColor& expected)
    {
        // A stored picture may be compressed: its colours come back within a few steps.
        return std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) + std::abs(shown.blue() - expected.blue()) <= 12;
    }
    static QImage filled(Qt::GlobalColor color)
    {
        QImage picture(48, 48, QImage::Format_RGB32);
        picture.fill(color);
        return picture;
    }

    // A red picture of a folder outside any project.
    QString outsidePicturePath()
    {
        const QString folder = scratch.filePath(QStringLiteral("elsewhere"));
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/secret.png");
        EXPECT_TRUE(filled(Qt::red).save(path));
        return path;
    }

    // A Novel project with a character per outside form, whose picture is "slot-N" for now, "Stored"
    // with a green picture of the project and "Faceless" without one; saved and closed.
    QString savedNovel()
    {
        MainWindowController* window = novelProject();
        EXPECT_TRUE(window);
        if (!window)
            return {};
        QuorvelDocument& project = projectOf(*window);
        const auto character = [&](const QString& title) {
            qv::Ref<RDFResource> made = ProjectItemTypes::of(project).makeResourceOfType(QVCharacterClass, true);
            made->setTitle(title);
            return made;
        };
        character(QStringLiteral("Faceless"));
        const qv::RefPtr<RDFResource> stored = ProjectImages::of(project).addImage(filled(Qt::green));
        EXPECT_TRUE(stored);
        if (stored)
            character(QStringLiteral("Stored"))->addValue(*stored, PictureProperty);
        for (qsizetype slot = 0; slot < std::ssize(OutsideForms); ++slot)
            character(QString::fromUtf8(OutsideForms[slot].title))->addValue(*project.model()->createLiteral(QStringLiteral("slot-%1").arg(slot)), PictureProperty);
        const QString path = scratch.filePath(QStringLiteral("Saved.quorv"));
        chooseMenuItem(*window, "saveDocument");
        answerSavePanel(window->window(), path);
        waitForSave(*window->document());
        window->window()->performClose();
        QCoreApplication::processEvents();
        EXPECT_TRUE(ProjectWindows::windows().isEmpty());
        return path;
    }

    // The saved Novel with each slot's picture given in its form, as a received project may name it,
    // opened: its window, or null.
    MainWindowController* craftedNovel()
    {
        const QString outside = outsidePicturePath();
        const QString saved = savedNovel();
        const QString unpacked = scratch.filePath(QStringLiteral("unpacked"));
        qv::Error error;
        EXPECT_TRUE(QVWPAdditions::unzipItemAtPath(saved, unpacked, &error)) << error.message().toStdString();
        QDirIterator files(unpacked, { QStringLiteral("story.rdf") }, QDir::Files, QDirIterator::Subdirectories);
        const QString storyPath = files.hasNext() ? files.next() : QString();
        qv::Result<QByteArray> read = qv::RegularFile::read(storyPath);
        EXPECT_TRUE(read) << storyPath.toStdString();
        if (!read)
            return nullptr;
        QString story = QString::fromUtf8(*read);
        const QString fileURL = QUrl::fromLocalFile(outside).toString(QUrl::FullyEncoded);
        const QString climbing = QStringLiteral("../").repeated(40) + outside.mid(1);
        QString images;
        for (qsizetype slot = 0; slot < std::ssize(OutsideForms); ++slot) {
            const PictureForm& form = OutsideForms[slot];
            const QString reference = form.climbs ? climbing : fileURL;
            const QRegularExpression placeholder(QStringLiteral("<qv:picture[^>]*>slot-%1</qv:picture>").arg(slot));
            EXPECT_TRUE(story.contains(placeholder)) << form.title << " in " << story.toStdString();
            story.replace(placeholder, (form.asText ? QStringLiteral("<qv:picture>%1</qv:picture>") : QStringLiteral("<qv:picture rdf:resource=\"%1\"/>")).arg(reference));
            if (form.describedAsImage)
                images += QStringLiteral("<qv:Image rdf:about=\"%1\"/>").arg(reference);
        }
        story.replace(QStringLiteral("</rdf:RDF>"), images + QStringLiteral("</rdf:RDF>"));
        EXPECT_TRUE(qv::AtomicFile::write(storyPath, story.toUtf8()));
        const QString crafted = scratch.filePath(QStringLiteral("Crafted.quorv"));
        EXPECT_TRUE(QVWPAdditions::zipItemAtPath(unpacked, crafted, &error)) << error.message().toStdString();
        commands->openURL(QUrl::fromLocalFile(crafted));
        EXPECT_EQ(ProjectWindows::windows().size(), 1) << errors.join(u'\n').toStdString();
        return ProjectWindows::windows().size() == 1 ? ProjectWindows::windows().first() : nullptr;
    }

    // The Rich Text file of the title in the folder, as exported.
    static QByteArray exported(const QString& folder, const QString& title)
    {
        const QString path = QStringLiteral("%1/%2.rtf").arg(folder, title);
        qv::Result<QByteArray> data = qv::RegularFile::read(path);
        EXPECT_TRUE(data) << path.toStdString() << " among " << QDir(folder).entryList(QDir::Files).join(", ").toStdString();
        return data.value_or(QByteArray());
    }
    // The pictures of a Rich Text file, read back by the program's own reader.
    static QList<QImage> picturesOf(const QByteArray& rtf)
    {
        qv::Result<QVConverterRegistry::ReadResult> read = QVConverterRegistry::shared().read(QStringLiteral("public.rtf"), rtf);
        EXPECT_TRUE(read);
        QList<QImage> pictures;
        if (!read)
            return pictures;
        const qv::AttributedString& text = *read->textStorage;
        text.enumerateAttribute(qv::AttachmentAttributeName, { 0, text.length() }, 0, [&](const qv::Value& value, qv::Range, bool&) {
            if (auto* attachment = value.object<qv::TextAttachment>()) {
                const qv::RefPtr<qv::FileWrapper> file = attachment->fileWrapper();
                pictures.append(file ? QImage::fromData(file->regularFileContents()) : QImage());
            }
        });
        return pictures;
    }

    QTemporaryDir out;
};

TEST_F(CharacterPictureSourcesWindowTest, OnlyAPictureStoredInTheProjectShowsAndIsExported)
{
    LogCapture log;
    MainWindowController* window = craftedNovel();
    ASSERT_TRUE(window);
    // The characters' folder opened, as the writer opens it.
    outlineViewOf(*window).expandAll();

    CharacterController* faceless = openRow<CharacterController>(*window, QStringLiteral("Faceless"));
    ASSERT_TRUE(faceless);
    const std::optional<ShownPicture> defaultPicture = shownPicture(*faceless);
    ASSERT_TRUE(defaultPicture && !defaultPicture->image.isNull()) << "the sheet's default picture";
    EXPECT_TRUE(defaultPicture->prompt);

    for (const PictureForm& form : OutsideForms) {
        SCOPED_TRACE(form.title);
        CharacterController* sheet = openRow<CharacterController>(*window, QString::fromUtf8(form.title));
        ASSERT_TRUE(sheet && sheet->item());
        const qv::RefPtr<RDFItem> picture = sheet->item()->valueForProperty(PictureProperty);
        ASSERT_TRUE(picture) << "the character names its picture";
        EXPECT_TRUE(picture->stringValue().endsWith(QStringLiteral("elsewhere/secret.png"))) << picture->stringValue().toStdString();
        const std::optional<ShownPicture> shown = shownPicture(*sheet);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->image, defaultPicture->image) << "shows " << shown->image.pixelColor(10, 10).name().toStdString();
        EXPECT_TRUE(shown->prompt);
        EXPECT_FALSE(log.lines().filter(QStringLiteral("picture %1 is not shown").arg(picture->stringValue())).isEmpty()) << log.lines().join(u'\n').toStdString();
    }

    CharacterController* stored = openRow<CharacterController>(*window, QStringLiteral("Stored"));
    ASSERT_TRUE(stored);
    const std::optional<ShownPicture> storedPicture = shownPicture(*stored);
    ASSERT_TRUE(storedPicture && !storedPicture->image.isNull());
    EXPECT_TRUE(isNearly(storedPicture->image.pixelColor(10, 10), Qt::green)) << storedPicture->image.pixelColor(10, 10).name().toStdString();
    EXPECT_FALSE(storedPicture->prompt);

    // File ▸ Export… ▸ Files, Rich Text, every item.
    const QString folder = out.filePath(QStringLiteral("Rich Text"));
    exportEverything(*window, QStringLiteral("Rich Text (RTF)"), folder);
    for (const PictureForm& form : OutsideForms) {
        SCOPED_TRACE(form.title);
        const QByteArray rtf = exported(folder, QString::fromUtf8(form.title));
        EXPECT_TRUE(rtf.contains(form.title)) << rtf.toStdString();
        EXPECT_FALSE(rtf.contains("\\pict")) << "a picture in the export";
        EXPECT_TRUE(picturesOf(rtf).isEmpty());
    }
    const QList<QImage> storedExport = picturesOf(exported(folder, QStringLiteral("Stored")));
    ASSERT_EQ(storedExport.size(), 1);
    ASSERT_FALSE(storedExport.first().isNull());
    EXPECT_TRUE(isNearly(storedExport.first().pixelColor(10, 10), Qt::green)) << storedExport.first().pixelColor(10, 10).name().toStdString();
}

} // namespace
