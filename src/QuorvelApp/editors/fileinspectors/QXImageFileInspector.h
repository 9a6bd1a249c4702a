#pragma once

// The file inspector of an image item: the image's kind (its localized name over its type identifier),
// the file's size, and the image's properties as a tree of localized names and values, groups (camera
// data, GPS, text chunks) as rows that open. Rows follow the raw keys in code-unit order, whatever their
// shown names. The file is read once, when the view is first loaded; its look follows the theme's dark
// mode at the same moment. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/foundation/Value.h"
#include "platform/ui/window/ViewController.h"

#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QUrl>

#include <optional>

class QXImageFileInspector : public qv::ViewController {
public:
    QXImageFileInspector();
    ~QXImageFileInspector() override;

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource) { m_resource = qv::RefPtr<RDFResource>(resource); }
    QUrl URL() const { return m_URL; }
    void setURL(const QUrl& url) { m_URL = url; }

    // The rows of a property dictionary: {"key": shown name, "val": value} per key in code-unit order of
    // the raw keys; a dictionary value gives {"key", "val": "", "children": its rows}.
    static qv::ValueArray propTree(const qv::ValueDictionary& properties);
    // Reads the file: rows, type and size; a URL that opens no image leaves no rows, type or size. An
    // empty URL changes nothing.
    void updateMetadataWithURL(const QUrl& url);
    void updateAppearance();

    const qv::ValueArray& rows() const { return m_rows; }
    // "JPEG image\npublic.jpeg", or empty.
    QString fileType() const { return m_fileType; }
    std::optional<qint64> fileSize() const { return m_fileSize; }
    bool darkMode() const { return m_darkMode; }

    QTreeWidget* outlineView() const { return m_outlineView; }
    QLabel* fileTypeLabel() const { return m_typeLabel; }
    QLabel* fileSizeLabel() const { return m_sizeLabel; }

    QString className() const override { return QStringLiteral("QXImageFileInspector"); }

protected:
    void loadView() override;

private:
    void showRows();
    static void addRows(const qv::ValueArray& rows, QTreeWidgetItem* parent, QTreeWidget* tree);

    qv::RefPtr<RDFResource> m_resource;
    QUrl m_URL;
    qv::ValueArray m_rows;
    QString m_fileType;
    std::optional<qint64> m_fileSize;
    bool m_darkMode { false };
    QPointer<QTreeWidget> m_outlineView;
    QPointer<QLabel> m_typeLabel;
    QPointer<QLabel> m_sizeLabel;
    QPointer<QLabel> m_image;
};
