#pragma once

// The program's item renderer: an item's text prepared once (a private copy of the project text, or the
// template text of a generated item, with the item's text transformations), laid out by a text page
// controller on the book's page geometry (the edition's page grown by the bleed, from the item's starting
// page number and side) and printed page by page into a PDF. The controllers stay with their items
// between builds, so a table of contents can be filled in and laid out again, and headings found again.

#include "QuorvelApp/model/pdfbook/QXPDFEditionItemRenderer.h"

#include "platform/foundation/Object.h"

#include <QHash>

#include <memory>

class QVPageLayout;
class QVStyledPageController;

class QXPDFEditionTextRenderer final : public QXPDFEditionItemRenderer {
public:
    QXPDFEditionTextRenderer();
    ~QXPDFEditionTextRenderer() override;

    std::optional<QByteArray> renderItem(QXPDFEdition& edition, QXPDFEditionItem& item) override;
    std::vector<QXPDFEditionController::Heading> headingsOfItem(QXPDFEditionItem& item) override;
    std::optional<QByteArray> renderTableOfContents(QXPDFEdition& edition, QXPDFEditionItem& item,
        const QXPDFEditionController::OutlineEntry& outline, const QXPDFEditionController::PageNumberForIndex& pageNumber) override;

    // The item's prepared text: made once from its project text (or its template, for a generated item)
    // with the item's transformations applied; false when there is no text.
    static bool updateTextObjectsForItem(QXPDFEdition& edition, QXPDFEditionItem& item);
    // The item's page controller, set up for the book and laid out; null when the item has no text.
    QVStyledPageController* controllerForItem(QXPDFEdition& edition, QXPDFEditionItem& item);

private:
    struct LaidOut;
    std::optional<QByteArray> render(QVStyledPageController& controller);
    QHash<const QXPDFEditionItem*, std::shared_ptr<LaidOut>> m_items;
};
