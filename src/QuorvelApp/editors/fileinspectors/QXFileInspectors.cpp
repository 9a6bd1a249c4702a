/*
 * Chooses the file inspector for a project item by its kind and fills it in. Texts share one
 * inspector that belongs to the panel, whereas other kinds use the caller's `kept` reference,
 * which holds one inspector at a time and is reused while type and item stay the same. The kinds
 * are tested from the particular to the general, and whatever matches none of them gets the sheet
 * inspector.
 */
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"
#include "QuorvelApp/editors/fileinspectors/QXImageFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXProjectInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXSheetFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXTextFileInspector.h"
#include "QuorvelApp/editors/folderview/QXFolderInspector.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVRDF/RDFConstants.h"

#include "platform/foundation/UndoManager.h"

#include <QFileInfo>

namespace QXFileInspectors {

namespace {

// The kept inspector when it is a T for the same item, else a new one stored in `kept`.
template<typename T>
T& reuseOrMake(qv::RefPtr<qv::ViewController>& kept, const RDFResource& subject)
{
    // Items are compared by address. An inspector of another type or for another item is replaced
    // in `kept`, which drops the reference to the old one, so a caller should not hold on to an
    // earlier result.
    if (auto* same = dynamic_cast<T*>(kept.get()); same && same->resource() == &subject)
        return *same;
    qv::Ref<T> made = qv::make<T>();
    kept = qv::RefPtr<qv::ViewController>(made.ptr());
    return *made;
}

} // namespace

QUrl imageURLForResource(QuorvelDocument* document, const RDFResource& image)
{
    const QString icon = image.valueForKey(QStringLiteral("icon")).toString();
    QUrl url = icon.isEmpty() ? QUrl() : QUrl(icon);
    // The item's own URI is used when it has no icon value or when the icon names a local file
    // that does not exist. An icon URL that is not a local file skips the existence test, but must
    // still pass the containsURL check below.
    if (url.isEmpty() || (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile())))
        url = QUrl(image.stringValue());
    // Names from project data are read only inside the working copy.
    if (!document || !document->containsURL(url))
        return {};
    return url;
}

qv::ViewController* textFileInspector(QXInspectorController& panel, QuorvelDocument* document, RDFResource* textFile, QXStyledTextObject* text, qv::UndoManager* undoManager)
{
    auto* inspector = dynamic_cast<QXTextFileInspector*>(panel.textFileInspector());
    if (!inspector) {
        qv::Ref<QXTextFileInspector> made = qv::make<QXTextFileInspector>();
        // The panel must be given the inspector before this block ends, because the local
        // reference goes out of scope there and the raw pointer is used afterwards.
        panel.setTextFileInspector(qv::RefPtr<qv::ViewController>(made.ptr()));
        inspector = made.ptr();
    }
    // All four values are set on each call, since the shared inspector may last have served
    // another text or project.
    inspector->setUndoManager(undoManager);
    inspector->setStyledTextObject(text);
    inspector->setDocument(document);
    inspector->setResource(textFile);
    return inspector;
}

qv::ViewController* inspectorForResource(QXInspectorController& panel, QuorvelDocument* document, RDFResource* subject, qv::UndoManager* undoManager, qv::RefPtr<qv::ViewController>& kept)
{
    if (!subject || !document)
        return nullptr;
    RDFResource& item = *subject;
    if (ProjectItemTypes::resourceIsStyledTextObject(&item)) {
        const qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(item.URL());
        return textFileInspector(panel, document, &item, text.get(), undoManager);
    }
    const QString type = item.resourceType();
    if (type == QVImageClass) {
        QXImageFileInspector& inspector = reuseOrMake<QXImageFileInspector>(kept, item);
        // Filled in only until its view is loaded. After that the same item gets the inspector
        // back as it stands, without another look at the file system.
        if (!inspector.isViewLoaded()) {
            inspector.setResource(&item);
            inspector.setURL(imageURLForResource(document, item));
        }
        return &inspector;
    }
    // Must come before the plain sequence test below: the project's root container is a sequence
    // too and would otherwise get the folder inspector.
    if (type == RDFSeqClass && item.stringValue() == QXProjectItemsURI) {
        QXProjectInspector& inspector = reuseOrMake<QXProjectInspector>(kept, item);
        if (!inspector.isViewLoaded()) {
            inspector.setResource(&item);
            inspector.setDocument(document);
            inspector.setResourceImage(QXFileInspectorSupport::resourceImage(document, item));
        }
        return &inspector;
    }
    if (type == RDFSeqClass) {
        QXFolderInspector& inspector = reuseOrMake<QXFolderInspector>(kept, item);
        // Unlike the image and project inspectors, this one is refreshed on each call, so a reused
        // inspector takes up the item's current icon.
        inspector.setResource(&item);
        inspector.setResourceImage(QXFileInspectorSupport::resourceImage(document, item));
        return &inspector;
    }
    QXSheetFileInspector& inspector = reuseOrMake<QXSheetFileInspector>(kept, item);
    inspector.setDocument(document);
    inspector.setUndoManager(undoManager);
    inspector.setResource(&item);
    return &inspector;
}

} // namespace QXFileInspectors
