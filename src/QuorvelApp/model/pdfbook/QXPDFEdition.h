#pragma once

// A PDF book edition: the ordered edition items laid out on one page geometry (size, orientation,
// margins, mirrored pages, header and footer spacing) with an optional bleed, mapped to and from the
// folder's "contents.json". It offers the choices the inspectors show (roles, page sizes, separators,
// starting pages), the template data the book template brought, the page boxes of every page of the
// book, and undoable setters that mark what became stale.
//
// "contents.json": "format" "PDF", "version" "1.0", "title", "author", "keywords", "description",
// "document" (the built PDF's file name), "files" (the items), "pageLayout" (geometry and bleed) and
// "template" (left as read). Keys not named here are kept as read.

#include "QuorvelApp/model/pdfbook/QXDigitalEdition.h"
#include "QuorvelApp/model/pdfbook/QXEdgeInsets.h"
#include "QuorvelApp/model/pdfbook/QXPageSpecification.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionItem.h"

#include "QVWP/layout/QVPageLayout.h"

#include <QRectF>
#include <QStringList>

#include <optional>

class QXChangeStylesheetController;

class QXPDFEdition : public QXDigitalEdition {
public:
    struct Key : QXDigitalEdition::Key {
        static inline const QString document = QStringLiteral("document");
        static inline const QString files = QStringLiteral("files");
        static inline const QString pageLayout = QStringLiteral("pageLayout");
        static inline const QString templateData = QStringLiteral("template");
        static inline const QString preview = QStringLiteral("preview");
        static inline const QString preferredPageSizes = QStringLiteral("preferredPageSizes");
    };
    // The keys of the "pageLayout" object.
    struct LayoutKey {
        static inline const QString pageSize = QStringLiteral("pageSize");
        static inline const QString orientation = QStringLiteral("orientation");
        static inline const QString margins = QStringLiteral("margins");
        static inline const QString mirrorPages = QStringLiteral("mirrorPages");
        static inline const QString headerSpacing = QStringLiteral("headerSpacing");
        static inline const QString footerSpacing = QStringLiteral("footerSpacing");
        static inline const QString bleed = QStringLiteral("bleed");
        static inline const QString mirrorBleed = QStringLiteral("mirrorBleed");
    };
    // Where the parts of one page of the book lie, in PDF page coordinates (origin bottom-left, points).
    struct PageFrames {
        QRectF mediaBox;
        QRectF bleedBox;
        QRectF trimBox;
        QRectF headerRect;
        QRectF bodyRect;
        QRectF footerRect;
    };

    // A temporary edition (the exports'): the default print geometry, no bleed, global margins.
    QXPDFEdition();
    ~QXPDFEdition() override;

    // Localized texts of the choices.
    static QString defaultSeparator();
    static QString blankLineSeparator();
    static QString defaultPagination();
    static QStringList availableSectionSeparators();
    // {"page": "next" | "odd" | "even", "displayName": label}.
    static qv::ValueArray availableStartingPages();
    // 5 x 8, 6 x 9 and 8 x 10 inches, "US Letter" and "A4".
    static QList<qv::Ref<QXPageSpecification>> defaultPreferredPageSizes();

    qv::Result<void> initWithContents(const QByteArray& data, const QUrl& baseURL) override;
    // Refreshes `contents` from the fields and writes the built PDF (when there is one) under the title.
    void updateContents();
    qv::Result<void> writeToURL(const QUrl& folderURL) override;
    qv::ValueDictionary documentAttributesForBuildDate(const QDateTime& date) const override;

    // The items, made from "files" on first use.
    const QList<qv::Ref<QXPDFEditionItem>>& items();
    // Announces "items" to its observers: every editor showing the book lists them.
    void setItems(QList<qv::Ref<QXPDFEditionItem>> items);
    const qv::KeyTable& keyTable() const override;

    // The PDF to show: the built book ("document"), else the template's preview; empty when neither.
    QUrl pdfDocumentURL() const;
    qv::ValueArray availableTemplates() const;
    qv::ValueArray generatedTemplates() const;
    std::optional<qv::ValueDictionary> templateForPath(const QString& path) const;
    std::optional<qv::ValueDictionary> templateForRole(const QString& role) const;
    std::optional<QString> templatePathForRole(const QString& role) const;
    QStringList availableLocalizedRoles() const;

    const QList<qv::Ref<QXPageSpecification>>& preferredPageSizes() const { return m_preferredPageSizes; }
    void setPreferredPageSizes(QList<qv::Ref<QXPageSpecification>> sizes) { m_preferredPageSizes = std::move(sizes); }
    // The entry of the present page size; made nameless from the layout's size when unset.
    qv::Ref<QXPageSpecification> currentPageSpec();
    void setCurrentPageSpec(qv::RefPtr<QXPageSpecification> spec) { m_currentPageSpec = std::move(spec); }
    // The preferred sizes, and the current entry after them when it is not one of them.
    QList<qv::Ref<QXPageSpecification>> availablePageSizes();

    QString leftMarginLabel() const;
    QString rightMarginLabel() const;
    QString leftBleedLabel() const;
    QString rightBleedLabel() const;

    // Every page: the page grown by the bleed, at the origin.
    QRectF mediaBoxForPage(quint64 pageIndex) const;
    // The page itself inside the media box; mirrored layouts take the right bleed on even indexes.
    QRectF trimBoxForPage(quint64 pageIndex) const;
    // The boxes and the header, body and footer areas of a page of the book.
    PageFrames pageFramesForPage(quint64 pageIndex) const;

    static qv::Ref<QVPageLayout> pageLayoutForDictionary(const qv::ValueDictionary& dictionary);
    static qv::ValueDictionary dictionaryRepresentationForPageLayout(const QVPageLayout& layout);
    // The path from the base folder to the target ("../../Chapter.xml"), by path components.
    static QString relativePath(const QUrl& target, const QUrl& base);

    const qv::Ref<QVPageLayout>& pageLayout() const { return m_pageLayout; }
    void setPageLayout(qv::Ref<QVPageLayout> layout) { m_pageLayout = std::move(layout); }
    const QXEdgeInsets& pageBleed() const { return m_pageBleed; }
    void setPageBleed(const QXEdgeInsets& bleed) { m_pageBleed = bleed; }
    bool mirrorPageBleed() const { return m_mirrorPageBleed; }
    void setMirrorPageBleed(bool mirror) { m_mirrorPageBleed = mirror; }
    bool shouldUseGlobalMargins() const { return m_shouldUseGlobalMargins; }
    void setShouldUseGlobalMargins(bool use) { m_shouldUseGlobalMargins = use; }
    // The last built book's bytes, written as the book's PDF on save.
    const std::optional<QByteArray>& pdfData() const { return m_pdfData; }
    void setPdfData(std::optional<QByteArray> data) { m_pdfData = std::move(data); }
    // Takes a newly built book: kept as `pdfData`, named under "document" and, for an edition of a
    // project, written into its folder under the title in place of the old file. On a failed write the
    // edition keeps its old book.
    qv::Result<void> writeBuiltPDF(const QByteArray& data);
    bool needsBuild() const { return m_needsBuild; }
    void setNeedsBuild(bool needsBuild) { m_needsBuild = needsBuild; }

    void invalidateTOC();
    void invalidateLayout();

    // What the items make their style maps with, one for the edition, made on first use.
    QXChangeStylesheetController& changeStylesheetController();

    // Undoable properties (the inspectors' bindings).
    std::optional<QString> undoableTitle() const { return title(); }
    void setUndoableTitle(std::optional<QString> title);
    std::optional<QString> undoableAuthor() const { return author(); }
    void setUndoableAuthor(std::optional<QString> author);
    std::optional<QString> undoableKeywords() const { return keywords(); }
    void setUndoableKeywords(std::optional<QString> keywords);
    std::optional<QString> undoableDescription() const { return editionDescription(); }
    void setUndoableDescription(std::optional<QString> description);
    qv::Ref<QXPageSpecification> undoablePageSize() { return currentPageSpec(); }
    void setUndoablePageSize(qv::Ref<QXPageSpecification> spec);
    qint64 undoablePaperOrientation() const { return m_pageLayout->orientation(); }
    void setUndoablePaperOrientation(qint64 orientation);
    double undoableTopMargin() const { return m_pageLayout->contentTopMargin(); }
    void setUndoableTopMargin(double margin);
    double undoableBottomMargin() const { return m_pageLayout->contentBottomMargin(); }
    void setUndoableBottomMargin(double margin);
    double undoableLeftMargin() const { return m_pageLayout->leftMargin(); }
    void setUndoableLeftMargin(double margin);
    double undoableRightMargin() const { return m_pageLayout->rightMargin(); }
    void setUndoableRightMargin(double margin);
    bool undoableShouldMirrorPages() const { return m_pageLayout->shouldMirrorPages(); }
    void setUndoableShouldMirrorPages(bool mirror);
    double undoableHeaderSpacing() const { return m_pageLayout->headerSpacing(); }
    void setUndoableHeaderSpacing(double spacing);
    double undoableFooterSpacing() const { return m_pageLayout->footerSpacing(); }
    void setUndoableFooterSpacing(double spacing);
    double undoableTopBleed() const { return m_pageBleed.top; }
    void setUndoableTopBleed(double bleed);
    double undoableLeftBleed() const { return m_pageBleed.left; }
    void setUndoableLeftBleed(double bleed);
    double undoableBottomBleed() const { return m_pageBleed.bottom; }
    void setUndoableBottomBleed(double bleed);
    double undoableRightBleed() const { return m_pageBleed.right; }
    void setUndoableRightBleed(double bleed);
    bool undoableShouldMirrorBleed() const { return m_mirrorPageBleed; }
    void setUndoableShouldMirrorBleed(bool mirror);

    QString className() const override { return QStringLiteral("QXPDFEdition"); }

private:
    template<typename V>
    void registerUndo(void (QXPDFEdition::*setter)(V), std::decay_t<V> oldValue);
    void invalidateVariableOfItems(const QString& name);
    // The follow-up of a geometry change.
    void invalidateGeometry();
    qv::ValueDictionary templateData() const;

    bool m_itemsMade { false };
    QList<qv::Ref<QXPDFEditionItem>> m_items;
    QList<qv::Ref<QXPageSpecification>> m_preferredPageSizes;
    qv::RefPtr<QXPageSpecification> m_currentPageSpec;
    qv::Ref<QVPageLayout> m_pageLayout;
    QXEdgeInsets m_pageBleed;
    bool m_mirrorPageBleed { false };
    bool m_shouldUseGlobalMargins { true };
    std::optional<QByteArray> m_pdfData;
    bool m_needsBuild { false };
    qv::RefPtr<QXChangeStylesheetController> m_changeStylesheetController;
};
