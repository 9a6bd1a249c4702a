/*
 * Builds the sheet page URL for a resource and deletes resources in a way that can be undone. Both
 * kinds of work start from the resource itself: its type picks the page, its model holds the
 * statements. The undo manager is reached through the weakly held document, so initWithDocument
 * has to come first for a deletion to be undoable. deleteResource and undeleteResource register
 * each other as the inverse action, which lets undo and redo alternate without end.
 */
#include "QVAppKit/editors/plugins/QVPlugin.h"

#include "QVRDF/RDFClassDescription.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/document/Document.h"

namespace {

// "plot point" → "PlotPoint": each space-separated word capitalised, then only letters, marks and digits.
QString pageNameForLabel(const QString& label)
{
    // "plot POINT-2" gives "Plot" and "Point-2", and dropping the hyphen leaves "PlotPoint2". An
    // empty label gives an empty name.
    QString page;
    for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString capitalised = word.left(1).toUpper() + word.mid(1).toLower();
        for (const QChar character : capitalised) {
            if (character.isLetterOrNumber() || character.isMark())
                page.append(character);
        }
    }
    return page;
}

} // namespace

QVPlugin::QVPlugin() = default;
QVPlugin::~QVPlugin() = default;

void QVPlugin::initWithDocument(qv::Document& document)
{
    m_document = &document;
}

qv::UndoManager* QVPlugin::undoManager() const
{
    qv::Document* owner = document();
    return owner ? &owner->undoManager() : nullptr;
}

QUrl QVPlugin::urlForResource(const RDFResource& resource) const
{
    QString page = m_sheetURLs.value(resource.resourceType());
    if (page.isEmpty()) {
        const qv::RefPtr<RDFClassDescription> description = resource.rdfClassDescription();
        const QString label = description ? description->label() : QString();
        page = QStringLiteral("chrome:/%1/content/%2.html").arg(name().toLower(), pageNameForLabel(label));
    }
    QUrl url(page);
    // The one query item, encoded fully, so that "&", "=", "+" and "#" in a URI come back from it unchanged.
    url.setQuery(QStringLiteral("id=") + QString::fromLatin1(QUrl::toPercentEncoding(resource.stringValue())), QUrl::StrictMode);
    return url;
}

void QVPlugin::deleteResource(RDFResource& resource)
{
    RDFModel* model = resource.model();
    if (!model)
        return;
    // The removed statements are the only record of the resource's contents, so they travel in the
    // undo action. Without an undo manager the deletion still happens but can't be reversed.
    const RDFStatementList statements = model->deleteResource(resource);
    if (qv::UndoManager* undo = undoManager()) {
        qv::Ref<QVPlugin> self(*this);
        qv::Ref<RDFResource> target(resource);
        // The captured references keep the plug-in and the resource alive for as long as the
        // action can still run.
        undo->registerUndo(this, [self, target, statements] { self->undeleteResource(target, statements); });
    }
}

void QVPlugin::undeleteResource(RDFResource& resource, const RDFStatementList& statements)
{
    if (qv::UndoManager* undo = undoManager()) {
        qv::Ref<QVPlugin> self(*this);
        qv::Ref<RDFResource> target(resource);
        // Redo goes through deleteResource again, which collects the statements afresh instead of
        // reusing this list.
        undo->registerUndo(this, [self, target] { self->deleteResource(target); });
    }
    if (RDFModel* model = resource.model())
        model->addStatements(statements);
}

qv::RefPtr<RDFResource> QVPlugin::makeResourceOfType(const QString&, bool)
{
    return nullptr;
}
