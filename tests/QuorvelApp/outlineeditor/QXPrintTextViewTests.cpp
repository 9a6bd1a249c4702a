/*
 * Checks how a view paginates a text document for printing, through `knowsPageRange` and the
 * counters and sizes the view exposes. Each view test hands a document over to the view, asks for
 * the page range, then looks at what that call left behind: the number of layouts, the size used,
 * or the image formats rewritten in the document.
 */
#include "QuorvelApp/editors/outlineeditor/QXPrintTextView.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace {

QPageLayout letterWithInchMargins()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72), QPageLayout::Point);
}

TEST(QXPrintTextView, TextAreaIsThePrintableWidthPlusThePaddingOnBothSides)
{
    // Margins are left, top, right, bottom. 612 - 72 - 72 + 2 * 5 = 478 wide, while the height,
    // 792 - 144 = 648, gets no padding.
    EXPECT_EQ(QXPrintTextView::textAreaForPage(QSizeF(612, 792), QMarginsF(72, 72, 72, 72), 5), QSizeF(478, 648));
    EXPECT_EQ(QXPrintTextView::textAreaForPage(QSizeF(595, 842), QMarginsF(50, 20, 30, 40), 0), QSizeF(515, 782));
}

TEST(QXPrintTextView, TheTextIsLaidOutOncePerPageSize)
{
    auto text = std::make_unique<QTextDocument>();
    text->setPlainText(QString("An outline line.\n").repeated(200));
    QXPrintTextView view(std::move(text));
    const int pages = view.knowsPageRange(letterWithInchMargins());
    EXPECT_GT(pages, 1);
    EXPECT_EQ(view.knowsPageRange(letterWithInchMargins()), pages);
    EXPECT_EQ(view.layoutCount(), 1);
    const double padding = QXPrintTextView::defaultLineFragmentPadding();
    EXPECT_EQ(view.previousValueOfDocumentSizeInPage(), QSizeF(468 + 2 * padding, 648));
    QPageLayout landscape = letterWithInchMargins();
    landscape.setOrientation(QPageLayout::Landscape);
    view.knowsPageRange(landscape);
    // Turning the page makes the printable area 648 by 468 points, so the earlier layout cannot be
    // reused.
    EXPECT_EQ(view.layoutCount(), 2);
}

TEST(QXPrintTextView, AnEmptyOutlineIsNotLaidOut)
{
    QXPrintTextView view(std::make_unique<QTextDocument>());
    EXPECT_EQ(view.knowsPageRange(letterWithInchMargins()), 1);
    EXPECT_EQ(view.layoutCount(), 0);
}

TEST(QXPrintTextView, AnImageWiderThanTheTextIsScaledDownKeepingItsProportions)
{
    auto text = std::make_unique<QTextDocument>();
    text->addResource(QTextDocument::ImageResource, QUrl("wide.png"), QImage(1000, 500, QImage::Format_RGB32));
    text->addResource(QTextDocument::ImageResource, QUrl("small.png"), QImage(100, 50, QImage::Format_RGB32));
    QTextCursor cursor(text.get());
    for (const char* name : { "wide.png", "small.png" }) {
        QTextImageFormat image;
        image.setName(name);
        image.setWidth(QString(name) == "wide.png" ? 1000 : 100);
        image.setHeight(QString(name) == "wide.png" ? 500 : 50);
        cursor.insertImage(image);
    }
    // Taken before the move empties `text`; it is valid only while the view keeps this document
    // alive.
    QTextDocument& document = *text;
    QXPrintTextView view(std::move(text));
    view.knowsPageRange(letterWithInchMargins());
    QList<QSizeF> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The two images have different formats, so they stay separate fragments although they are
        // adjacent.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (image.isValid())
                sizes << QSizeF(image.width(), image.height());
        }
    }
    ASSERT_EQ(sizes.size(), 2);
    // 468 / 1000 scales the height to 500 * 0.468 = 234; the line padding is not part of the
    // limit.
    EXPECT_EQ(sizes[0], QSizeF(468, 234)) << "the printable width, half as high";
    EXPECT_EQ(sizes[1], QSizeF(100, 50)) << "never made larger";
}

} // namespace
