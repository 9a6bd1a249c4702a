#pragma once

// Image wells for the tests: a project (PropertyListModel) whose character Mara has a "portrait" property
// of image items, image files written to a temporary folder (a square 200 × 200 red picture, a 120 × 160
// green one, a 40 × 40 grey default), an undo manager for the model's undoable replaces and a project
// that stores added images as items of its own. As the program's project does, it gives the wells the
// files of its own folder only (`outside` holds a picture of another folder).

#include "PropertyListTestSupport.h"

#include "QVAppKit/editors/sheets/QVImageWellObjectElement.h"
#include "QVAppKit/editors/sheets/QVSheetImageSource.h"

#include "QVRDF/RDFResourceProxy.h"

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextAttachmentCell.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QDir>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

namespace sheettest {

inline const QString PortraitProperty = QStringLiteral("urn:test#portrait");

class ImageWellModel : public PropertyListModel, public QVSheetImageSource {
public:
    ImageWellModel()
    {
        square = imageItem(QStringLiteral("square.png"), QSize(200, 200), Qt::red);
        tall = imageItem(QStringLiteral("tall.png"), QSize(120, 160), Qt::green);
        (void)writeImage(QStringLiteral("default.png"), QSize(40, 40), Qt::gray);
        note = item(QStringLiteral("urn:note"), QVNoteClass, QStringLiteral("A note"));
    }
    // The page's undo manager when a page shows the well, else the model's own.
    qv::UndoManager* modelUndoManager() const override { return pageUndo ? pageUndo : undo.ptr(); }
    qv::RefPtr<RDFResource> addImage(const QImage& image, const QUrl&) override
    {
        added.append(image.size());
        const QString path = folder.filePath(QStringLiteral("added%1.png").arg(added.size()));
        if (!image.save(path))
            return nullptr;
        qv::Ref<RDFResource> made = model()->createResource(QUrl::fromLocalFile(path).toString(), QVImageClass);
        return qv::RefPtr<RDFResource>(made.ptr());
    }
    const QVSheetImageSource* imageSource() const override { return givesImages ? this : nullptr; }
    qv::Result<QByteArray> contentsOfImage(const RDFResource& item) const override
    {
        const QUrl url(item.stringValue());
        const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
        if (!path.startsWith(QDir::cleanPath(folder.path()) + QLatin1Char('/')))
            return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoPermission, QStringLiteral("Not read."), QStringLiteral("It lies outside the project.")));
        return qv::RegularFile::read(path, qint64(1) << 20);
    }

    QString writeImage(const QString& name, QSize size, Qt::GlobalColor color)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path).toString();
    }
    qv::Ref<RDFResource> imageItem(const QString& name, QSize size, Qt::GlobalColor color)
    {
        return model()->createResource(writeImage(name, size, color), QVImageClass);
    }
    // The project items dragged, as the project view puts them on the pasteboard.
    static std::unique_ptr<QMimeData> dragOf(const RDFResourceList& items)
    {
        auto data = std::make_unique<QMimeData>();
        qv::Result<QByteArray> identifiers = RDFPasteboard::resourceIdentifiersData(items);
        EXPECT_TRUE(identifiers.has_value());
        // Under the MIME name the project view's pasteboard gives the type.
        data->setData(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType), identifiers.value_or(QByteArray()));
        return data;
    }
    QStringList portraits() const
    {
        QStringList list;
        for (const qv::Ref<RDFItem>& value : mara->valuesForProperty(PortraitProperty))
            list.append(value->stringValue());
        return list;
    }

    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    bool givesImages { true };
    qv::Ref<qv::UndoManager> undo { qv::make<qv::UndoManager>() };
    qv::UndoManager* pageUndo { nullptr };
    qv::RefPtr<RDFResource> square;
    qv::RefPtr<RDFResource> tall;
    qv::RefPtr<RDFResource> note;
    QList<QSize> added;
};

// A well of Mara's portrait with the default image, sized by `size` ("width='120' height='160'").
inline QString imageWell(const ImageWellModel& model, const QString& size = {})
{
    return QStringLiteral("<p>Portrait</p><object id='well' type='application/x-quorvel-control' classid='image-well' %1>"
                          "<param name='resource' value='urn:mara'/><param name='property' value='%2'/><param name='default-image' value='%3'/></object><p>After</p>")
        .arg(size, PortraitProperty, QUrl::fromLocalFile(model.folder.filePath(QStringLiteral("default.png"))).toString());
}

inline QVImageWellObjectElement& wellOf(QVXMLStorageDocument& sheet)
{
    auto* well = dynamic_cast<QVImageWellObjectElement*>(&element(sheet, QStringLiteral("well")));
    if (!well) {
        ADD_FAILURE() << "no image well";
        std::abort();
    }
    return *well;
}

// The attachment the sheet's text shows for the well.
inline qv::TextAttachment* shownAttachment(QVXMLStorageDocument& sheet)
{
    const qint64 location = wellOf(sheet).range().location;
    return sheet.textStorage()->attributesAtIndex(location).value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
}

// The image the sheet's text shows for the well.
inline QImage shownImage(QVXMLStorageDocument& sheet)
{
    qv::TextAttachment* attachment = shownAttachment(sheet);
    if (!attachment || !attachment->attachmentCell())
        return {};
    return attachment->attachmentCell()->image();
}

} // namespace sheettest
