// Printing the text: the pages as shown (page modes) or the text flowed into pages of the paper inside
// its margins (scrolling mode), in the text's own colours; "print to PDF" replaces its file only once
// the new one is whole.

#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

namespace {

// Flows the text into containers of one size, as a temporary second layout of the same storage.
class PrintFlow : public qv::LayoutManagerDelegate {
public:
    explicit PrintFlow(QSizeF body)
        : m_body(body) { }
    void layoutManagerDidCompleteLayoutForTextContainer(qv::LayoutManager& layoutManager, qv::TextContainer* container, bool) override
    {
        if (!container)
            layoutManager.addTextContainer(makeContainer());
    }
    qv::Ref<qv::TextContainer> makeContainer() const
    {
        auto container = qv::TextContainer::create(m_body);
        container->setLineFragmentPadding(0);
        return container;
    }

private:
    QSizeF m_body;
};

} // namespace

// Takes the display colours off the text while it prints and puts them back afterwards.
class TextInOwnColours {
public:
    explicit TextInOwnColours(QVLayoutManager& body)
        : m_body(body)
        , m_bodyColours(body.alternateTextAttributes())
        , m_headerColours(QVPage::sharedLayoutManager().alternateTextAttributes())
    {
        if (m_bodyColours)
            m_body.removeAlternateTextAttributes();
        if (m_headerColours)
            QVPage::sharedLayoutManager().removeAlternateTextAttributes();
    }
    ~TextInOwnColours()
    {
        if (m_bodyColours)
            m_body.applyAlternateTextAttributes(m_bodyColours);
        if (m_headerColours)
            QVPage::sharedLayoutManager().applyAlternateTextAttributes(m_headerColours);
    }
    TextInOwnColours(const TextInOwnColours&) = delete;
    TextInOwnColours& operator=(const TextInOwnColours&) = delete;

private:
    QVLayoutManager& m_body;
    const std::optional<qv::ValueDictionary> m_bodyColours;
    const std::optional<qv::ValueDictionary> m_headerColours;
};

bool QVPageController::printToPrinter(QPrinter& printer, ShapingOfPrintedPages shaping)
{
    const qv::PrintInfo info = printInfo();
    QVPageView* pages = pageView();
    const QSizeF paper = pages ? pages->pageSize() : info.paperSize;
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageOrientation(paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    // Printed text keeps its own colours, not those the page view shows it in (full screen, a dark theme).
    const TextInOwnColours ownColours(*m_layoutManager);
    if (pages) {
        // The pages with their own margins, headers and footers, on white paper without guides.
        m_layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
        for (qint64 i = 0; i < pages->numberOfPages(); ++i) {
            if (i > 0)
                printer.newPage();
            QVPage& page = *pages->pageAtIndex(i);
            page.drawPageForPrinting(painter);
            // What ends before this page was printed with the pages before it.
            if (shaping == ShapingOfPrintedPages::Released) {
                const qv::Range printed = m_layoutManager->glyphRangeForTextContainer(page.bodyTextContainer(), true);
                if (printed.location != qv::NotFound)
                    m_layoutManager->releaseLineLayoutsBeforeGlyph(printed.location);
            }
        }
        painter.end();
        return true;
    }
    // The scrolling text flowed into the paper inside its margins.
    const QSizeF body(paper.width() - (info.leftMargin + info.rightMargin), paper.height() - (info.topMargin + info.bottomMargin));
    PrintFlow flow(body);
    auto layoutManager = qv::LayoutManager::create();
    layoutManager->setDelegate(&flow);
    layoutManager->setGlyphGenerator(qv::RefPtr<qv::GlyphGenerator>(m_layoutManager->glyphGenerator())); // printed as shown
    layoutManager->setHyphenationFactor(m_layoutManager->hyphenationFactor());
    m_textStorage->addLayoutManager(layoutManager);
    layoutManager->addTextContainer(flow.makeContainer());
    layoutManager->ensureLayoutForCharacterRange({ 0, m_textStorage->length() });
    const auto containers = layoutManager->textContainers();
    for (qsizetype i = 0; i < containers.size(); ++i) {
        if (i > 0)
            printer.newPage();
        const qv::Range glyphs = layoutManager->glyphRangeForTextContainer(*containers[i], true);
        if (glyphs.location == qv::NotFound || glyphs.length == 0)
            continue;
        const QPointF origin(info.leftMargin, info.topMargin);
        layoutManager->drawBackgroundForGlyphRange(glyphs, origin, painter);
        layoutManager->drawGlyphsForGlyphRange(glyphs, origin, painter);
    }
    painter.end();
    m_textStorage->removeLayoutManager(*layoutManager);
    return true;
}

bool QVPageController::printToPDF(const QString& path, qv::Error* error)
{
    const QFileInfo target(path);
    // Written beside the target and renamed over it once whole: the old file stays until the new one
    // takes its place, and a failed print leaves it alone.
    bool done = false;
    qv::Result<qv::FileReplacement::Temporary> temporary = qv::FileReplacement::Temporary::create(target.absoluteFilePath());
    if (temporary && !target.isDir()) {
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(temporary->path());
            printer.setCreator(QStringLiteral("Quorvel"));
            done = printToPrinter(printer);
        }
        done = done && QFileInfo(temporary->path()).size() > 0 && temporary->commit();
    }
    if (!done && error)
        *error = qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileWriteUnknown, QStringLiteral("The text could not be printed to \"%1\".").arg(target.fileName()));
    return done;
}
