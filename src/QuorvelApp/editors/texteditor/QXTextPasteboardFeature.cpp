// Copy, paste and drop in a project text. A copy carries the text's markers and the properties of its
// project images beside the rich text (QVAppKit/editors/editor/pasteboard/QXTextMarkerPasteboard.h); a paste puts
// them back: comments and bookmarks with new identifiers, images at their copied size tied to their project
// items, or added to this project when it has no such item. Project items pasted or dropped become links
// (or the image itself for an image item); dropped files become project images, or links to the file when
// they hold no image. PDF files, and text with markers dropped onto a marker, are refused. Files are read
// as bounded regular files, items' files only inside the working copy; what cannot be read is reported.

#include "QuorvelApp/editors/texteditor/QXTextPasteboardFeature.h"

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVLinkSpan.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXPlaceholderCell.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QFileInfo>
#include <QMimeData>

namespace {

using QXTextMarkerPasteboard::ImageRun;
using QXTextMarkerPasteboard::MarkerRun;

bool hasType(const QMimeData& data, const QString& type) { return data.hasFormat(qv::mimeTypeForPasteboardType(type)); }

QList<QString> droppedFilePaths(const QMimeData& data)
{
    QList<QString> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// Without opening it (stat follows links, so a link to a device is no file).
bool isFileOrFolder(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() || info.isDir();
}

bool hasRichText(const QMimeData& data) { return hasType(data, qv::RichTextPboardType) || data.hasFormat(QStringLiteral("text/rtf")); }

// The copied range as the rich text holds it: the icons of shown point markers are not part of that text,
// so every place after one moves back, and a shown point marker rests on the character beside its icon
// (as a hidden marker does); a placeholder token is its text there, which moves the places after it on.
class WrittenText {
public:
    WrittenText(qv::Range range, const qv::AttributedString& text)
        : m_range(range)
        , m_text(text)
    {
        for (qint64 index = range.location; index < range.end(); ++index) {
            if (QXMarkerIcon::isMarkerIconAt(text, index)) {
                m_icons.append(index);
            } else if (auto* attachment = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>()) {
                if (const std::optional<QString> token = QXPlaceholderCell::textOfToken(*attachment); token && token->size() != 1)
                    m_tokens.append({ index, token->size() - 1 });
            }
        }
    }

    QList<MarkerRun> markers() const
    {
        const qint64 length = written(m_range.end());
        QList<MarkerRun> runs;
        for (const MarkerRun& run : QXTextMarkerPasteboard::markerRunsInRange(m_range, m_text)) {
            const qint64 start = run.range.location + m_range.location;
            if (run.marker->textMarkerLocation() == QXTextMarker::CoversRange || !m_icons.contains(start)) {
                const qint64 from = written(start);
                const qint64 to = written(start + run.range.length);
                if (to > from)
                    runs.append({ run.marker, { from, to - from } });
                continue;
            }
            qv::Ref<QXTextMarker> point = run.marker->copy();
            const qint64 at = written(start);
            if (at > 0) {
                point->setTextMarkerLocation(QXTextMarker::IconAfter);
                runs.append({ point, { at - 1, 1 } });
            } else if (at < length) {
                point->setTextMarkerLocation(QXTextMarker::IconBefore);
                runs.append({ point, { at, 1 } });
            }
        }
        return runs;
    }

    QList<ImageRun> images() const
    {
        QList<ImageRun> runs = QXTextMarkerPasteboard::imageRunsInRange(m_range, m_text);
        for (ImageRun& run : runs)
            run.range.location = written(run.range.location + m_range.location);
        return runs;
    }

private:
    // The place in the written text of an index of the text.
    qint64 written(qint64 index) const
    {
        qint64 before = 0;
        for (qint64 icon : m_icons)
            before += icon < index ? 1 : 0;
        qint64 longer = 0;
        for (const auto& [token, extra] : m_tokens)
            longer += token < index ? extra : 0;
        return index - m_range.location - before + longer;
    }

    qv::Range m_range;
    const qv::AttributedString& m_text;
    QList<qint64> m_icons;
    QList<std::pair<qint64, qint64>> m_tokens; // place, characters its text has beyond the token's one
};

} // namespace

// A shown point marker's icon, to go in at `at` once the pasted text is otherwise complete.
struct QXTextPasteboardFeature::Icon {
    qint64 at;
    qv::Ref<QXTextMarker> marker;
};

QXTextPasteboardFeature::QXTextPasteboardFeature(QXTextEditorContext& editor)
    : m_text(editor) { }

QStringList QXTextPasteboardFeature::writablePasteboardTypes() const { return { QXTextMarkerPboardType, QXImagePropertiesPboardType }; }
QStringList QXTextPasteboardFeature::readablePasteboardTypes() const { return { QXResourceIdentifiersPboardType }; }

void QXTextPasteboardFeature::writeSelection(QXRolloverTextView& view, QMimeData& data)
{
    const qv::TextStorage* text = view.textStorage();
    const qv::Range range = view.rangeForUserTextChange();
    if (!ownsText(view) || range.location == qv::NotFound || range.length <= 0)
        return;
    nameBookmarks(range);
    const WrittenText written(range, *text);
    data.setData(qv::mimeTypeForPasteboardType(QXTextMarkerPboardType), QXTextMarkerPasteboard::markerData(written.markers()));
    data.setData(qv::mimeTypeForPasteboardType(QXImagePropertiesPboardType), QXTextMarkerPasteboard::imageData(written.images()));
}

bool QXTextPasteboardFeature::readSelection(QXRolloverTextView& view, const QMimeData& data, qv::Range range)
{
    // A text span being edited takes plain text only: the view pastes it.
    if (!ownsText(view) || !view.isEditable() || range.location == qv::NotFound || view.typingAttributes().contains(QVTextSpanAttributeName))
        return false;
    range = range.clippedToLength(view.textStorage()->length());
    if (hasType(data, QXResourceIdentifiersPboardType) && readResourceIdentifiers(view, data, range))
        return true;
    if (!qv::richTextFromMimeData(data) && data.hasUrls() && !droppedFilePaths(data).isEmpty())
        return readFiles(view, droppedFilePaths(data), range);
    return false;
}

void QXTextPasteboardFeature::applyCustomTypes(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text)
{
    if (!ownsText(view))
        return;
    text.beginEditing();
    QList<Icon> icons;
    if (hasType(data, QXTextMarkerPboardType))
        icons = restoreMarkers(QXTextMarkerPasteboard::markerRunsFromData(data.data(qv::mimeTypeForPasteboardType(QXTextMarkerPboardType))), text);
    extendSurroundingMarker(*view.textStorage(), range, text);
    restoreImages(hasType(data, QXImagePropertiesPboardType)
            ? QXTextMarkerPasteboard::imageRunsFromData(data.data(qv::mimeTypeForPasteboardType(QXImagePropertiesPboardType)))
            : QList<ImageRun>(),
        text);
    // The icons last: every record counts in the text without them.
    insertIcons(icons, text);
    text.endEditing();
}

bool QXTextPasteboardFeature::acceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 index)
{
    if (!ownsText(view))
        return true;
    // Items dragged out of an outline go in as items: the files they promise to other programs are
    // not asked for.
    for (const QString& path : hasType(data, QXResourceIdentifiersPboardType) ? QList<QString>() : droppedFilePaths(data)) {
        if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Text that carries markers cannot land on a marker.
    const qv::TextStorage& text = *view.textStorage();
    if (hasType(data, QXTextMarkerPboardType) && hasRichText(data) && index >= 0 && index < text.length()
        && !text.attribute(QXTextMarkerAttributeName, index).isNull())
        return false;
    return true;
}

bool QXTextPasteboardFeature::ownsText(const QXRolloverTextView& view) const { return view.textStorage() == &m_text.textStorage(); }

// Copying ------------------------------------------------------------------------------------------------

// A copied bookmark carries the name it has in the project.
void QXTextPasteboardFeature::nameBookmarks(qv::Range range)
{
    RDFModel* model = m_text.model();
    if (!model)
        return;
    for (const MarkerRun& run : QXTextMarkerPasteboard::markerRunsInRange(range, m_text.textStorage())) {
        if (run.marker->textMarkerType() != QXTextMarker::Bookmark)
            continue;
        const QString uri = QStringLiteral("%1#%2").arg(m_text.baseURL().toString(), run.marker->identifier());
        if (qv::RefPtr<RDFResource> resource = model->findResource(uri))
            run.marker->setRepresentedObject(qv::Value(resource->title()));
    }
}

// Pasting rich text ---------------------------------------------------------------------------------------

bool QXTextPasteboardFeature::shown(quint64 type) const
{
    const QXStyledTextObject* object = m_text.styledTextObject();
    if (!object)
        return false;
    return type == QXTextMarker::Bookmark ? !object->bookmarksHidden() : !object->commentsHidden();
}

// The copied markers come back over their stretches of the pasted text; comments and bookmarks get new
// identifiers, so a text never holds two markers of one name. What the rich text itself brought of
// markers is dropped first: the records are the markers of the copy.
QList<QXTextPasteboardFeature::Icon> QXTextPasteboardFeature::restoreMarkers(const QList<MarkerRun>& runs, qv::MutableAttributedString& text)
{
    QXStyledTextObject* object = m_text.styledTextObject();
    QList<qv::Range> brought;
    text.enumerateAttribute(QXTextMarkerAttributeName, { 0, text.length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        if (!value.isNull())
            brought.append(run);
    });
    for (qv::Range run : std::as_const(brought)) {
        text.removeAttribute(QXTextMarkerAttributeName, run);
        text.removeAttribute(qv::BackgroundColorAttributeName, run);
    }
    QList<Icon> icons;
    for (const MarkerRun& run : runs) {
        const qv::Range range = run.range.clippedToLength(text.length());
        if (range.length <= 0)
            continue;
        QXTextMarker& marker = *run.marker;
        if (object && marker.textMarkerType() == QXTextMarker::Comment)
            marker.setIdentifier(object->uniqueCommentID());
        else if (object && marker.textMarkerType() == QXTextMarker::Bookmark)
            marker.setIdentifier(object->uniqueBookmarkID());
        const bool point = marker.textMarkerLocation() != QXTextMarker::CoversRange;
        if (point && shown(marker.textMarkerType())) {
            icons.append({ marker.textMarkerLocation() == QXTextMarker::IconBefore ? range.location : range.end(), run.marker });
            continue;
        }
        text.addAttribute(QXTextMarkerAttributeName, qv::Value(run.marker), range);
        if (!point && marker.textMarkerType() == QXTextMarker::Comment && shown(QXTextMarker::Comment))
            text.addAttribute(qv::BackgroundColorAttributeName, QXStyledTextObject::commentHighlightColor(), range);
    }
    return icons;
}

// Shown point markers are icons; from the end, so that the places before stay where they are.
void QXTextPasteboardFeature::insertIcons(QList<Icon> icons, qv::MutableAttributedString& text)
{
    std::stable_sort(icons.begin(), icons.end(), [](const Icon& a, const Icon& b) { return a.at > b.at; });
    for (const Icon& icon : icons) {
        const qv::ValueDictionary attributes = text.length() == 0 ? qv::ValueDictionary() : text.attributesAtIndex(std::min(icon.at, text.length() - 1));
        text.insertAttributedString(*QXCommentsFeature::attachmentWithMarker(*icon.marker, attributes), icon.at);
    }
}

// Text pasted inside a marker (the same marker on both sides) becomes part of it.
void QXTextPasteboardFeature::extendSurroundingMarker(const qv::TextStorage& storage, qv::Range range, qv::MutableAttributedString& text)
{
    if (range.location <= 0 || range.end() >= storage.length() || text.length() == 0)
        return;
    const qv::Value before = storage.attribute(QXTextMarkerAttributeName, range.location - 1);
    const qv::Value after = storage.attribute(QXTextMarkerAttributeName, range.end());
    auto* marker = before.object<QXTextMarker>();
    if (!marker || marker != after.object<QXTextMarker>())
        return;
    const qv::Range all { 0, text.length() };
    text.addAttribute(QXTextMarkerAttributeName, before, all);
    if (marker->textMarkerType() == QXTextMarker::Comment && shown(QXTextMarker::Comment))
        text.addAttribute(qv::BackgroundColorAttributeName, QXStyledTextObject::commentHighlightColor(), all);
}

// Every picture of the pasted text becomes a project image of this text: the copied item at its copied
// size when this project has it, else a new image item fitted into the text.
void QXTextPasteboardFeature::restoreImages(const QList<ImageRun>& records, qv::MutableAttributedString& text)
{
    QList<qint64> pictures;
    text.enumerateAttribute(qv::AttachmentAttributeName, { 0, text.length() }, 0, [&](const qv::Value& value, qv::Range run, bool&) {
        for (qint64 index = run.location; value.object<qv::TextAttachment>() && index < run.end(); ++index) {
            if (!QXMarkerIcon::isMarkerIconAt(text, index))
                pictures.append(index);
        }
    });
    qsizetype cursor = 0;
    for (qint64 index : pictures) {
        while (cursor < records.size() && records[cursor].range.location < index)
            ++cursor;
        const ImageRun* record = cursor < records.size() && records[cursor].range.location == index ? &records[cursor] : nullptr;
        restoreImage(index, record, text);
    }
}

void QXTextPasteboardFeature::restoreImage(qint64 index, const ImageRun* record, qv::MutableAttributedString& text)
{
    auto* attachment = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    qv::RefPtr<qv::FileWrapper> wrapper = attachment ? attachment->fileWrapper() : nullptr;
    QString name = wrapper ? wrapper->preferredFilename() : QString();
    QByteArray data;
    qv::RefPtr<RDFResource> item;
    QuorvelDocument* project = m_text.document();
    if (record && m_text.model()) {
        item = m_text.model()->findResource(record->identifier);
        if (item && item->resourceType() == QVImageClass && project) {
            // An item file that cannot be read leaves the copied picture to stand in for it.
            const qv::Result<QByteArray> contents = ProjectImages::of(*project).contentsOfImage(*item);
            data = contents ? *contents : QByteArray();
        } else {
            item = nullptr;
        }
        if (item && name.isEmpty())
            name = QFileInfo(item->URL().path()).fileName();
    }
    if (data.isEmpty() || QImage::fromData(data).isNull()) {
        item = nullptr;
        data = wrapper ? wrapper->regularFileContents() : QByteArray();
    }
    QImage image = QImage::fromData(data);
    // Nothing to show: the attachment stays as it came.
    if (image.isNull())
        return;
    if (!item && project)
        item = ProjectImages::of(*project).addImageData(data, name.isEmpty() ? QStringLiteral("image") : name);
    if (!item || !record || item->stringValue() != record->identifier)
        image = m_text.fittedImage(image);
    image.setDevicePixelRatio(1.0);
    const qv::Ref<qv::MutableAttributedString> picture = QXTextController::imageAttachmentWithResource(item.get(), image, name, data, {});
    const qv::Value made = picture->attribute(qv::AttachmentAttributeName, 0);
    text.addAttribute(qv::AttachmentAttributeName, made, { index, 1 });
    if (item && record && item->stringValue() == record->identifier) {
        if (auto* cell = dynamic_cast<QXResizableTextAttachmentCell*>(made.object<qv::TextAttachment>()->attachmentCell().get()))
            (void)cell->setDisplayedImageSize(record->size);
    }
}

// Pasting project items and files ---------------------------------------------------------------------------

// The attributes of what goes in: those of the character at the place, else the last one's, else the
// typing attributes.
qv::ValueDictionary QXTextPasteboardFeature::insertionAttributes(QXRolloverTextView& view, qv::Range range)
{
    const qv::TextStorage& text = *view.textStorage();
    if (range.location < text.length())
        return text.attributesAtIndex(range.location);
    if (text.length() > 0)
        return text.attributesAtIndex(text.length() - 1);
    return view.typingAttributes();
}

// Through the view's change check; the insertion point goes after what went in.
void QXTextPasteboardFeature::insert(QXRolloverTextView& view, qv::Range range, const qv::AttributedString& text)
{
    if (!view.shouldChangeTextInRange(range, text.string()))
        return;
    view.textStorage()->replaceCharactersInRange(range, text);
    view.didChangeText();
    view.setSelectedRange({ range.location + text.length(), 0 });
}

qv::Ref<qv::MutableAttributedString> QXTextPasteboardFeature::linkText(const QString& title, const QUrl& url, const qv::ValueDictionary& attributes, bool asSpan)
{
    auto text = qv::MutableAttributedString::create(title, attributes);
    const qv::Range all { 0, text->length() };
    text->removeAttribute(qv::AttachmentAttributeName, all);
    text->addAttribute(qv::LinkAttributeName, qv::Value(url), all);
    if (asSpan) {
        qv::Ref<QVLinkSpan> span = qv::make<QVLinkSpan>(qv::Value(url));
        span->setAutomaticallyUpdates(true);
        span->setEditable(false);
        text->addAttribute(QVTextSpanAttributeName, qv::Value(span), all);
    }
    return text;
}

// The first item of the list that names a picture or has a title goes in: its image, or a link
// titled after it that follows the item's title.
bool QXTextPasteboardFeature::readResourceIdentifiers(QXRolloverTextView& view, const QMimeData& data, qv::Range range)
{
    RDFModel* model = m_text.model();
    QuorvelDocument* project = m_text.document();
    qv::Pasteboard pasteboard(const_cast<QMimeData*>(&data));
    const std::optional<qv::Value> list = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    if (!model || !list || list->kind() != qv::Value::Kind::Array)
        return false;
    for (const qv::Value& identifier : list->toArray()) {
        if (identifier.kind() != qv::Value::Kind::String)
            continue;
        const qv::RefPtr<RDFResource> resource = model->findResource(identifier.toString());
        if (!resource)
            continue;
        const qv::ValueDictionary attributes = insertionAttributes(view, range);
        if (resource->resourceType() == QVImageClass && project) {
            const qv::Result<QByteArray> contents = ProjectImages::of(*project).contentsOfImage(*resource);
            if (!contents) {
                m_text.presentError(contents.error());
                return true;
            }
            const QImage image = m_text.fittedImage(QImage::fromData(*contents));
            if (!image.isNull()) {
                const QString name = QFileInfo(resource->URL().path()).fileName();
                insert(view, range, *QXTextController::imageAttachmentWithResource(resource.get(), image, name, *contents, attributes));
                return true;
            }
        }
        if (resource->title().isEmpty())
            continue;
        insert(view, range, *linkText(resource->title(), resource->URL(), attributes, true));
        return true;
    }
    return false;
}

// Each file in turn, after the one before: a picture becomes a project image, anything else its path
// linked to the file. Pictures are copied into the project, so the file itself is never changed.
// Files are read as bounded regular files: one too large to be a picture, or a folder, is linked like
// any other; what is neither (a pipe, a device, a file gone) is reported and left out.
bool QXTextPasteboardFeature::readFiles(QXRolloverTextView& view, const QList<QString>& paths, qv::Range range)
{
    const qv::ValueDictionary attributes = insertionAttributes(view, range);
    QuorvelDocument* project = m_text.document();
    for (const QString& path : paths) {
        const qv::Result<QByteArray> read = qv::RegularFile::read(path, ProjectImages::MaximumImageFileSize);
        if (!read && !isFileOrFolder(path)) {
            m_text.presentError(read.error());
            continue;
        }
        const QByteArray contents = read ? *read : QByteArray();
        const QImage image = m_text.fittedImage(QImage::fromData(contents));
        qv::RefPtr<qv::AttributedString> text;
        if (!image.isNull() && project) {
            // The item comes first, so a picture the text refuses is still in the project.
            const QString name = QFileInfo(path).fileName();
            const qv::RefPtr<RDFResource> item = ProjectImages::of(*project).addImageData(contents, name);
            if (item)
                text = QXTextController::imageAttachmentWithResource(item.get(), image, name, contents, attributes);
        }
        if (!text)
            text = linkText(path, QUrl::fromLocalFile(path), attributes, false);
        insert(view, range, *text);
        range = { view.selectedRange().location, 0 };
    }
    return true;
}
