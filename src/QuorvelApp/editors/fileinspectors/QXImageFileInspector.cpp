#include "QuorvelApp/editors/fileinspectors/QXImageFileInspector.h"

#include "QuorvelApp/editors/fileinspectors/QXFileInspectorSupport.h"
#include "QuorvelApp/editors/fileinspectors/QXImageSource.h"
#include "QuorvelApp/editors/imageviewer/QXImageController.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/foundation/LocalizedString.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString RowKey = QStringLiteral("key");
const QString RowValue = QStringLiteral("val");
const QString RowChildren = QStringLiteral("children");

// A property value as the tree shows it: numbers in the user's locale, lists joined.
QString displayValue(const qv::Value& value)
{
    switch (value.kind()) {
    case qv::Value::Kind::Bool:
        return value.toBool() ? qv::localizedString(QStringLiteral("Yes")) : qv::localizedString(QStringLiteral("No"));
    case qv::Value::Kind::Integer:
        return QString::number(value.toInteger());
    case qv::Value::Kind::Double: {
        const double number = value.toDouble();
        return number == std::floor(number) && std::abs(number) < 1e15 ? QString::number(qint64(number)) : QLocale().toString(number, 'g', 6);
    }
    case qv::Value::Kind::Array: {
        QStringList parts;
        for (const qv::Value& part : value.toArray())
            parts << displayValue(part);
        return parts.join(QStringLiteral(", "));
    }
    default:
        return value.toString();
    }
}

} // namespace

QXImageFileInspector::QXImageFileInspector() = default;

QXImageFileInspector::~QXImageFileInspector() = default;

qv::ValueArray QXImageFileInspector::propTree(const qv::ValueDictionary& properties)
{
    QStringList keys = properties.keys();
    std::sort(keys.begin(), keys.end()); // code units, so capitals come before lower case
    qv::ValueArray rows;
    for (const QString& key : std::as_const(keys)) {
        const qv::Value value = properties.value(key);
        qv::ValueDictionary row { { RowKey, QXImageSource::localizedPropertyName(key) } };
        if (value.kind() == qv::Value::Kind::Dictionary) {
            row.insert(RowValue, QString());
            row.insert(RowChildren, propTree(value.toDictionary()));
        } else {
            row.insert(RowValue, value);
        }
        rows.append(row);
    }
    return rows;
}

void QXImageFileInspector::updateMetadataWithURL(const QUrl& url)
{
    if (url.isEmpty())
        return;
    const std::optional<QXImageSource> source = QXImageSource::sourceWithURL(url);
    if (!source) {
        m_rows.clear();
        m_fileType.clear();
        m_fileSize.reset();
    } else {
        m_rows = propTree(source->properties);
        m_fileType = QStringLiteral("%1\n%2").arg(QXImageSource::localizedPropertyName(source->typeIdentifier), source->typeIdentifier);
        m_fileSize = source->fileSize;
    }
    showRows();
}

void QXImageFileInspector::updateAppearance()
{
    m_darkMode = QXThemeRegistry::currentTheme().darkMode();
    if (!m_outlineView)
        return;
    m_outlineView->setAlternatingRowColors(!m_darkMode);
    // Rows 15 points high, 3 points apart across and 2 down.
    m_outlineView->setStyleSheet(QStringLiteral("QTreeView::item { height: 15px; padding: 1px 3px; }"));
}

void QXImageFileInspector::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("QXImageFileInspector"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(10, 10, 10, 10);

    auto* header = new QHBoxLayout;
    m_image = QXFileInspectorSupport::makeImageLabel(view);
    header->addWidget(m_image, 0, Qt::AlignTop);
    auto* form = new QFormLayout;
    m_typeLabel = new QLabel(view);
    m_typeLabel->setObjectName(QStringLiteral("fileType"));
    m_typeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sizeLabel = new QLabel(view);
    m_sizeLabel->setObjectName(QStringLiteral("fileSize"));
    form->addRow(qv::localizedString(QStringLiteral("Kind:")), m_typeLabel);
    form->addRow(qv::localizedString(QStringLiteral("Size:")), m_sizeLabel);
    header->addLayout(form, 1);
    column->addLayout(header);

    m_outlineView = new QTreeWidget(view);
    m_outlineView->setObjectName(QStringLiteral("imagePropertiesOutline"));
    m_outlineView->setColumnCount(2);
    m_outlineView->setHeaderLabels({ qv::localizedString(QStringLiteral("Property")), qv::localizedString(QStringLiteral("Value")) });
    m_outlineView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont small = m_outlineView->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_outlineView->setFont(small);
    column->addWidget(m_outlineView, 1);
    setView(view);

    updateAppearance();
    if (m_resource)
        QXFileInspectorSupport::showImage(m_image, QXFileInspectorSupport::resourceImage(nullptr, *m_resource));
    updateMetadataWithURL(m_URL);
}

void QXImageFileInspector::addRows(const qv::ValueArray& rows, QTreeWidgetItem* parent, QTreeWidget* tree)
{
    for (const qv::Value& value : rows) {
        const qv::ValueDictionary row = value.toDictionary();
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, row.value(RowKey).toString());
        item->setText(1, displayValue(row.value(RowValue)));
        if (row.contains(RowChildren))
            addRows(row.value(RowChildren).toArray(), item, tree);
    }
}

void QXImageFileInspector::showRows()
{
    if (!m_outlineView)
        return;
    m_outlineView->clear();
    addRows(m_rows, nullptr, m_outlineView);
    m_typeLabel->setText(m_fileType);
    QString size;
    if (m_fileSize) {
        // The short form, and the exact count when the short form rounds it.
        size = QXImageController::byteCountString(*m_fileSize);
        if (*m_fileSize >= 1000)
            size += QStringLiteral(" (%1)").arg(qv::localizedString(QStringLiteral("%1 bytes")).arg(QLocale().toString(*m_fileSize)));
    }
    m_sizeLabel->setText(size);
}
