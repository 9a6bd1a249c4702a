#pragma once

// A chain of small page containers that grows and shrinks as pagination does, over a text of chapters
// that each begin a new page; and the same text laid out afresh, to compare an updated layout with.

#include "LayoutTestSupport.h"

#include <utility>
#include <vector>

namespace qv::test {

// A page body: its answers depend on its size alone, so laid-out pages may be taken back.
class PageContainer : public RecordingContainer {
public:
    using RecordingContainer::RecordingContainer;
    bool isSimpleRectangularTextContainer() const override { return false; }
    bool allowsTakingBackPages() const override { return true; }
};

// Paragraphs that begin with "#" start a new page unless they begin one already.
class ChapterTypesetter : public Typesetter {
public:
    double spacingBeforeParagraph(LayoutManager& layoutManager, TextContainer& container, Range paragraph, const QRectF& proposed,
        double spacing) override
    {
        const bool chapter = layoutManager.textStorage()->string().at(paragraph.location) == QLatin1Char('#');
        return chapter && proposed.y() > 0 ? container.containerSize().height() : spacing;
    }
};

constexpr double LinesPerPage = 6;
constexpr double PageWidth = 100; // 13 characters of the fixed font

// Adds a page whenever text is left over and drops the pages after the end, as pagination does.
struct Pages : LayoutManagerDelegate {
    Ref<TextStorage> storage;
    Ref<LayoutManager> layoutManager = LayoutManager::create();
    std::vector<Ref<PageContainer>> pages;

    explicit Pages(const QString& text)
        : storage(fixedStorage(text))
    {
        layoutManager->setTypesetter(make<ChapterTypesetter>());
        layoutManager->setDelegate(this);
        storage->addLayoutManager(layoutManager);
        addPage();
    }
    void addPage()
    {
        pages.push_back(make<PageContainer>(QSizeF(PageWidth, lineHeight() * LinesPerPage + 0.5)));
        layoutManager->addTextContainer(pages.back());
    }
    void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& manager, TextContainer* container, bool atEnd) override
    {
        if (!container) {
            addPage();
        } else if (atEnd) {
            while (manager.textContainers().size() > manager.indexOfTextContainer(*container) + 1) {
                manager.removeTextContainerAtIndex(manager.textContainers().size() - 1);
                pages.pop_back();
            }
        }
    }
    void layOutAll() { layoutManager->ensureLayoutForCharacterRange({ 0, storage->length() }); }
    size_t linesPlaced() const
    {
        size_t count = 0;
        for (const auto& page : pages)
            count += page->placed.size();
        return count;
    }
    void forgetPlacedLines()
    {
        for (const auto& page : pages)
            page->placed.clear();
    }
};

inline std::vector<Fragment> freshLayout(const TextStorage& storage)
{
    Pages fresh(storage.string());
    fresh.layOutAll();
    return fragments(*fresh.layoutManager);
}

// Chapters of numbered paragraphs of two to four lines.
inline QString chapters(int chapterCount, int paragraphsPerChapter)
{
    QStringList paragraphs;
    for (int c = 0; c < chapterCount; ++c) {
        paragraphs << QStringLiteral("#Chapter %1").arg(c);
        for (int p = 0; p < paragraphsPerChapter; ++p)
            paragraphs << QStringLiteral("words of para %1 %2 ").arg(c).arg(p).repeated(1 + (p % 3));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// Where each laid-out line's first and last glyphs stand, as the caret and drawing place them.
inline std::vector<QPointF> glyphLocations(LayoutManager& layoutManager)
{
    std::vector<QPointF> locations;
    for (const Fragment& fragment : fragments(layoutManager)) {
        locations.push_back(layoutManager.locationForGlyphAtIndex(fragment.glyphRange.location));
        locations.push_back(layoutManager.locationForGlyphAtIndex(fragment.glyphRange.end() - 1));
    }
    return locations;
}

// The fragments and glyph locations of the same text, attributes and all, laid out afresh.
inline std::pair<std::vector<Fragment>, std::vector<QPointF>> freshStyledLayout(const TextStorage& storage)
{
    Pages fresh(QString {});
    fresh.storage->setAttributedString(storage);
    fresh.layOutAll();
    return { fragments(*fresh.layoutManager), glyphLocations(*fresh.layoutManager) };
}

} // namespace qv::test
