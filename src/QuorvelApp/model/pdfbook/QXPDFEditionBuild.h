#pragma once

// Building a PDF edition into one book: every item's pages (its kept PDF, else laid out anew by the
// renderer) placed in order with the boxes of their book pages, a blank page before an item that must
// start on an odd or even page, the tables of contents filled in with the final page numbers (one more
// pass when a table changed its length, never a third), the book padded to whole sheets (pairs of mirrored
// pages, or the print service's multiple of six), and the document information of the build date.
//
// Before it starts, items whose project text was saved after the current book's creation date lose their
// PDFs. A kept PDF is placed only where it was laid out for: a page on the same side of the sheet (its
// margins are mirrored) with the same first page number (its headers and footers print it); an item that
// moved is laid out anew. Between items the build asks `shouldContinue`; a "no" ends it as cancelled, logging "Build
// cancelled". A cancelled or failed build leaves the edition's book as it was; item PDFs made on the way
// are kept for the next build. The new book goes to the edition and, when the edition belongs to a project,
// into its folder in place of the old file.

#include "QuorvelApp/model/pdfbook/QXPDFBook.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"

#include "platform/foundation/Error.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class QXPDFEdition;
class QXPDFEditionItem;
class QXPDFEditionItemRenderer;

class QXPDFEditionBuild {
public:
    enum class Outcome { Built,
        Cancelled };
    // The progress: the status line and the share of the pass done (0 to 1); false cancels the build.
    using Progress = std::function<bool(const QString& status, double done)>;

    QXPDFEditionBuild(QXPDFEdition& edition, QXPDFEditionItemRenderer& renderer);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // The whole build.
    qv::Result<Outcome> rebuild();
    // The passes over the items the last build made (1 or 2).
    int passCount() const { return m_passCount; }
    // The printed numbers of the last built book's pages, by index.
    const std::vector<quint64>& pageNumbers() const { return m_pageNumbers; }

    // Items whose project text changed after the current book was built lose their PDFs (and the tables
    // of contents theirs); an item without a modification date is given the present time.
    void updateItemModificationTimes();
    // The creation date of the edition's current book; none when there is none.
    std::optional<QDateTime> currentBuildDate() const;
    // The page multiple the book is padded to: 6 for a "Blurb" template at 5 × 8 or 6 × 9 inches, else 2
    // for mirrored pages, else 1.
    quint64 pageMultiple() const;
    // The item whose pages hold the book page, or null (a blank page).
    QXPDFEditionItem* itemForPage(quint64 pageIndex);

private:
    enum class PassResult { Finished,
        Cancelled,
        TableOfContentsChanged };
    PassResult runPass(QXPDFBook& book, QXPDFEditionController::OutlineEntry& outline);
    // Places the item's pages at the index; false when it has no usable PDF.
    bool placeItemPages(QXPDFBook& book, QXPDFEditionItem& item, quint64 index);
    std::vector<QXPDFEditionItem*> rebuildTablesOfContents(QXPDFBook& book, const QXPDFEditionController::OutlineEntry& outline);
    void invalidateContentAfterItem(const QXPDFEditionItem& item);
    QXPDFBook::PageBoxes boxesForPage(quint64 pageIndex) const;
    void insertBlankPage(QXPDFBook& book, quint64 index);

    QXPDFEdition& m_edition;
    QXPDFEditionItemRenderer& m_renderer;
    Progress m_progress;
    int m_passCount { 0 };
    std::vector<quint64> m_pageNumbers;
};
