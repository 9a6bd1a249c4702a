/*
 * Searches a project by walking its folders from the root item and gathering hits into nested
 * groups. search sets the shared allowance of hits and starts searchContainer, which hands texts
 * to searchNote and other items to searchResource. Both collect matches in a SearchHits and finish
 * in makeGroup, which takes the kept hits off the allowance, so items must be searched one after
 * another for later ones to see what is left.
 */
#include "QuorvelApp/model/search/ProjectSearch.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/search/SearchHits.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include <QUrlQuery>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString ProjectItemsURI = QStringLiteral("urn:quorvel:projectItems");

QString rangeString(qv::Range range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

} // namespace

std::optional<QList<qv::Ref<QVSearchResult>>> ProjectSearch::search(const QString& searchString)
{
    // A document without a model, or a model without the root item, ends like a search with no
    // matches.
    qv::RefPtr<RDFResource> root = m_document.model() ? m_document.model()->findResource(ProjectItemsURI) : nullptr;
    m_hitsLeft = TotalHitLimit;
    qv::RefPtr<QVSearchResultGroup> group = root ? searchContainer(*root, searchString) : nullptr;
    // Cleared once the walk ends, so that a direct call to searchNote or searchResource gets the
    // full limit per item again.
    m_hitsLeft.reset();
    if (!group)
        return std::nullopt;
    // The root's own group is dropped and only the groups inside it are handed out.
    return group->subgroups();
}

// The walk keeps its own stack: a chain of folders may be as deep as its file is long. A folder's group
// is made once its items are searched, and goes into the group of the folder above.
qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchContainer(const RDFResource& container, const QString& pattern)
{
    struct Frame {
        const RDFResource* container;
        RDFResourceList items;
        qsizetype next;
        QList<qv::Ref<QVSearchResult>> found;
    };
    QList<Frame> stack { { &container, container.items(), 0, {} } };
    for (;;) {
        // This reference holds only until the stack grows or shrinks, which may move the frames.
        // The branch that appends a frame therefore continues at once, and the index has already
        // moved on, so the walk later resumes after the folder.
        Frame& frame = stack.last();
        if (frame.next < frame.items.size()) {
            const RDFResource& item = *frame.items[frame.next++];
            qv::RefPtr<QVSearchResultGroup> group;
            if (item.hasResourceType(QVImageClass))
                continue;
            // A local file that is not a note leaves the group null, and is not walked even when
            // it is a container.
            if (item.URL().isLocalFile()) {
                if (item.resourceType() == QVNoteClass)
                    group = searchNote(item, pattern);
            } else if (item.isContainer()) {
                stack.append({ &item, item.items(), 0, {} });
                continue;
            } else {
                group = searchResource(item, pattern);
            }
            if (group)
                frame.found.append(qv::Ref<QVSearchResult>(*group));
            continue;
        }
        // A folder is finished here, after everything below it. One without finds makes no group,
        // so a branch with no matches vanishes up to the nearest folder that has some.
        const Frame done = stack.takeLast();
        qv::RefPtr<QVSearchResultGroup> group = done.found.isEmpty() ? nullptr : qv::RefPtr<QVSearchResultGroup>(makeGroup(*done.container, done.found));
        if (stack.isEmpty())
            return group;
        if (group)
            stack.last().found.append(qv::Ref<QVSearchResult>(*group));
    }
}

qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchNote(const RDFResource& text, const QString& pattern)
{
    const QUrl url = text.URL();
    QString string;
    // An open text is never read from disk, even when its object or storage cannot be had: the
    // string then stays empty and gives no hits.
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
    SearchHits hits(pattern, hitLimit());
    hits.addMatches(string, QStringLiteral("Text"), [&](qv::Range match) { return urlForResource(text, QStringLiteral("content"), match); });
    return makeGroup(text, hits);
}

qv::RefPtr<QVSearchResultGroup> ProjectSearch::searchResource(const RDFResource& item, const QString& pattern)
{
    // One collector serves all properties, so the limit counts for the item as a whole and not for
    // each property.
    SearchHits hits(pattern, hitLimit());
    for (const QString& property : item.allPropertyURIs()) {
        // The URL does not depend on the match: a property whose hits lead nowhere is not searched.
        if (urlForResource(item, property, { 0, 0 }).isEmpty())
            continue;
        for (const qv::Ref<RDFItem>& value : item.valuesForProperty(property)) {
            // Values that are links to other resources have no text to match.
            if (!value->isLiteral())
                continue;
            // Markup is reduced to its text first, so a search for "div" does not hit the tags.
            const auto* xml = dynamic_cast<const RDFXMLLiteral*>(value.ptr());
            const QString text = xml ? plainTextOfXMLLiteral(xml->xmlString()) : value->stringValue();
            hits.addMatches(text, QString(), [&](qv::Range match) { return urlForResource(item, property, match); });
        }
    }
    return makeGroup(item, hits);
}

// The property plays no part in the address: for one item either every property has a page or none
// has.
QUrl ProjectSearch::urlForResource(const RDFResource& item, const QString&, qv::Range range)
{
    QUrl url = item.URL();
    if (url.isLocalFile()) {
        QUrlQuery query;
        // A match of 3 characters at position 5 gives the range "{5, 3}".
        query.addQueryItem(QStringLiteral("range"), rangeString(range));
        url.setQuery(query);
        return url;
    }
    QUrl page = sheetURLs().value(item.resourceType());
    if (page.isEmpty())
        return QUrl();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), item.stringValue());
    // The page is a copy, so the table's own address stays without a query.
    page.setQuery(query);
    return page;
}

const QHash<QString, QUrl>& ProjectSearch::sheetURLs()
{
    // A table given through setSheetURLs is kept as long as it holds something; an empty one
    // brings these defaults back.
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

qv::RefPtr<QVSearchResultGroup> ProjectSearch::makeGroup(const RDFResource& item, const SearchHits& hits)
{
    // Outside a running search there is no allowance to reduce. The minimum keeps it from falling
    // below zero.
    if (m_hitsLeft)
        *m_hitsLeft -= std::min(*m_hitsLeft, hits.kept());
    // The test is on matches found, not kept: with the allowance used up an item may keep 0 of 12
    // matches, and still needs its group to show the count.
    if (hits.found() == 0)
        return nullptr;
    return makeGroup(item, hits.results());
}

// Folders come here directly, so their groups cost nothing from the allowance; their items have
// already paid.
qv::Ref<QVSearchResultGroup> ProjectSearch::makeGroup(const RDFResource& item, const QList<qv::Ref<QVSearchResult>>& results) const
{
    auto group = qv::make<QVSearchResultGroup>();
    group->setPropertyValue(item.title());
    if (m_iconProvider)
        group->setIcon(m_iconProvider(item));
    group->setSubgroups(results);
    return group;
}

qsizetype ProjectSearch::hitLimit() const
{
    // With 1000 hits left an item may keep 100, with 40 left only 40, and with 0 left it can only
    // count.
    return std::min(PerItemHitLimit, m_hitsLeft.value_or(PerItemHitLimit));
}

qv::Range ProjectSearch::lineRangeForRange(const QString& text, qv::Range range)
{
    return SearchHits::lineRangeForRange(text, range);
}

QString ProjectSearch::plainTextOfXMLLiteral(const QString& xml)
{
    static const QStringList blocks = { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("li"), QStringLiteral("br"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6") };
    // XML allows a single root element, while a literal may hold bare text or several elements
    // side by side; the wrapper makes either readable.
    QXmlStreamReader reader(QStringLiteral("<r>") + xml + QStringLiteral("</r>"));
    QString text;
    // Malformed markup also ends the loop, and the text read up to the error is returned.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            // "<p>One</p><p>Two</p>" becomes two lines, so no match runs across the paragraphs.
            // Nested blocks that close together add one line end, not two, and an empty "<br/>"
            // also reports an end element and breaks the line.
            if (blocks.contains(reader.name().toString()) && !text.endsWith(u'\n'))
                text += u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}
