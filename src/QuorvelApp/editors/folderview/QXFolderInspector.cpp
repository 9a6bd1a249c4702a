/*
 * Maps a folder resource's preferred item type to a row of a combo box and writes the user's pick
 * back to the resource. The setters store their value and call refresh(), which rereads the
 * resource to choose the row. They may run before loadView(), which builds the widgets and then
 * fills them from the stored fields.
 */
#include "QuorvelApp/editors/folderview/QXFolderInspector.h"

#include "QVRDF/RDFConstants.h"

#include "platform/foundation/LocalizedString.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace {

const QString preferredItemTypeKey = QStringLiteral("preferredItemType");

// The types by number; the first entry (none) has no type.
const QStringList& contentTypes()
{
    // The position is the type's number and also its row in the chooser, so both lists must keep
    // the same order.
    static const QStringList types { QString(), QVNoteClass, QVSectionSheetClass, QVSceneSheetClass, QVPlotPointClass, QVCharacterClass, QVSettingClass, QVImageClass, QVBookmarkClass };
    return types;
}

} // namespace

QXFolderInspector::QXFolderInspector() = default;

QXFolderInspector::~QXFolderInspector() = default;

void QXFolderInspector::setResource(RDFResource* resource)
{
    m_resource = qv::RefPtr<RDFResource>(resource);
    refresh();
}

void QXFolderInspector::setResourceImage(const QIcon& image)
{
    m_resourceImage = image;
    refresh();
}

quint64 QXFolderInspector::collectionContentsType() const
{
    const qv::RefPtr<RDFItem> value = m_resource ? m_resource->valueForProperty(QVPreferredItemTypeProperty) : nullptr;
    if (!value)
        return 0;
    const qsizetype number = contentTypes().indexOf(value->stringValue());
    // indexOf gives -1 for an unlisted type and 0 for an empty string; both end as 0, while
    // QVSceneSheetClass gives 3.
    return number > 0 ? quint64(number) : 0;
}

void QXFolderInspector::setCollectionContentsType(quint64 type)
{
    if (!m_resource)
        return;
    // The upper bound is the list's last index, which keeps at() in range; it must grow with the
    // list.
    if (type >= 1 && type <= 8)
        m_resource->setValueForKey(contentTypes().at(qsizetype(type)), preferredItemTypeKey);
    else
        m_resource->setValueForKey(qv::Value(), preferredItemTypeKey);
    refresh();
}

void QXFolderInspector::loadView()
{
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    m_imageView = new QLabel(view);
    m_imageView->setFixedSize(32, 32);
    form->addRow(m_imageView);
    m_chooser = new QComboBox(view);
    for (const char* name : { "None", "Text File", "Section Sheet", "Scene Sheet", "Plot Point", "Character", "Setting", "Image", "Bookmark" })
        m_chooser->addItem(qv::localizedString(QString::fromUtf8(name)));
    form->addRow(qv::localizedString(QStringLiteral("New items:")), m_chooser);
    // activated fires only on a user's choice, so setCurrentIndex in refresh() does not write to
    // the resource.
    QObject::connect(m_chooser, &QComboBox::activated, view, [this](int index) { setCollectionContentsType(quint64(index)); });
    setView(view);
    refresh();
}

void QXFolderInspector::refresh()
{
    // Null until loadView() has run.
    if (m_imageView)
        m_imageView->setPixmap(m_resourceImage.pixmap(32, 32));
    if (m_chooser)
        m_chooser->setCurrentIndex(int(collectionContentsType()));
}
