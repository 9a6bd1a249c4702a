#pragma once

// The file inspector of a folder: its icon and the kind of item that new items of the folder get by
// default (its "preferredItemType", read by ProjectItemTypes::defaultItemTypeForContainer). The kind is
// a number: 0 none, 1 text file, 2 section sheet, 3 scene sheet, 4 plot point, 5 character, 6 setting,
// 7 image, 8 bookmark. Writing it is not an undo step. Main thread only.

#include "QVRDF/RDFResource.h"

#include "platform/ui/window/ViewController.h"

#include <QIcon>
#include <QPointer>

#include <QComboBox>
#include <QLabel>

class QXFolderInspector : public qv::ViewController {
public:
    QXFolderInspector();
    ~QXFolderInspector() override;

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    QIcon resourceImage() const { return m_resourceImage; }
    void setResourceImage(const QIcon& image);

    // The folder's preferred item type as a number; 0 without one or for a type outside the list.
    quint64 collectionContentsType() const;
    // 1 to 8 set the type; 0 and anything above 8 remove it.
    void setCollectionContentsType(quint64 type);

    QComboBox* typeChooser() const { return m_chooser; }

    QString className() const override { return QStringLiteral("QXFolderInspector"); }

protected:
    void loadView() override;

private:
    void refresh();

    qv::RefPtr<RDFResource> m_resource;
    QIcon m_resourceImage;
    QPointer<QLabel> m_imageView;
    QPointer<QComboBox> m_chooser;
};
