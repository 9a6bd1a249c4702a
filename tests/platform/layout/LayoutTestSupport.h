#pragma once

// Shared pieces of the layout tests: one fixed monospaced font, a container that records what it is told,
// a delegate that records completions, and the laid-out fragments of a text as plain values.

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::test {

// Liberation Mono at 12 points: every character 7.2 points wide.
inline Ref<Font> fixedFont()
{
    static const Ref<Font> font = [] {
        RefPtr<Font> found = Font::fontWithName(QStringLiteral("Liberation Mono"), 12);
        if (!found)
            throw std::runtime_error("Liberation Mono is not installed (scripts/setup)");
        return Ref<Font>(*found);
    }();
    return font;
}
inline constexpr double CharWidth = 7.2;

inline Ref<TextStorage> fixedStorage(const QString& text, ValueDictionary extra = {})
{
    extra.insert(FontAttributeName, fixedFont());
    return TextStorage::create(text, extra);
}

// The height of one line of the fixed font, as the layout manager lays it out.
inline double lineHeight()
{
    auto storage = fixedStorage(QStringLiteral("x"));
    auto layoutManager = LayoutManager::create();
    storage->addLayoutManager(layoutManager);
    layoutManager->addTextContainer(TextContainer::create());
    return layoutManager->lineFragmentRectForGlyphAtIndex(0).height();
}

// A container without padding that remembers every line placed in it.
class RecordingContainer : public TextContainer {
public:
    explicit RecordingContainer(QSizeF size)
        : TextContainer(size) { setLineFragmentPadding(0); }
    void setLineFragmentRect(const QRectF& rect, Range glyphRange) override { placed.push_back({ rect, glyphRange }); }
    struct Placed {
        QRectF rect;
        Range glyphRange;
    };
    std::vector<Placed> placed;
};

struct Completion {
    TextContainer* container;
    bool atEnd;
    bool operator==(const Completion&) const = default;
};

class RecordingDelegate : public LayoutManagerDelegate {
public:
    void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& layoutManager, TextContainer* container, bool atEnd) override
    {
        completions.push_back({ container, atEnd });
        if (onComplete)
            onComplete(layoutManager, container, atEnd);
    }
    std::vector<Completion> completions;
    std::function<void(LayoutManager&, TextContainer*, bool)> onComplete;
};

struct Fragment {
    qint64 container;
    QRectF rect;
    Range glyphRange;
    bool operator==(const Fragment&) const = default;
};

inline std::vector<Fragment> fragments(LayoutManager& layoutManager)
{
    std::vector<Fragment> all;
    layoutManager.enumerateLineFragmentsForGlyphRange({ 0, layoutManager.numberOfGlyphs() },
        [&](const QRectF& rect, const QRectF&, TextContainer& container, Range glyphRange, bool&) {
            all.push_back({ layoutManager.indexOfTextContainer(container), rect, glyphRange });
        });
    return all;
}

inline void PrintTo(const Fragment& fragment, std::ostream* out)
{
    *out << "{container " << fragment.container << ", y " << fragment.rect.y() << " h " << fragment.rect.height() << " w "
         << fragment.rect.width() << ", glyphs " << fragment.glyphRange.location << "+" << fragment.glyphRange.length << "}";
}

} // namespace qv::test
