#pragma once

// The step controller of PDF books, in two modes.
//
// PDF book (Digital Edition ▸ PDF): the chosen texts become the items of a book edition that lives only
// here and never joins the project. The writer puts them in order, sets each one's role and text options
// and the book's title, author, keywords and description; the export builds the book with the edition
// build and writes its PDF to the chosen file. Items still chosen when the writer goes back and changes
// the choice keep their place and their options; new ones follow in tree order.
//
// Book template (Save as Template… ▸ Book Template): the same kind of edition is given its page size, the
// page sizes a book of the template offers, the page layout with bleed and its properties, and written as
// a book template: a zip archive holding "mimetype" ("application/urn:quorvl:book"), the edition's
// "contents.json", an empty "files" folder, the chosen texts under "template/" (flat ODF) and, when a book
// of the project is chosen as its preview, that book's built PDF as "preview.pdf"; beside it a property
// list with the template's description. A book made from the template starts with one item per text,
// each built from its template text inside the book's folder, and takes the texts as the templates of
// their roles.
//
// Main thread only; the build of a book runs on the main thread and shows its progress.

#include "QuorvelApp/window/export/QXDigitalEditionExportController.h"
#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTableWidget;
class RDFResource;
class QXPDFBookExportEditionHost;

class QXPDFBookExportController final : public QXDigitalEditionExportController {
public:
    // The member names of a book template.
    struct Member {
        static inline const QString mimeType = QStringLiteral("mimetype");
        static inline const QString contents = QStringLiteral("contents.json");
        static inline const QString files = QStringLiteral("files");
        static inline const QString templateFolder = QStringLiteral("template");
        static inline const QString preview = QStringLiteral("preview.pdf");
    };
    // The program's error codes (ErrorDomain::Quorvel) of an export without chosen texts, a template member
    // that could not be made, and a book none of whose texts could be laid out.
    static constexpr qint64 NothingToExportError = 1067;
    static constexpr qint64 TemplateNotMadeError = 1068;
    static constexpr qint64 BookNotBuiltError = 1069;

    explicit QXPDFBookExportController(QuorvelDocument* document = nullptr);
    ~QXPDFBookExportController() override;

    bool shouldExportAsTemplate() const { return m_shouldExportAsTemplate; }
    void setShouldExportAsTemplate(bool asTemplate);
    const QString& templatePath() const { return m_templatePath; }
    // Also names the edition after the file (without its extension).
    void setTemplatePath(const QString& path);
    const QString& templateDescription() const { return m_templateDescription; }
    // Also the edition's description.
    void setTemplateDescription(const QString& description);

    QXPDFEdition& digitalEdition() { return *m_digitalEdition; }
    // One item per chosen text, in book order.
    const QList<qv::Ref<QXPDFEditionItem>>& pdfEditionItems() const { return m_pdfEditionItems; }
    QXPDFEditionItem* pdfEditionItemForResource(const RDFResource& resource) const;
    // The chosen books of the project, offered as the template's preview, and the one chosen (none when no
    // book is chosen).
    const Items& availablePreviews() const { return m_availablePreviews; }
    const qv::RefPtr<QXExportItem>& selectedPreview() const { return m_selectedPreview; }
    void setSelectedPreview(qv::RefPtr<QXExportItem> preview);

    // Moving the selected row of the file table one place, undoably.
    bool canMoveFileUp() const;
    bool canMoveFileDown() const;
    void moveFileUp();
    void moveFileDown();
    // The row the file table has selected, -1 for none.
    int selectedFileRow() const;
    void selectFileRow(int row);
    // Appends a page size to the ones a book of the template offers.
    void addPreferredPageSize(qv::Ref<QXPageSpecification> size);
    void removePreferredPageSize(int index);
    // The picker of the printer's paper sizes, for the page size and for one more offered size.
    void choosePageSize();
    void addPageSize();

    // Runs `change` as one undoable step on the controller's own undo manager.
    void undoably(const std::function<void()>& change);

    bool canExportItem(const QXExportItem& item) const override;
    void setExportableItems(const Items& items) override;
    void willDisplayStep(quint64 index) override;
    quint64 currentStep() const { return m_currentStep; }
    QList<QWidget*> steps() override;
    QString preferredFilename() const override;
    // The book's PDF, or in template mode the book template, at `path`.
    qv::Result<void> exportToURL(const QString& path) override;

    // The book template's "contents.json" as written (tests read it from the archive as well).
    qv::ValueDictionary templateContents(bool withPreview);

    QString className() const override { return QStringLiteral("QXPDFBookExportController"); }

private:
    bool m_shouldExportAsTemplate { false };
    QString m_templatePath;
    QString m_templateDescription;
    quint64 m_currentStep { 0 };
    qv::RefPtr<QXPDFBookExportEditionHost> m_host;
    qv::Ref<QXPDFEdition> m_digitalEdition;
    QList<qv::Ref<QXPDFEditionItem>> m_pdfEditionItems;
    Items m_availablePreviews;
    qv::RefPtr<QXExportItem> m_selectedPreview;
    QPointer<QWidget> m_textProcessingView;
    QPointer<QWidget> m_metadataView;
    QPointer<QWidget> m_filesViewTemplate;
    QPointer<QWidget> m_pageSizeView;
    QPointer<QWidget> m_pageLayoutViewTemplate;
    QPointer<QWidget> m_propertiesView;
    QPointer<QTableWidget> m_filesTableView;
    QPointer<QTableWidget> m_filesTableViewTemplate;
    bool m_refreshing { false };

    void updateEditionItems();
    void setPDFEditionItems(QList<qv::Ref<QXPDFEditionItem>> items);
    void moveFile(int from, int to);
    qv::Result<void> exportPDF(const QString& path);
    qv::Result<void> exportTemplate(const QString& path);
    // The names of the template texts, by item, unique within "template".
    QStringList templateFileNames() const;
    std::optional<QByteArray> previewData() const;

    // The step views (QXPDFBookExportSteps.cpp).
    QWidget* textProcessingView();
    QWidget* metadataView();
    QWidget* filesViewTemplate();
    QWidget* pageSizeView();
    QWidget* pageLayoutViewTemplate();
    QWidget* propertiesView();
    QTableWidget* makeFilesTable(QWidget* parent, const QString& name);
    // A step of the texts in their order: a caption, the table (kept in `table`), the move buttons.
    QWidget* makeFilesStep(const QString& viewName, const QString& tableName, const QString& caption, QPointer<QTableWidget>& table);
    QWidget* makeMoveButtons(QWidget* parent, QTableWidget* table);
    void refreshFilesTable(QTableWidget* table);
    void refreshViews();
};
