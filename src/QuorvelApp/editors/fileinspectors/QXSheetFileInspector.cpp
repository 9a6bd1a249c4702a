/*
 * Shows one project item's icon, kind, dates and item count, and lets the user rename it. The
 * setters for the item and the document, and the observer on the item's title, all end in refresh,
 * which reads everything again from the item, so the controls hold no state of their own except a
 * title being typed. A rename goes the other way, from the field through setResourceTitle into the
 * document's undoable edits, and comes back to the field through refresh. The setters may be
 * called before the view is loaded, because refresh does nothing until the controls exist.
 */
#include "QuorvelApp/editors/fileinspectors/QXSheetFileInspector.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

QXSheetFileInspector::QXSheetFileInspector() = default;

QXSheetFileInspector::~QXSheetFileInspector() = default;

void QXSheetFileInspector::setResource(RDFResource* resource)
{
    m_resource = qv::RefPtr<RDFResource>(resource);
    // Dropping the old observation first keeps a rename of the previous item from refreshing this
    // inspector, also when the new item is null.
    m_titleObservation = {};
    if (m_resource) {
        // Renamed elsewhere (the sidebar, undo): the field follows.
        m_titleObservation = m_resource->observe(QStringLiteral("title"), {}, [this](qv::Object&, const qv::KeyValueChange&) { refresh(); });
    }
    refresh();
}

QuorvelDocument* QXSheetFileInspector::document() const
{
    return m_document.get();
}

void QXSheetFileInspector::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
    refresh();
}

void QXSheetFileInspector::setUndoManager(qv::UndoManager* undoManager)
{
    m_undoManager = qv::RefPtr<qv::UndoManager>(undoManager);
}

QIcon QXSheetFileInspector::resourceImage() const
{
    return m_resource ? QXFileInspectorSupport::resourceImage(m_document.get(), *m_resource) : QIcon();
}

// The item's type is looked up first, and isTextFragment decides only when no entry matches: a
// fragment whose type is QVNoteClass is a "Text File", while one of an unlisted type is a
// "Section".
QString QXSheetFileInspector::kindNameForResource(const RDFResource& resource, bool isTextFragment)
{
    static const std::pair<const QString*, const char*> kinds[] = {
        { &RDFSeqClass, "Folder" },
        { &QVNoteClass, "Text File" },
        { &QVCharacterClass, "Character Sheet" },
        { &QVPlotPointClass, "Plot Sheet" },
        { &QVSettingClass, "Setting Sheet" },
        { &QVSceneSheetClass, "Scene Sheet" },
        { &QVSectionSheetClass, "Section Sheet" },
    };
    const QString type = resource.resourceType();
    for (const auto& [kind, name] : kinds) {
        // The table holds English names that are localized at each call, so the static array keeps
        // no translated text.
        if (type == *kind)
            return qv::localizedString(QString::fromUtf8(name));
    }
    return qv::localizedString(isTextFragment ? QStringLiteral("Section") : QStringLiteral("Story Sheet"));
}

QString QXSheetFileInspector::resourceType() const
{
    return m_resource ? kindNameForResource(*m_resource, QXFileInspectorSupport::isTextFragment(m_document.get(), *m_resource)) : QString();
}

void QXSheetFileInspector::setResourceTitle(const QString& title)
{
    QuorvelDocument* document = m_document.get();
    const QString trimmed = title.trimmed();
    // The comparison uses the trimmed text, so typing "  Chapter 1 " over "Chapter 1" changes
    // nothing and leaves no undo step.
    if (!m_resource || !document || trimmed.isEmpty() || trimmed == m_resource->title()) {
        refresh(); // an empty or unchanged title puts the stored one back in the field
        return;
    }
    ProjectItemEdits::of(*document).undoableSetValue(trimmed, QStringLiteral("title"), *m_resource);
    // The action name is set after the edit has been made, so that it applies to the step the edit
    // registered.
    if (m_undoManager)
        m_undoManager->setActionName(qv::localizedString(QStringLiteral("Rename")));
    refresh();
}

void QXSheetFileInspector::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QXSheetFileInspector"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(12, 12, 12, 12);

    auto* header = new QHBoxLayout;
    m_image = QXFileInspectorSupport::makeImageLabel(view);
    header->addWidget(m_image);
    m_kind = new QLabel(view);
    m_kind->setObjectName(QStringLiteral("kindLabel"));
    QFont bold = m_kind->font();
    bold.setBold(true);
    m_kind->setFont(bold);
    header->addWidget(m_kind, 1);
    column->addLayout(header);

    auto* form = new QFormLayout;
    m_form = form;
    m_title = new QLineEdit(view);
    m_title->setObjectName(QStringLiteral("titleField"));
    // editingFinished comes on Return and can come again when the field loses focus; the
    // unchanged-title test in setResourceTitle keeps the second one from adding another undo step.
    QObject::connect(m_title, &QLineEdit::editingFinished, m_title, [this] { setResourceTitle(m_title->text()); });
    form->addRow(qv::localizedString(QStringLiteral("Title:")), m_title);
    m_count = new QLabel(view);
    form->addRow(qv::localizedString(QStringLiteral("Items:")), m_count);
    m_created = new QLabel(view);
    form->addRow(qv::localizedString(QStringLiteral("Created:")), m_created);
    m_modified = new QLabel(view);
    form->addRow(qv::localizedString(QStringLiteral("Modified:")), m_modified);
    column->addLayout(form);
    column->addStretch(1);
    setView(view);
    // The item and document were usually set before the controls existed, so their values are
    // filled in here.
    refresh();
}

void QXSheetFileInspector::refresh()
{
    // All the controls are made together in loadView, so this one test stands for the rest.
    if (!m_kind)
        return;
    QXFileInspectorSupport::showImage(m_image, resourceImage());
    m_kind->setText(resourceType());
    // A title being typed is left alone while the field has focus, so a refresh from elsewhere
    // does not wipe it. Without an item the field is emptied even then.
    if (!m_title->hasFocus() || !m_resource)
        m_title->setText(m_resource ? m_resource->title() : QString());
    m_title->setEnabled(bool(m_resource));
    const bool container = m_resource && m_resource->isContainer();
    m_count->setText(container ? QLocale().toString(m_resource->countOfDescendents()) : QString());
    // The whole row is hidden, label included, when the item is not a container.
    m_form->setRowVisible(m_count, container);
    m_created->setText(QXFileInspectorSupport::displayDate(m_resource ? QXFileInspectorSupport::dateValue(m_resource->valueForKey(QStringLiteral("creationDate"))) : QDateTime()));
    m_modified->setText(QXFileInspectorSupport::displayDate(m_resource ? QXFileInspectorSupport::dateValue(m_resource->valueForKey(QStringLiteral("modificationDate"))) : QDateTime()));
}
