/*
 * Helpers the file inspectors use to show an item's icon and dates and to set which panes start
 * open. They keep no state of their own. Missing input has a plain result throughout: an empty
 * icon, an invalid date, a dash or a cleared label.
 */
#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

namespace QXFileInspectorSupport {

bool isTextFragment(QuorvelDocument* document, const RDFResource& resource)
{
    // Answers no while the document has no item-types component, so of() is reached only when
    // there is one.
    return document && document->component<ProjectItemTypes>() && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource);
}

QIcon resourceImage(QuorvelDocument* document, const RDFResource& resource)
{
    const QIcon icon = ProjectItemIcons::shared().iconForResource(resource, ProjectItemTypes::resourceIsStyledTextObject(&resource), isTextFragment(document, resource));
    if (icon.isNull())
        return {};
    return QIcon(icon.pixmap(ResourceImageSize, ResourceImageSize));
}

QDateTime dateValue(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::Date)
        return value.toDate();
    // Text that does not parse gives an invalid date, which displayDate shows as a dash.
    if (value.kind() == qv::Value::Kind::String)
        return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    return {};
}

QString displayDate(const QDateTime& date)
{
    if (!date.isValid())
        return QStringLiteral("—");
    return QLocale().toString(date.toLocalTime(), QLocale::ShortFormat);
}

void seedExpandedPanes(const QString& key, const QStringList& identifiers)
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // Anything already stored under the key wins, so repeated calls do not overwrite it.
    if (!defaults.objectForKey(key).isNull())
        return;
    qv::ValueArray list;
    for (const QString& identifier : identifiers)
        list.append(identifier);
    defaults.setObject(list, key);
}

QLabel* makeImageLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // The fixed size keeps the space beside the icon steady when the pixmap is empty or smaller
    // than asked.
    label->setFixedSize(ResourceImageSize, ResourceImageSize);
    return label;
}

void showImage(QLabel* label, const QIcon& image)
{
    if (label)
        label->setPixmap(image.isNull() ? QPixmap() : image.pixmap(ResourceImageSize, ResourceImageSize));
}

} // namespace QXFileInspectorSupport
