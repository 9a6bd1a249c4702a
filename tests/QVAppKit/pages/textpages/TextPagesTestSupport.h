#pragma once

// Styled texts for the text-page tests: paragraphs in Liberation Mono 12 (7.2 points a character), each
// with its own paragraph style, and a page controller in page mode that lays out at once.

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"
#include "QVAppKit/editors/pages/textpages/QVPagination.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "support/RenderFolder.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVTextContainer.h"
#include "QVWP/styles/QVStyle.h"

#include "platform/text/Font.h"
#include "platform/text/TextStorage.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace textpages {

// Where a rendered picture goes: the render folder (testsupport::renderFolder).
inline QString renderPath(const QString& name)
{
    const QString folder = testsupport::renderFolder();
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

inline qv::Ref<QVStyle> style(const std::function<void(QVStyle&)>& configure = {})
{
    auto made = QVStyle::defaultParagraphStyle();
    made->setFont(qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12));
    if (configure)
        configure(*made);
    return made;
}

// Builds a text paragraph by paragraph.
struct StyledText {
    qv::Ref<qv::TextStorage> storage = qv::TextStorage::create();
    // Appends one paragraph (a line feed is added after it) and returns its range.
    qv::Range add(const QString& text, const qv::Ref<QVStyle>& paragraphStyle)
    {
        const qint64 start = storage->length();
        auto piece = qv::TextStorage::create(text + QLatin1Char('\n'), paragraphStyle->attributes());
        storage->replaceCharactersInRange({ start, 0 }, *piece);
        return { start, text.size() + 1 };
    }
};

// A controller that counts how often it is told the page count.
class CountingPageController : public QVPageController {
public:
    CountingPageController()
    {
        pagination().setPageCountHandler([this](quint64 count) {
            ++pageCountUpdates;
            lastPageCount = count;
        });
    }
    int pageCountUpdates { 0 };
    quint64 lastPageCount { 0 };
};

// A controller in one-up page mode over `storage`, laid out.
inline std::unique_ptr<CountingPageController> pagedController(const qv::Ref<qv::TextStorage>& storage, quint64 mode = 1)
{
    auto controller = std::make_unique<CountingPageController>();
    controller->setForceImmediatePageLayout(true);
    controller->replaceTextStorage(storage);
    auto* scrollView = new QXScalingScrollView;
    scrollView->resize(800, 900);
    controller->setScrollView(scrollView);
    controller->setViewMode(mode);
    return controller;
}

inline qint64 pageOfCharacter(QVPageController& controller, qint64 index)
{
    qv::TextContainer* container = controller.layoutManager().textContainerForGlyphAtIndex(index);
    return container ? controller.layoutManager().indexOfTextContainer(*container) : -1;
}

// Lines of the fixed font that fit one page body of the default master page.
inline int linesPerPage()
{
    StyledText probe;
    probe.add(QStringLiteral("x"), style());
    auto controller = pagedController(probe.storage);
    const double line = controller->layoutManager().lineFragmentRectForGlyphAtIndex(0).height();
    return int(controller->pageAtIndex(0)->bodyTextContainer().containerSize().height() / line);
}

} // namespace textpages
