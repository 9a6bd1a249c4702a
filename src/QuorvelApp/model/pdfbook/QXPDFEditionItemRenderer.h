#pragma once

// What the build asks of whoever lays an edition item's text out as pages: the item's pages as a PDF
// (on the edition's page size grown by the bleed, numbered from the item's starting page number), the
// headings on them, and a table of contents filled in from the book's outline and rendered anew. The
// text renderer (QXPDFEditionTextRenderer) is the program's.

#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"

#include <QByteArray>

#include <optional>
#include <vector>

class QXPDFEdition;
class QXPDFEditionItem;

class QXPDFEditionItemRenderer {
public:
    virtual ~QXPDFEditionItemRenderer() = default;

    // The item's pages as PDF bytes; none when the item has no text to lay out.
    virtual std::optional<QByteArray> renderItem(QXPDFEdition& edition, QXPDFEditionItem& item) = 0;
    // The headings of the item as last rendered, with their pages inside the item.
    virtual std::vector<QXPDFEditionController::Heading> headingsOfItem(QXPDFEditionItem& item) = 0;
    // Replaces the item's contents markers by lines made from the outline (numbered by `pageNumber`),
    // lays it out again and renders it; a text without both markers keeps its text and is rendered anew.
    virtual std::optional<QByteArray> renderTableOfContents(QXPDFEdition& edition, QXPDFEditionItem& item,
        const QXPDFEditionController::OutlineEntry& outline, const QXPDFEditionController::PageNumberForIndex& pageNumber)
        = 0;
};
