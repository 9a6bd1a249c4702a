// Splitting and merging text files.

#include "QuorvelApp/model/items/ProjectTextSplitMerge.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextViewInterface.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <algorithm>

namespace {

// The first paragraph of the text without its terminator.
QString firstParagraph(const QString& text)
{
    // Stops at the first terminator of any kind: "One\nTwo" ends at 3 and gives "One". Text that
    // begins with a terminator gives an empty string, and text without one is returned whole.
    qsizetype end = 0;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2029) || c == QChar(0x2028) || c == QChar(0x85))
            break;
        ++end;
    }
    return text.left(end);
}

} // namespace

ProjectTextSplitMerge& ProjectTextSplitMerge::of(QuorvelDocument& document)
{
    ProjectTextSplitMerge* splitMerge = document.component<ProjectTextSplitMerge>();
    QV_ASSERT(splitMerge, QStringLiteral("The document has no split and merge"));
    return *splitMerge;
}

// The whole item is duplicated, then the tail is cut from the original and the head from the copy.
// Splitting "abcdef" at 2 leaves "ab" in the original and "cdef" in the copy, which is placed
// right after it.
qv::RefPtr<RDFResource> ProjectTextSplitMerge::splitStyledTextObject(QXStyledTextObject& text, qint64 index, QVTextViewInterface& textView)
{
    RDFModel* model = m_document.model().get();
    if (!model || !text.textStorage())
        return nullptr;
    const qv::RefPtr<RDFResource> item = model->findResource(text.baseURL().toString(QUrl::FullyEncoded));
    if (!item)
        return nullptr;
    // The copy has to be made while the original still holds its full text, since the tail is
    // deleted from the original further down.
    const qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(m_document).duplicateResource(*item);
    if (!copy)
        return nullptr;
    const qv::RefPtr<QXStyledTextObject> copyText = m_document.textObjects().styledTextObjectForURL(copy->URL());
    if (!copyText || !copyText->textStorage())
        return nullptr;

    qv::TextStorage* viewText = textView.textStorage();
    if (!viewText)
        return nullptr;
    const qint64 length = viewText->length();
    // An index outside the text is pulled to its nearest end: in a text of 10, -3 becomes 0 and 99
    // becomes 10, which leaves an empty tail.
    index = std::clamp<qint64>(index, 0, length);
    const qv::Range rest(index, length - index);
    // The view is asked before its text changes and told afterwards by didChangeText. If it
    // refuses, the split ends with the original text as it was.
    if (!textView.shouldChangeTextInRange(rest, QString()))
        return nullptr;
    viewText->replaceCharactersInRange(rest, QString());
    textView.didChangeText();

    QVStyledTextStorage& copyStorage = *copyText->textStorage();
    copyStorage.beginEditing();
    // The index was clamped to the view's text, not to the copy's, so it is limited again to keep
    // the range inside the copy.
    copyStorage.replaceCharactersInRange(qv::Range(0, std::min(index, copyStorage.length())), QString());
    copyStorage.endEditing();

    // The title is read after the head is gone, so it is the first paragraph of the second half.
    // When that is empty, an item titled "Storm" gives "Storm-2".
    const QString title = firstParagraph(copyStorage.string());
    copy->setTitle(title.isEmpty() ? item->title() + QStringLiteral("-2") : title);

    ProjectItemEdits& edits = ProjectItemEdits::of(m_document);
    qv::RefPtr<RDFResource> parent = edits.projectRoot() ? edits.projectRoot()->parentOfDescendent(*item) : nullptr;
    if (!parent)
        parent = edits.projectRoot();
    // With no root there is nowhere to insert, and the caller gets the copy in no container.
    if (!parent)
        return copy;
    // An original at position 2 puts the copy at 3. If it is not among the parent's children, as
    // when the root merely stands in for a missing parent, the copy goes to the front.
    const qsizetype at = parent->children().indexOf(qv::Ref<RDFResource>(*item));
    edits.makeParentInsertChild(*parent, *copy, at < 0 ? 0 : at + 1);
    return copy;
}

qv::RefPtr<RDFResource> ProjectTextSplitMerge::mergeTextResources(const RDFResourceList& resources)
{
    RDFModel* model = m_document.model().get();
    // Only the first resource has to be a text file, because it supplies the style sheet and
    // settings; others that are not text files are passed over in the loop.
    if (!model || resources.size() < 2 || !ProjectItemTypes::resourceIsStyledTextObject(resources.first().ptr()))
        return nullptr;
    const qv::Ref<RDFResource> first = resources.first();
    const qv::RefPtr<QXStyledTextObject> firstText = m_document.textObjects().styledTextObjectForURL(first->URL());
    if (!firstText)
        return nullptr;

    const QUrl url = m_document.folders().makeNoteWithTitle(first->title(), nullptr, qv::RefPtr<QVStylesheet>(firstText->stylesheet()));
    if (url.isEmpty())
        return nullptr;
    const qv::RefPtr<QXStyledTextObject> merged = m_document.textObjects().styledTextObjectForURL(url);
    if (!merged)
        return nullptr;
    // The merged text takes the first one's style sheet and settings, but not its table of comments and
    // bookmarks: those arrive with each appended text under new identifiers.
    qv::ValueDictionary attributes = firstText->documentAttributes();
    attributes.remove(QVReferencesDocumentAttribute);
    merged->setDocumentAttributes(attributes);

    qv::Ref<RDFResource> item = model->createResource(url.toString(QUrl::FullyEncoded), QVNoteClass);
    item->setTitle(qv::localizedString(QStringLiteral("Merged Files")));
    bool showOutline = false;
    // The texts are appended in list order, so that order is the order of the merged text. One
    // source showing its outline is enough for the merged item to show its own.
    for (const auto& resource : resources) {
        if (auto* note = dynamic_cast<RDFNote*>(resource.ptr()); note && note->showOutline())
            showOutline = true;
        if (!ProjectItemTypes::resourceIsStyledTextObject(resource.ptr()))
            continue;
        // The comparison with the merged text keeps it from being appended to itself.
        if (qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(resource->URL()); text && text != merged)
            merged->appendStyledTextObject(*text);
    }
    if (auto* note = dynamic_cast<RDFNote*>(item.ptr()))
        note->setShowOutline(showOutline);

    ProjectItemEdits& edits = ProjectItemEdits::of(m_document);
    qv::RefPtr<RDFResource> parent = edits.projectRoot() ? edits.projectRoot()->parentOfDescendent(first) : nullptr;
    if (!parent)
        parent = edits.projectRoot();
    // The position is read before trashing, which takes the first item out of its parent. Merging
    // B and C in a folder of A, B, C reads 1, leaves A, and puts the merged item at 1, where B
    // was.
    const qsizetype at = parent ? parent->children().indexOf(first) : -1;
    edits.trashResources(resources);
    if (parent)
        edits.makeParentInsertChild(*parent, item, at < 0 ? 0 : at);
    return qv::RefPtr<RDFResource>(item.ptr());
}
