#pragma once

// The project's answer to a search: every occurrence of the search string, ignoring case, in the texts
// of its text files and in the literal values of its other items, grouped as the project nests them.
// A hit shows its line (with the line's end; a long line only around the match) and the match's range
// inside that shown text, and leads to the item: a text's file URL with the query item "range" =
// "{location, length}" of the match in the whole text, or an item's sheet page
// ("chrome:/global/content/<Kind>.html") with the query item "id" = the item's URI. Items of a kind without a sheet page give no hits. Images, other files (books,
// headings of texts) and the titles of folders and texts are not searched.
//
// A search keeps a bounded number of hits, so that one common letter in a long project answers at once
// and holds little: at most `PerItemHitLimit` per item and `TotalHitLimit` in all, each with only the
// part of its line a row can show (SearchHits). The matches past them are counted: an item's group then
// ends in a row saying how many more it holds, and the items after the total is reached still show their
// groups with that row alone.
//
// A text nobody has open is read for the search alone and let go (nothing of it is kept and the project
// is not touched); texts open in editors are searched as they stand, unsaved edits included.
//
// Main thread only.

#include "QVAppKit/views/search/QVSearch.h"
#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "platform/foundation/Range.h"

#include <QHash>
#include <QIcon>
#include <QUrl>

#include <functional>
#include <optional>

class QuorvelDocument;
class RDFResource;
class SearchHits;

class ProjectSearch final : public QuorvelDocumentComponent, public QVSearchResultProvider {
public:
    using IconProvider = std::function<QIcon(const RDFResource& resource)>;

    static constexpr qsizetype PerItemHitLimit = 100;
    static constexpr qsizetype TotalHitLimit = 1000;

    explicit ProjectSearch(QuorvelDocument& document)
        : m_document(document) { }

    // The groups of the root's items that hold matches; none when nothing matches (or the string is empty).
    std::optional<QList<qv::Ref<QVSearchResult>>> search(const QString& searchString) override;
    qv::RefPtr<QVSearchResultGroup> searchContainer(const RDFResource& container, const QString& pattern);
    qv::RefPtr<QVSearchResultGroup> searchNote(const RDFResource& text, const QString& pattern);
    qv::RefPtr<QVSearchResultGroup> searchResource(const RDFResource& item, const QString& pattern);
    // Where a hit in the item leads; empty for an item whose kind has no sheet page.
    QUrl urlForResource(const RDFResource& item, const QString& property, qv::Range range);

    // Sheet pages by item type, made on first use.
    const QHash<QString, QUrl>& sheetURLs();
    void setSheetURLs(const QHash<QString, QUrl>& urls) { m_sheetURLs = urls; }
    // The icons of groups (the editor layer's icons of items); none by default.
    void setIconProvider(IconProvider provider) { m_iconProvider = std::move(provider); }

    // The whole line around a range, with its terminator (LF, CR, CRLF, U+2028, U+2029, U+0085).
    static qv::Range lineRangeForRange(const QString& text, qv::Range range);
    // The text of an XML literal's markup, block elements ending lines.
    static QString plainTextOfXMLLiteral(const QString& xml);

private:
    QuorvelDocument& m_document;
    QHash<QString, QUrl> m_sheetURLs;
    IconProvider m_iconProvider;
    // The hits the running search may still keep; none outside `search`, where each item has its own limit.
    std::optional<qsizetype> m_hitsLeft;

    // The hits the next item may keep.
    qsizetype hitLimit() const;
    // The item's group of hits, none without matches; the kept hits leave the search's allowance.
    qv::RefPtr<QVSearchResultGroup> makeGroup(const RDFResource& item, const SearchHits& hits);
    qv::Ref<QVSearchResultGroup> makeGroup(const RDFResource& item, const QList<qv::Ref<QVSearchResult>>& results) const;
};
