/*
 * Builds the file wrapper that stands for a marker in text and recognises it again later. Both
 * directions share the constants below, so the contents written by fileWrapperForMarker are
 * exactly those isMarkerIcon compares.
 */
#include "QVWP/textobjects/QXMarkerIcon.h"

#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

namespace QXMarkerIcon {

namespace {

// Changing these contents or the extension would stop icons already present in texts from being
// recognised.
const QByteArray BookmarkContents = QByteArrayLiteral("bookmark");
const QByteArray CommentContents = QByteArrayLiteral("comment");
const QString Extension = QStringLiteral(".txt");

} // namespace

qv::Ref<qv::FileWrapper> fileWrapperForMarker(const QXTextMarker& marker)
{
    const bool bookmark = marker.textMarkerType() == QXTextMarker::Bookmark;
    return qv::FileWrapper::createRegularFile(bookmark ? BookmarkContents : CommentContents, marker.identifier() + Extension);
}

bool isMarkerIcon(const qv::TextAttachment& attachment)
{
    const qv::RefPtr<qv::FileWrapper> wrapper = attachment.fileWrapper();
    // The cheap tests come first, and the contents are read only for a regular file with the right
    // extension.
    if (!wrapper || !wrapper->isRegularFile() || !wrapper->preferredFilename().endsWith(Extension))
        return false;
    const QByteArray contents = wrapper->regularFileContents();
    return contents == BookmarkContents || contents == CommentContents;
}

bool isMarkerIconAt(const qv::AttributedString& text, qint64 index)
{
    // Checked before the attribute lookup, which needs an index inside the text.
    if (index < 0 || index >= text.length())
        return false;
    const auto* attachment = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    return attachment && isMarkerIcon(*attachment);
}

} // namespace QXMarkerIcon
