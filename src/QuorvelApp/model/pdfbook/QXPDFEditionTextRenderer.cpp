// Laying edition items out as book pages and printing them into PDFs.

#include "QuorvelApp/model/pdfbook/QXPDFEditionTextRenderer.h"

#include "QuorvelApp/model/pdfbook/QXPDFEdition.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVRDF/RDFResource.h"
#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/tools/Titlecase.h"

#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QDebug>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// One item's pages printed into a PDF are read back with this bound.
constexpr qint64 MaximumItemPDFSize = qint64(1) << 30;

// A master page of the item's own: the text's may be shared with the project's open text, whose pages
// must not take the book's geometry.
qv::Ref<QVMasterPage> masterPageCopy(const QVMasterPage& source)
{
    qv::Ref<QVMasterPage> copy = qv::make<QVMasterPage>(source.pageLayout() ? qv::RefPtr<QVPageLayout>(source.pageLayout()->copy().ptr()) : nullptr);
    copy->setDifferentFirstHeader(source.differentFirstHeader());
    copy->setDifferentHeaders(source.differentHeaders());
    copy->setDifferentFirstFooter(source.differentFirstFooter());
    copy->setDifferentFooters(source.differentFooters());
    copy->setHeader(source.header());
    copy->setFooter(source.footer());
    copy->setFirstHeader(source.firstHeader());
    copy->setFirstFooter(source.firstFooter());
    copy->setLeftHeader(source.leftHeader());
    copy->setLeftFooter(source.leftFooter());
    copy->setHasHeaders(source.hasHeaders());
    copy->setHasFooters(source.hasFooters());
    copy->setCanMirrorPages(source.canMirrorPages());
    copy->setNextStyleName(source.nextStyleName());
    return copy;
}

} // namespace

// What stays with an item between builds: its text as it was laid out, its controller, and the page
// layout the text came with (the bleed is added to a copy of it, never to it).
struct QXPDFEditionTextRenderer::LaidOut {
    qv::WeakPtr<QXStyledTextObject> text;
    std::unique_ptr<QVStyledPageController> controller;
    qv::RefPtr<QVPageLayout> textLayout;
    // Where a table of contents' lines are once filled in: its markers are gone, and a later pass that
    // numbers it again replaces these lines.
    std::optional<qv::Range> filledTable;
};

QXPDFEditionTextRenderer::QXPDFEditionTextRenderer() = default;
QXPDFEditionTextRenderer::~QXPDFEditionTextRenderer() = default;

bool QXPDFEditionTextRenderer::updateTextObjectsForItem(QXPDFEdition& edition, QXPDFEditionItem& item)
{
    QXDigitalEditionHost* host = edition.host();
    if (!item.templateTextObject() && host) {
        if (!item.templatePath())
            item.setTemplatePath(edition.templatePathForRole(item.role().value_or(QString())));
        if (item.templatePath()) {
            if (const QUrl url = edition.fileURLInFolder(*item.templatePath()); !url.isEmpty())
                item.setTemplateTextObject(host->makeStyledTextObjectForURL(url));
            else
                qWarning().noquote() << QStringLiteral("The book's template “%1” lies outside the book's folder and is not read.").arg(*item.templatePath());
        }
    }
    if (item.styledTextObject())
        return true;
    qv::RefPtr<QXStyledTextObject> text;
    if (item.isGeneratedFile())
        text = item.templateTextObject();
    else if (item.resource() && host)
        text = host->makeStyledTextObjectForURL(item.resource()->URL());
    if (!text || !text->textStorage())
        return false;
    // A private copy: nothing done to it reaches the project's outline.
    text->setModel(nullptr);
    text->setOutlineController(nullptr);
    item.setStyledTextObject(text);
    // A generated item's text is its template: it has no body style and nothing to map.
    qv::RefPtr<QVStyle> bodyStyle;
    if (!item.isGeneratedFile()) {
        bodyStyle = QXPDFEditionController::bodyTextStyle(*text);
        if (item.shouldReplaceStyles())
            bodyStyle = QXPDFEditionController::useTemplateStylesForItem(item, bodyStyle);
    }
    QXPDFEditionController::makeFlushFirstParagraphsForItem(item, bodyStyle.get());
    QXPDFEditionController::performTextReplacementForItem(item, edition);
    return true;
}

QVStyledPageController* QXPDFEditionTextRenderer::controllerForItem(QXPDFEdition& edition, QXPDFEditionItem& item)
{
    if (!updateTextObjectsForItem(edition, item))
        return nullptr;
    QXStyledTextObject& text = *item.styledTextObject();
    std::shared_ptr<LaidOut>& laidOut = m_items[&item];
    if (!laidOut || laidOut->text.get() != &text) {
        laidOut = std::make_shared<LaidOut>();
        laidOut->text = &text;
        laidOut->controller = std::make_unique<QVStyledPageController>();
        QVStyledPageController& controller = *laidOut->controller;
        controller.setForceImmediatePageLayout(true);
        controller.setDocumentAttributes(text.documentAttributes());
        controller.replaceTextStorage(qv::RefPtr<qv::TextStorage>(text.textStorage().get()));
        qv::Ref<QVMasterPage> master = text.masterPage() ? masterPageCopy(*text.masterPage()) : QVMasterPage::masterPageWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
        laidOut->textLayout = master->pageLayout() ? master->pageLayout()->copy() : QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
        controller.setMasterPage(master);
    }
    QVStyledPageController& controller = *laidOut->controller;
    QXPDFEditionController::applyHyphenationForItem(item, controller.textStorage());
    controller.masterPage().setPageLayout(QXPDFEditionController::pageLayoutForItem(edition, item, *laidOut->textLayout));
    if (!controller.scrollView())
        controller.setScrollView(new QXScalingScrollView);
    if (controller.viewMode() == 0)
        controller.setViewMode(1);
    else
        controller.doPageLayout();
    return &controller;
}

std::optional<QByteArray> QXPDFEditionTextRenderer::render(QVStyledPageController& controller)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return std::nullopt;
    const QString path = folder.filePath(QStringLiteral("item.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // The book keeps the pages, not their shaping: a long item would hold it for every page at once.
        if (!controller.printToPrinter(printer, QVPageController::ShapingOfPrintedPages::Released))
            return std::nullopt;
    }
    qv::Result<QByteArray> data = qv::RegularFile::read(path, MaximumItemPDFSize);
    return data ? std::optional<QByteArray>(*data) : std::nullopt;
}

std::optional<QByteArray> QXPDFEditionTextRenderer::renderItem(QXPDFEdition& edition, QXPDFEditionItem& item)
{
    QVStyledPageController* controller = controllerForItem(edition, item);
    return controller ? render(*controller) : std::nullopt;
}

std::vector<QXPDFEditionController::Heading> QXPDFEditionTextRenderer::headingsOfItem(QXPDFEditionItem& item)
{
    std::vector<QXPDFEditionController::Heading> headings;
    const std::shared_ptr<LaidOut> laidOut = m_items.value(&item);
    if (!laidOut || !laidOut->controller)
        return headings;
    QVStyledPageController& controller = *laidOut->controller;
    const qv::TextStorage& storage = controller.textStorage();
    const QString string = storage.string();
    qint64 position = 0;
    while (position < storage.length()) {
        const qv::Range paragraph = storage.paragraphRangeForRange(qv::Range(position, 0));
        if (paragraph.length == 0)
            break;
        const auto* style = storage.attribute(qv::ParagraphStyleAttributeName, paragraph.location).object<qv::ParagraphStyle>();
        const QString typed = string.mid(paragraph.location, paragraph.length).trimmed();
        if (style && style->headerLevel() > 0 && !typed.isEmpty()) {
            qv::TextContainer* container = controller.layoutManager().textContainerForGlyphAtIndex(paragraph.location);
            const qint64 page = container ? controller.layoutManager().indexOfTextContainer(*container) : -1;
            // Bookmarks and contents lines read as titles whatever case the heading was typed in; a
            // heading the rules cannot take in time keeps its own case.
            if (page >= 0)
                headings.push_back({ style->headerLevel(), QVWPAdditions::titlecaseString(typed), quint64(page) });
        }
        position = paragraph.end();
    }
    return headings;
}

std::optional<QByteArray> QXPDFEditionTextRenderer::renderTableOfContents(QXPDFEdition& edition, QXPDFEditionItem& item,
    const QXPDFEditionController::OutlineEntry& outline, const QXPDFEditionController::PageNumberForIndex& pageNumber)
{
    QVStyledPageController* controller = controllerForItem(edition, item);
    if (!controller)
        return std::nullopt;
    const QVPageLayout& layout = *controller->masterPage().pageLayout();
    const double textWidth = layout.pageWidth() - layout.leftMargin() - layout.rightMargin();
    qv::Ref<qv::TextStorage> generated = qv::TextStorage::create();
    QXPDFEditionController::addTOCEntries(outline, *generated, 1, controller->stylesheet(), textWidth, pageNumber);
    std::optional<qv::Range>& filled = m_items.value(&item)->filledTable;
    filled = filled ? QXPDFEditionController::replaceFilledTOC(controller->textStorage(), *filled, *generated)
                    : QXPDFEditionController::replaceGeneratedTOC(controller->textStorage(), *generated);
    if (filled)
        controller->doPageLayout();
    return render(*controller);
}
