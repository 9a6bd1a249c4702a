// Deleting and duplicating items.

#include "QuorvelApp/model/items/ProjectItemCopies.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/items/TextFileCopy.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/textfile/QXTextObjectFollowers.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVRDF/RDFQuorvelObject.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

ProjectItemCopies& ProjectItemCopies::of(QuorvelDocument& document)
{
    ProjectItemCopies* copies = document.component<ProjectItemCopies>();
    QV_ASSERT(copies, QStringLiteral("The document has no item copies"));
    return *copies;
}

bool ProjectItemCopies::ownsFileOf(const QUrl& url) const
{
    // Strictly inside the working copy: the working copy itself is never an item's file.
    if (!url.isLocalFile())
        return false;
    const QString path = QDir::cleanPath(url.toLocalFile());
    return m_document.containsPath(path) && path != QDir::cleanPath(m_document.temporaryDirectory());
}

bool ProjectItemCopies::removeFile(const QUrl& url, bool folder) const
{
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (folder && info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

void ProjectItemCopies::deleteResource(RDFResource& resource)
{
    RDFModel* model = m_document.model().get();
    if (!model)
        return;
    qv::Ref<RDFResource> keep(resource);
    const QUrl url = resource.URL();
    // An item whose URL names anything outside the working copy loses its resource and nothing else.
    const bool ownsFile = ownsFileOf(url);
    if (url.isLocalFile() && !ownsFile)
        qWarning().noquote() << QStringLiteral("WARNING: %1 lies outside the project: only its item is deleted.").arg(url.toString());
    ProjectItemTypes& types = ProjectItemTypes::of(m_document);

    if (ProjectItemTypes::resourceIsStyledTextObject(&resource)) {
        m_document.textObjects().closeOpenURL(url);
        if (ownsFile && !removeFile(url, false))
            return;
        model->deleteResource(resource);
        if (m_document.manuscriptURL() == url)
            m_document.setManuscriptURL(types.firstManuscript());
        return;
    }
    if (types.resourceIsStyledTextFragment(&resource)) {
        // Only the item goes: an open text must not take the vanishing title for an edit of its heading.
        auto open = m_document.textObjects().openURLs().constFind(ProjectTextObjects::openURLKey(url));
        auto* text = open != m_document.textObjects().openURLs().cend() ? dynamic_cast<QXStyledTextObject*>(open.value().ptr()) : nullptr;
        std::optional<QXReentryGuard::Scope> notMirrored;
        if (text)
            notMirrored.emplace(text->outlineMirror().titles());
        model->deleteResource(resource);
        return;
    }
    if (resource.type() == QVBookClass) {
        if (url.isLocalFile())
            m_document.textObjects().closeOpenURL(url);
        if (ownsFile && !removeFile(url, true))
            return;
        model->deleteResource(resource);
        return;
    }
    if (resource.type() == QVBookmarkClass) {
        if (qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(url))
            text->undoableRemoveResource(resource);
        return;
    }
    if (ownsFile) {
        if (removeFile(url, false))
            model->deleteResource(resource);
        return;
    }
    if (auto* section = dynamic_cast<RDFSection*>(&resource))
        section->setBoundResource(nullptr);
    model->deleteResource(resource);
}

bool ProjectItemCopies::canDuplicateResource(const RDFResource& resource) const
{
    if (resource.resourceType() == QVBookmarkClass)
        return false;
    return !ProjectItemTypes::of(m_document).resourceIsStyledTextFragment(&resource);
}

namespace {

// One item's copy, and whether it takes copies of the item's own items.
struct ItemCopy {
    qv::RefPtr<RDFResource> copy;
    bool takesItems { false };
};

// Copies the tree below `source`: `copyOne` makes each item's copy (null leaves the item out, with
// everything inside it); a copy that takes items gets their copies once they are all made, the deepest
// first, and `finish` then runs on it (at once on one that takes none). The walk keeps its own stack: a
// chain of folders may be as deep as its file is long.
qv::RefPtr<RDFResource> copyTree(RDFResource& source, const std::function<ItemCopy(RDFResource&)>& copyOne, const std::function<void(RDFResource& source, RDFResource& copy)>& finish)
{
    struct Level {
        RDFResource* source;
        qv::Ref<RDFResource> copy;
        RDFResourceList items;
        qsizetype next;
        RDFResourceList copies;
    };
    QList<Level> stack;
    const auto begin = [&](RDFResource& from) -> qv::RefPtr<RDFResource> {
        const ItemCopy made = copyOne(from);
        if (!made.copy)
            return nullptr;
        if (made.takesItems)
            stack.append({ &from, qv::Ref<RDFResource>(*made.copy), from.items(), 0, {} });
        else
            finish(from, *made.copy);
        return made.copy;
    };
    const qv::RefPtr<RDFResource> top = begin(source);
    while (!stack.isEmpty()) {
        const qsizetype at = stack.size() - 1;
        if (stack[at].next < stack[at].items.size()) {
            RDFResource& item = *stack[at].items[stack[at].next++];
            if (const qv::RefPtr<RDFResource> copy = begin(item))
                stack[at].copies.append(qv::Ref<RDFResource>(*copy));
            continue;
        }
        const Level done = stack.takeLast();
        done.copy->setItems(done.copies);
        finish(*done.source, *done.copy);
    }
    return top;
}

} // namespace

qv::RefPtr<RDFResource> ProjectItemCopies::duplicateResource(RDFResource& source)
{
    RDFModel* model = m_document.model().get();
    if (!model)
        return nullptr;
    const auto copyOne = [this, model](RDFResource& from) -> ItemCopy {
        if (ProjectItemTypes::of(m_document).resourceIsStyledTextFragment(&from)) {
            QApplication::beep();
            return {};
        }
        const bool isTextFile = ProjectItemTypes::resourceIsStyledTextObject(&from);
        QString uri;
        if (isTextFile) {
            // Copies are written only inside the working copy, beside the source.
            const QUrl url = from.URL();
            if (!ownsFileOf(url))
                return {};
            const QFileInfo file(url.toLocalFile());
            const QString path = m_document.folders().uniqueFileNameForFilename(file.fileName(), file.absolutePath());
            if (path.isEmpty())
                return {};
            uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        }
        qv::Ref<RDFResource> copy = model->createResource(uri, from);
        if (from.isContainer() && copy->isContainer())
            return { copy, true };
        if (!isTextFile) {
            if (copy->resourceType() == QVSectionSheetClass || copy->resourceType() == QVSceneSheetClass)
                copy->setBoundResource(nullptr);
        } else {
            duplicateTextFile(from, copy);
        }
        return { copy, false };
    };
    return copyTree(source, copyOne, [](RDFResource& from, RDFResource& copy) {
        copy.setValueForKey(from.title() + QStringLiteral(" %1").arg(qv::localizedString(QStringLiteral("copy"))), QStringLiteral("title"));
    });
}

void ProjectItemCopies::duplicateTextFile(RDFResource& source, RDFResource& copy)
{
    RDFModel& model = *m_document.model();
    const QUrl copyURL = copy.URL();
    auto* copyNote = dynamic_cast<RDFNote*>(&copy);
    auto* sourceNote = dynamic_cast<RDFNote*>(&source);

    // The copy still names the source's outline: its headings are copied under the new file.
    qv::RefPtr<RDFResource> sourceOutline = copyNote ? copyNote->outline() : nullptr;
    qv::Ref<RDFResource> outline = model.createResource(copy.stringValue() + QStringLiteral("#outline"), RDFSeqClass);
    if (copyNote)
        copyNote->setOutline(outline.ptr());
    auto copiesOf = [&](const RDFResourceList& fragments) {
        RDFResourceList copies;
        for (const auto& fragment : fragments)
            copies.append(duplicateResource(fragment, copyURL));
        return copies;
    };
    if (sourceOutline)
        outline->setItems(copiesOf(sourceOutline->items()));
    // A text that shows its outline keeps its top headings as its own items: they are copied too, or the
    // copy's headings would come back without their summaries.
    if (sourceNote && sourceNote->showOutline() && copyNote)
        copyNote->setItems(copiesOf(sourceNote->items()));

    qv::RefPtr<QXStyledTextObject> text = m_document.textObjects().styledTextObjectForURL(source.URL());
    if (!text) {
        qWarning().noquote() << QStringLiteral("WARNING: The text of %1 could not be read for its copy.").arg(source.stringValue());
        return;
    }
    const std::optional<QByteArray> data = TextFileCopy::dataWithFreshMarkerIdentifiers(*text);
    if (!data || !qv::AtomicFile::write(copyURL.toLocalFile(), *data))
        qWarning().noquote() << QStringLiteral("WARNING: The copy of %1 could not be written.").arg(source.stringValue());
}

qv::Ref<RDFResource> ProjectItemCopies::duplicateResource(RDFResource& fragment, const QUrl& baseURL)
{
    RDFModel& model = *m_document.model();
    const auto copyOne = [&model, &baseURL](RDFResource& from) -> ItemCopy {
        const QUrl uri = baseURL.resolved(QUrl(QStringLiteral("#%1").arg(from.URL().fragment(QUrl::FullyEncoded))));
        qv::Ref<RDFResource> copy = model.createResource(uri.toString(QUrl::FullyEncoded), from);
        return { copy, from.isContainer() && copy->isContainer() };
    };
    return qv::Ref<RDFResource>(*copyTree(fragment, copyOne, [](RDFResource&, RDFResource&) {}));
}
