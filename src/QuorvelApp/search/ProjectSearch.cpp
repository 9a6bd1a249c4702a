/*
 * Searches the project's tree of resources for a string, ignoring case, and answers nested groups
 * that follow the project's containers. searchContainer sends each item on by kind: containers
 * recurse, notes have their text searched, and other items have their literal property values
 * searched. Each hit carries its whole line for display, its range inside that line and a URL that
 * leads to it. Branches without a hit come back as null and are left out.
 */
#include "QuorvelApp/search/ProjectSearch.h"

#include "QuorvelApp/document/QuorvelDocument.h"
#include "QuorvelApp/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include <QUrlQuery>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");

// Besides \n and \r, the Unicode line separator, paragraph separator and next-line character end a
// line.
bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085);
}

// Location 12 and length 4 give "{12, 4}", the form used in a file URL's range query.
QString rangeString(qv::Range range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

// The root's own group is only a carrier: callers get its subgroups. No model, no project items
// resource and no hit all give nullopt, not an empty list.
std::optional<QList<qv::Ref<QVSearchResult>>> ProjectSearch::search(const QString& searchString)
{
    qv::RefPtr<RDFResource> root = m_document.model() ? m_document.model()->findResource(ProjectItemsURI) : nullptr;
    qv::RefPtr<QVSearchResultGroup> group = root ? searchContainer(*root, searchString) : nullptr;
    if (!group)
        return std::nullopt;
    return group->subgroups();
}

qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchContainer(const RDFResource& container, const QString& pattern)
{
    QList<qv::Ref<QVSearchResult>> found;
    for (const qv::Ref<RDFResource>& item : container.items()) {
        qv::RefPtr<QVSearchResultGroup> group;
        if (item->hasResourceType(QVImageClass))
            continue;
        // The file test comes before the container test, so a local file that is not a note adds
        // nothing, even if it is a container.
        if (item->URL().isLocalFile()) {
            if (item->resourceType() == QVNoteClass)
                group = searchNote(item, pattern);
        } else if (item->isContainer()) {
            group = searchContainer(item, pattern);
        } else {
            group = searchResource(item, pattern);
        }
        if (group)
            found.append(qv::Ref<QVSearchResult>(*group));
    }
    // Null instead of an empty group lets the calling level drop this branch too.
    if (found.isEmpty())
        return nullptr;
    return makeGroup(container, found);
}

qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchNote(const RDFResource& text, const QString& pattern)
{
    const QUrl url = text.URL();
    QString string;
    // An open note is searched in its text storage, so the search sees the text as it stands in
    // memory. If the text can't be had either way, the string stays empty and matches finds
    // nothing in it.
    if (m_document.textObjects().openURLs().contains(ProjectTextObjects::openURLKey(url))) {
        qv::RefPtr<QXStyledTextObject> open = m_document.textObjects().styledTextObjectForURL(url);
        if (open && open->textStorage())
            string = open->textStorage()->string();
    } else if (m_document.containsURL(url)) {
        // Read for the search alone: the project is not touched and nothing stays in memory. A text that
        // cannot be read has nothing to find; opening it tells the user why.
        if (qv::Result<ProjectTextObjects::ReadText> read = m_document.textObjects().readURL(url))
            string = read->textStorage->string();
    }
    QList<qv::Ref<QVSearchResult>> results;
    for (qv::Range match : matches(string, pattern)) {
        // The result holds two ranges with different origins. In "one\ntwo three" the match for
        // "three" is {8, 5} in the text, which goes into the URL; its line starts at 4, so the
        // range within the shown line is {4, 5}.
        const qv::Range line = lineRangeForRange(string, match);
        auto result = qv::make<QVSearchResult>();
        result->setPropertyName(QStringLiteral("Text"));
        result->setPropertyValue(string.mid(line.location, line.length));
        result->setUrl(urlForResource(text, QStringLiteral("content"), match));
        result->setRange({ match.location - line.location, match.length });
        results.append(result);
    }
    if (results.isEmpty())
        return nullptr;
    return makeGroup(text, results);
}

qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchResource(const RDFResource& item, const QString& pattern)
{
    QList<qv::Ref<QVSearchResult>> results;
    for (const QString& property : item.allPropertyURIs()) {
        for (const qv::Ref<RDFItem>& value : item.valuesForProperty(property)) {
            if (!value->isLiteral())
                continue;
            // XML literals are searched as plain text, so markup never matches; the ranges then
            // count characters of that plain text.
            const auto* xml = dynamic_cast<const RDFXMLLiteral*>(value.ptr());
            const QString text = xml ? plainTextOfXMLLiteral(xml->xmlString()) : value->stringValue();
            for (qv::Range match : matches(text, pattern)) {
                const QUrl url = urlForResource(item, property, match);
                // An item whose type has no sheet page has nowhere to lead to, so its hits are
                // dropped.
                if (url.isEmpty())
                    continue;
                const qv::Range line = lineRangeForRange(text, match);
                auto result = qv::make<QVSearchResult>();
                result->setPropertyValue(text.mid(line.location, line.length));
                result->setUrl(url);
                result->setRange({ match.location - line.location, match.length });
                results.append(result);
            }
        }
    }
    if (results.isEmpty())
        return nullptr;
    return makeGroup(item, results);
}

// Local files get their own URL with the match's range as the query. Other items get the page for
// their type with the item's id; there the range is not part of the URL. The property is not used
// in either case.
QUrl ProjectSearch::urlForResource(const RDFResource& item, const QString&, qv::Range range)
{
    QUrl url = item.URL();
    if (url.isLocalFile()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("range"), rangeString(range));
        // Replaces whatever query the URL already had.
        url.setQuery(query);
        return url;
    }
    QUrl page = sheetURLs().value(item.resourceType());
    if (page.isEmpty())
        return QUrl();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), item.stringValue());
    page.setQuery(query);
    return page;
}

const QHash<QString, QUrl>& ProjectSearch::sheetURLs()
{
    // Filled on first use. Looking up a type that is not listed yields an empty URL, which
    // urlForResource passes on as "no page".
    if (m_sheetURLs.isEmpty()) {
        m_sheetURLs = {
            { QVSectionSheetClass, QUrl(QStringLiteral("chrome:/global/content/Section.html")) },
            { QVSceneSheetClass, QUrl(QStringLiteral("chrome:/global/content/Scene.html")) },
            { QVPlotPointClass, QUrl(QStringLiteral("chrome:/global/content/PlotPoint.html")) },
            { QVCharacterClass, QUrl(QStringLiteral("chrome:/global/content/Character.html")) },
            { QVSettingClass, QUrl(QStringLiteral("chrome:/global/content/Setting.html")) },
        };
    }
    return m_sheetURLs;
}

qv::Ref<QVSearchResultGroup> ProjectSearch::makeGroup(const RDFResource& item, const QList<qv::Ref<QVSearchResult>>& results) const
{
    auto group = qv::make<QVSearchResultGroup>();
    group->setPropertyValue(item.title());
    if (m_iconProvider)
        group->setIcon(m_iconProvider(item));
    group->setSubgroups(results);
    return group;
}

// Matches don't overlap: "aa" in "aaaa" gives {0, 2} and {2, 2}. An empty pattern has to be turned
// away first, because the search position moves on by the pattern's length and would stand still.
QList<qv::Range> ProjectSearch::matches(const QString& text, const QString& pattern)
{
    QList<qv::Range> found;
    if (pattern.isEmpty())
        return found;
    qsizetype from = 0;
    while (from <= text.size()) {
        const qsizetype at = text.indexOf(pattern, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        found.append({ at, pattern.size() });
        from = at + pattern.size();
    }
    return found;
}

// Widens a range to the full lines it touches, line ending included. In "ab\r\ncd" the range {1,
// 1} becomes {0, 4}: the start goes back to 0, the end stops at \r, and \r\n counts as one ending
// of two characters. Both ends are clamped, so a range beyond the text can't index outside it.
qv::Range ProjectSearch::lineRangeForRange(const QString& text, qv::Range range)
{
    qsizetype start = std::clamp<qsizetype>(range.location, 0, text.size());
    while (start > 0 && !isLineEnd(text[start - 1]))
        --start;
    qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    // A range that already takes in its line ending stops there; going on would pull in the next
    // line. In "ab\ncd", {1, 2} gives {0, 3}.
    if (range.length > 0 && end > start && isLineEnd(text[end - 1]))
        return { start, end - start };
    while (end < text.size() && !isLineEnd(text[end]))
        ++end;
    if (end < text.size()) {
        const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        end += crlf ? 2 : 1;
    }
    return { start, end - start };
}

// Keeps the characters and ends each block with a newline, unless the text already ends with one:
// "<p>a</p><p>b</p>" becomes "a\nb\n", and a paragraph inside a list item adds one newline, not
// two. Malformed XML ends the loop, and the text read so far is returned.
QString ProjectSearch::plainTextOfXMLLiteral(const QString& xml)
{
    static const QStringList blocks = { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("li"), QStringLiteral("br"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6") };
    // The added root element lets a fragment with several top-level elements, or with bare text,
    // parse as one document.
    QXmlStreamReader reader(QStringLiteral("<r>") + xml + QStringLiteral("</r>"));
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (blocks.contains(reader.name().toString()) && !text.endsWith(u'\n'))
                text += u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}
