#pragma once

// The file inspector of a book open in its editor: the book as a whole. Its panes: PDF properties
// (title, author, keywords, description), page size (a listed size, or a paper of the printer chosen in
// the paper size picker) and bleed, in points whatever the user's units, with its mirror switch. Which
// panes are open is kept under "QXPDFEditionInspectorExpandedPanes" (all open at first). Main thread only.

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionInspectorBase.h"

#include "QVRDF/RDFResource.h"

inline const QString QXPDFEditionInspectorExpandedPanesKey = QStringLiteral("QXPDFEditionInspectorExpandedPanes");

class QXPDFEditionFileInspector final : public QXPDFEditionInspectorBase {
public:
    static QStringList paneIdentifiers();

    // The book's item in the project.
    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource) { m_resource = qv::RefPtr<RDFResource>(resource); }
    // Runs the paper size picker as a sheet; a chosen paper becomes the page size (one undo step).
    void choosePageSize();

    QString className() const override { return QStringLiteral("QXPDFEditionFileInspector"); }

protected:
    void loadView() override;

private:
    QWidget* makePropertiesPane();
    QWidget* makePageSizePane();

    qv::RefPtr<RDFResource> m_resource;
};
