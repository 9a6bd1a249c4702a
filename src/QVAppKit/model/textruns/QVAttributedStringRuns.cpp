/*
 * Splits attributed text into attribute runs and prepares a copy of a text for export. The export
 * makes one forward pass over the copy, run by run: it drops background colours and links that
 * cannot leave, turns placeholder tokens into plain text and replaces marker icons by a marker on
 * a neighbouring character. As these edits change the length, each step works out where the walk
 * goes on.
 */
#include "QVAppKit/model/textruns/QVAttributedStringRuns.h"

#include "QVAppKit/model/textruns/QVAttributeRun.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXMarkerIcon.h"
#include "QVWP/textobjects/QXPlaceholderCell.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"

#include <QDir>
#include <QUrl>

namespace QVAppKitExtensions {

// Runs are cut to the range: for {2, 5} over runs {0, 4} and {4, 6} the result is {2, 2} and {4,
// 3}. An empty range gives no runs.
QList<qv::Ref<QVAttributeRun>> attributeRunsInRange(const qv::AttributedString& text, qv::Range range)
{
    QList<qv::Ref<QVAttributeRun>> runs;
    range = range.clippedToLength(text.length());
    qint64 index = range.location;
    while (index < range.end()) {
        qv::Range effective;
        qv::ValueDictionary attributes = text.attributesAtIndex(index, &effective);
        runs.append(QVAttributeRun::create(qv::Value(attributes), qv::Range::intersection(effective, range)));
        index = effective.end();
    }
    return runs;
}

// Compares cleaned path strings without looking at the disk, so symbolic links are not resolved.
// The folder counts as inside itself.
bool pathIsInsideFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    QString cleanFolder = QDir::cleanPath(folder);
    if (cleanPath == cleanFolder)
        return true;
    // Without the slash, "/a/docs2/x" would pass as inside "/a/docs". The root already ends in
    // one.
    if (!cleanFolder.endsWith(u'/'))
        cleanFolder += u'/';
    return cleanPath.startsWith(cleanFolder);
}

namespace {

// Whether a link value stays in an exported text: a URL (or a string that reads as one) that does not
// point into the working copy.
bool linkIsExportable(const qv::Value& link, const QString& basePath)
{
    // A value of any other kind leaves the URL empty and so does not stay.
    QUrl url;
    if (link.kind() == qv::Value::Kind::Url)
        url = link.toUrl();
    else if (link.kind() == qv::Value::Kind::String)
        url = QUrl(link.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.isLocalFile() && pathIsInsideFolder(url.toLocalFile(), basePath))
        return false;
    return true;
}

// Takes the marker attachment at `index` out of the text and moves its marker beside it; answers where
// the walk goes on.
qint64 dissolveMarkerAttachment(qv::TextStorage& text, qint64 index, const qv::Value& marker)
{
    const qv::Range paragraph = text.paragraphRangeForRange({ index, 0 });
    // Prefers the character before the icon: in a paragraph starting at 10 with the icon at 13,
    // the marker goes to 12, and the walk resumes at 13, now the character after the icon.
    if (index > paragraph.location) {
        text.replaceCharactersInRange({ index, 1 }, QString());
        text.addAttribute(QXTextMarkerAttributeName, marker, { index - 1, 1 });
        return index;
    }
    // First in its paragraph: the following character moves up to `index` and takes the marker, so
    // the marker does not slip into the paragraph before.
    if (paragraph.length > 1) {
        text.replaceCharactersInRange({ index, 1 }, QString());
        text.addAttribute(QXTextMarkerAttributeName, marker, { index, 1 });
        return index;
    }
    // Alone in the last paragraph: a visible character keeps the marker in the text.
    qv::ValueDictionary attributes = text.attributesAtIndex(index);
    // Only the attachment goes; the marker is among the remaining attributes and so lands on the
    // new character.
    attributes.remove(qv::AttachmentAttributeName);
    text.replaceCharactersInRange({ index, 1 }, QStringLiteral("!"), attributes);
    return index + 1;
}

} // namespace

qv::Ref<qv::TextStorage> exportableTextStorageForBasePath(const qv::AttributedString& source, const QString& basePath)
{
    // Edits are made on a copy; the source stays as it is.
    qv::Ref<qv::TextStorage> text = qv::make<qv::TextStorage>(source);
    text->beginEditing();
    if (text->length() > 0)
        text->removeAttribute(qv::BackgroundColorAttributeName, { 0, text->length() });
    qint64 index = 0;
    while (index < text->length()) {
        qv::Range run;
        const qv::ValueDictionary attributes = text->attributesAtIndex(index, &run);
        if (attributes.contains(qv::LinkAttributeName) && !linkIsExportable(attributes.value(qv::LinkAttributeName), basePath))
            text->removeAttribute(qv::LinkAttributeName, run);
        auto* attachment = attributes.value(qv::AttachmentAttributeName).object<qv::TextAttachment>();
        if (!attachment) {
            index = run.end();
            continue;
        }
        if (const std::optional<QString> replacement = QXPlaceholderCell::textOfToken(*attachment)) {
            // Read again because the link may just have been removed; the earlier `attributes`
            // would bring it back.
            qv::ValueDictionary plain = text->attributesAtIndex(run.location);
            plain.remove(qv::AttachmentAttributeName);
            text->replaceCharactersInRange(run, *replacement, plain);
            // Continues behind the inserted text: a token at 5 replaced by four characters resumes
            // at 9.
            index = run.location + replacement->size();
            continue;
        }
        // A marker's icon goes; a picture that carries a marker stays with it.
        const qv::Value marker = attributes.value(QXTextMarkerAttributeName);
        if (!marker.isNull() && QXMarkerIcon::isMarkerIconAt(*text, run.location)) {
            index = dissolveMarkerAttachment(*text, run.location, marker);
            continue;
        }
        index = run.end();
    }
    text->endEditing();
    return text;
}

} // namespace QVAppKitExtensions
