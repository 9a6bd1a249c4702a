#pragma once

// The book-side preparation of edition items: the text transformations applied once to an item's private
// copy of its text (the template's styles through the item's style map, flush first paragraphs,
// typographic quotes, em dashes, section separators, the book variables "{{title}}" and "{{author}}"), the
// page geometry an item is laid out on (the edition's page grown by the bleed, every margin and spacing
// grown by the bleed of its side, applied once from unchanged sources), and the table of contents: the
// book's outline from the items' headings, turned into lines "label<tab>page" styled "TOC<depth>" with one
// right tab at the text width, which replace the "{{generated-toc-start}}" … "{{generated-toc-end}}"
// paragraphs of the table's text.

#include "QuorvelApp/model/pdfbook/QXPDFEditionOutline.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/TextStorage.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QVPageLayout;
class QVStyle;
class QVStylesheet;
class QXPDFEdition;
class QXPDFEditionItem;
class QXStyledTextObject;

namespace QXPDFEditionController {

inline const QString TOCStartMarker = QStringLiteral("{{generated-toc-start}}");
inline const QString TOCEndMarker = QStringLiteral("{{generated-toc-end}}");

// Replaces "{{title}}" and "{{author}}" (any case) by the edition's values, in one editing batch. An
// unknown name, an empty value or an unclosed "{{" stays; inserted values are not searched again.
void replaceVariablesInTextStorage(qv::TextStorage& storage, const QString& title, const QString& author);
// Each paragraph that is the text's section separator becomes the replacement (" \n" for the "Blank
// Line" choice), which is then the text's separator.
void replaceSectionSeparators(QXStyledTextObject& text, const QString& replacementSeparator);
// The item's switched-on transformations on its prepared text, in order: typographic quotes, em dashes,
// separators, variables.
void performTextReplacementForItem(QXPDFEditionItem& item, const QXPDFEdition& edition);

// The body style of a text: the style its outline template names for level 0; none without one.
qv::RefPtr<QVStyle> bodyTextStyle(QXStyledTextObject& text);
// The template's master page and style sheet take over the item's prepared text, each style moved to
// the template style its row of the item's style map (remade first) names. Answers the body style
// after the move: the replacement of the body style's row, else the body style as it was. Without a
// template style sheet nothing changes.
qv::RefPtr<QVStyle> useTemplateStylesForItem(QXPDFEditionItem& item, qv::RefPtr<QVStyle> bodyStyle);
// With the item's flush-first switch on: the first body paragraph after each heading or section
// separator loses its first-line indent. With a body style known, paragraphs of other styles (a
// subtitle, an epigraph) are passed over and the next body paragraph is the one made flush; the text's
// first paragraph is left alone unless a heading or separator comes before it.
void makeFlushFirstParagraphsForItem(QXPDFEditionItem& item, const QVStyle* bodyStyle);

// The layout an item's pages are made on: page size grown by the bleed, orientation, margins and header
// and footer spacing of the edition (or of the text's own layout without global margins), each grown by
// the bleed of its side, the mirrored-pages choice of the same source, the first page number and whether
// the first page is a left page. `textLayout` is the prepared text's own layout as it was read, so
// calling this again never adds the bleed twice.
qv::Ref<QVPageLayout> pageLayoutForItem(const QXPDFEdition& edition, const QXPDFEditionItem& item, const QVPageLayout& textLayout);

// The item's hyphenation choice on every layout manager of its laid-out text: a factor of 0 becomes 1 when
// the item hyphenates, 1 becomes 0 when it does not, and the text is laid out again after a change; a
// factor set to another value elsewhere is left as it is.
void applyHyphenationForItem(const QXPDFEditionItem& item, qv::TextStorage& storage);

// Appends an item's headings below the deepest last entries the earlier items left, as their levels
// allow; headings of level 0 or less are passed over.
void appendHeadingsToOutline(OutlineEntry& root, const std::vector<Heading>& headings, quint64 pageOffset);

// The printed number of a book page.
using PageNumberForIndex = std::function<quint64(quint64 pageIndex)>;
// Appends one line per entry below `entry`, depth first; `depth` is 1 for the root's children. Lines of a
// depth whose "TOC<depth>" style the sheet lacks carry only the paragraph style with the right tab.
void addTOCEntries(const OutlineEntry& entry, qv::TextStorage& storage, qint64 depth, const QVStylesheet* stylesheet, double textWidth,
    const PageNumberForIndex& pageNumber);
// Replaces the marker paragraphs and everything between them by the generated text and answers where it
// now is; none (and the text unchanged) when a marker is missing or the end comes before the start.
std::optional<qv::Range> replaceGeneratedTOC(qv::TextStorage& storage, const qv::AttributedString& generated);
// Replaces lines filled in before (`filled`, as answered then) by newly generated ones, so that a table
// whose markers are gone can be numbered again; none when the range is no longer in the text.
std::optional<qv::Range> replaceFilledTOC(qv::TextStorage& storage, qv::Range filled, const qv::AttributedString& generated);

} // namespace QXPDFEditionController
