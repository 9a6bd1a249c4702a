// PDF documents of the viewer: pages and boxes read from the file, boxes written into it, copied pages
// that keep their guide record, refusal of what is no PDF (never blocking on a FIFO), and drawing that
// shows guides on the screen but never on paper or in a PDF.

#include "PDFViewTestSupport.h"

#include "QuorvelApp/editors/pdfview/QXPDFDocument.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using pdfviewtest::documentWithPages;
using pdfviewtest::pixelsNear;

// Guide records that differ in every field.
void giveGuideRecord(QXPDFPage& page, double seed)
{
    page.setShowPageGuides(true);
    // The seed goes into the x of the three areas, the left bleed inset and the top safe area
    // inset, so records made from 63, 72 and 81 can be told apart by any of these.
    page.setHeaderRect(QRectF(seed, 600, 300, 20));
    page.setBodyRect(QRectF(seed, 90, 300, 500));
    page.setFooterRect(QRectF(seed, 50, 300, 20));
    page.setBleedInsets(QMarginsF(seed, 9, 9, 9));
    page.setSafeAreaInsets(QMarginsF(18, seed, 18, 18));
}

TEST(QXPDFDocumentTests, BoxesWrittenIntoTheFileReadBackAndPassQpdfsCheck)
{
    qv::Ref<QXPDFDocument> document = documentWithPages({ QSizeF(450, 666), QSizeF(612, 792) });
    ASSERT_EQ(document->pageCount(), 2);
    EXPECT_EQ(document->pageAtIndex(0).boundsForBox(QXPDFDisplayBox::Media).size(), QSizeF(450, 666));
    EXPECT_EQ(document->pageAtIndex(1).boundsForBox(QXPDFDisplayBox::Media).size(), QSizeF(612, 792));
    // boundsForBox answers with a fallback for a missing box, so hasOwnBox is what shows that the
    // file has no trim box yet.
    EXPECT_FALSE(document->pageAtIndex(0).hasOwnBox(QXPDFDisplayBox::Trim));

    // The trim box lies 9 points inside the page on all sides, 450 − 18 = 432 by 666 − 18 = 648,
    // and the bleed box below covers the whole page.
    ASSERT_TRUE(document->setBoundsForBox(0, QXPDFDisplayBox::Trim, QRectF(9, 9, 432, 648)));
    ASSERT_TRUE(document->setBoundsForBox(0, QXPDFDisplayBox::Bleed, QRectF(0, 0, 450, 666)));
    EXPECT_EQ(document->pageAtIndex(0).boundsForBox(QXPDFDisplayBox::Trim), QRectF(9, 9, 432, 648));

    // Parsing the bytes again shows that the boxes are in the PDF itself and not just remembered
    // by the page objects in memory.
    qv::Result<qv::Ref<QXPDFDocument>> reread = QXPDFDocument::documentWithData(document->dataRepresentation());
    ASSERT_TRUE(reread);
    EXPECT_EQ((*reread)->pageAtIndex(0).boundsForBox(QXPDFDisplayBox::Trim), QRectF(9, 9, 432, 648));
    EXPECT_EQ((*reread)->pageAtIndex(0).boundsForBox(QXPDFDisplayBox::Bleed), QRectF(0, 0, 450, 666));
    EXPECT_FALSE((*reread)->pageAtIndex(1).hasOwnBox(QXPDFDisplayBox::Trim)) << "the other page is untouched";

    // An outside judge of the file's structure. Where qpdf is missing, the checks above have
    // already run and this last part alone is skipped.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is not installed (scripts/setup installs it)";
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("book.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(document->dataRepresentation());
    // Closing flushes the buffered bytes to disk before another process opens the file.
    file.close();
    QProcess check;
    check.start(qpdf, { QStringLiteral("--check"), file.fileName() });
    ASSERT_TRUE(check.waitForFinished(-1));
    // qpdf also ends with a code other than 0 for mere warnings, so this asks for a file without
    // complaints; its output goes into the failure message.
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << check.readAllStandardError().toStdString();
}

TEST(QXPDFDocumentTests, RefusesABoxWithoutAreaAndStaysAsItWas)
{
    qv::Ref<QXPDFDocument> document = documentWithPages({ QSizeF(450, 666) });
    const QByteArray before = document->dataRepresentation();
    // A zero width, a negative width and an infinite width. Comparing the document's bytes after
    // each refusal catches a box that was written before the check turned it down.
    for (const QRectF& bad : { QRectF(0, 0, 0, 100), QRectF(0, 0, -5, 100), QRectF(0, 0, qInf(), 100) }) {
        EXPECT_FALSE(document->setBoundsForBox(0, QXPDFDisplayBox::Trim, bad));
        EXPECT_EQ(document->dataRepresentation(), before);
    }
}

TEST(QXPDFDocumentTests, ACopiedPageKeepsItsGuideRecordAndBoxes)
{
    qv::Ref<QXPDFDocument> source = documentWithPages({ QSizeF(450, 666), QSizeF(300, 400) });
    // Page 1 is prepared and not page 0, so a copy that took the wrong source page would lack the
    // trim box and the guide record.
    ASSERT_TRUE(source->setBoundsForBox(1, QXPDFDisplayBox::Trim, QRectF(10, 10, 280, 380)));
    giveGuideRecord(source->pageAtIndex(1), 63);

    // Into an empty document, then before the first page of a document that has guide records of its own.
    qv::Ref<QXPDFDocument> book = QXPDFDocument::emptyDocument();
    EXPECT_EQ(book->pageCount(), 0);
    // The first number is the page in the source, the second the position in the receiving
    // document. Position 0 of an empty document is valid, so inserting can also append.
    ASSERT_TRUE(book->insertPage(*source, 1, 0));
    ASSERT_EQ(book->pageCount(), 1);
    EXPECT_TRUE(book->pageAtIndex(0).hasSameGuideRecord(source->pageAtIndex(1)));
    EXPECT_EQ(book->pageAtIndex(0).boundsForBox(QXPDFDisplayBox::Trim), QRectF(10, 10, 280, 380));

    // The size differs from the source's 300×400, so the sizes alone show where the copy landed.
    qv::Ref<QXPDFDocument> other = documentWithPages({ QSizeF(612, 792), QSizeF(612, 792) });
    giveGuideRecord(other->pageAtIndex(0), 72);
    giveGuideRecord(other->pageAtIndex(1), 81);
    ASSERT_TRUE(other->insertPage(*source, 1, 1));
    ASSERT_EQ(other->pageCount(), 3);
    EXPECT_EQ(other->pageAtIndex(1).boundsForBox(QXPDFDisplayBox::Media).size(), QSizeF(300, 400)) << "inserted in the middle";
    EXPECT_TRUE(other->pageAtIndex(1).hasSameGuideRecord(source->pageAtIndex(1)));
    EXPECT_EQ(other->pageAtIndex(0).headerRect().x(), 72) << "the pages around keep theirs";
    // The former page 1, made with seed 81, has moved to index 2 and its record moved with it. A
    // record kept by index would now sit on the wrong page.
    EXPECT_EQ(other->pageAtIndex(2).headerRect().x(), 81);
    EXPECT_EQ(source->pageCount(), 2) << "the source is left as it was";

    // The copy is a page of its own: changing it leaves the source's record alone.
    other->pageAtIndex(1).setShowPageGuides(false);
    EXPECT_TRUE(source->pageAtIndex(1).showPageGuides());
    // And its content came along.
    const QImage rendered = other->renderPage(1, QSize(150, 200));
    // At half size the blue square is about 37 by 50 pixels, some 1,800 in all, so 500 allows for
    // soft edges but not for an empty page.
    EXPECT_GT(pixelsNear(rendered, Qt::blue), 500);
}

TEST(QXPDFDocumentTests, WhatIsNoPDFIsAnErrorNeverADocument)
{
    const QByteArray valid = pdfviewtest::pdfWithPages({ QSizeF(200, 200) });
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The last case starts with a proper header but breaks off after 40 bytes, so looking at the
    // first bytes alone would not be enough to refuse it.
    const QList<Case> cases {
        { "nothing", QByteArray() },
        { "text", QByteArrayLiteral("Chapter One\nIt was a dark night.") },
        { "a header alone", QByteArrayLiteral("%PDF-1.7\n") },
        { "the first bytes of a PDF", valid.left(40) },
    };
    for (const Case& test : cases) {
        const qv::Result<qv::Ref<QXPDFDocument>> document = QXPDFDocument::documentWithData(test.data);
        // Fatal, because the next line reads the error, which a result that holds a document does
        // not have.
        ASSERT_FALSE(document) << test.name;
        EXPECT_FALSE(document.error().localizedDescription().isEmpty()) << test.name;
    }
}

TEST(QXPDFDocumentTests, FilesAreReadAsBoundedRegularFiles)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.pdf"));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdfviewtest::pdfWithPages({ QSizeF(200, 300) }));
    file.close();
    const QString fifo = folder.filePath(QStringLiteral("fifo.pdf"));
    // Nobody writes to this FIFO. A plain open for reading would wait for a writer and hang the
    // test, so the loader has to refuse it without waiting.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString notPDF = folder.filePath(QStringLiteral("notes.pdf"));
    QFile notes(notPDF);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain words");
    notes.close();

    qv::Result<qv::Ref<QXPDFDocument>> read = QXPDFDocument::documentWithURL(QUrl::fromLocalFile(good));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)->pageCount(), 1);
    // A FIFO, a folder, a missing file and an address that is not local: none of them is a regular
    // file on disk.
    for (const QUrl& bad : { QUrl::fromLocalFile(fifo), QUrl::fromLocalFile(folder.path()), QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.pdf"))),
             QUrl(QStringLiteral("https://example.com/book.pdf")) })
        EXPECT_FALSE(QXPDFDocument::documentWithURL(bad)) << bad.toString().toStdString();
    // Here the file itself is readable and its content is at fault, and the message still has to
    // say which file it was.
    const qv::Result<qv::Ref<QXPDFDocument>> refused = QXPDFDocument::documentWithURL(QUrl::fromLocalFile(notPDF));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().localizedFailureReason().contains(QStringLiteral("notes.pdf"))) << "the reason names the file";
}

TEST(QXPDFDocumentTests, GuidesAreDrawnOnTheScreenButNeverIntoAPDF)
{
    qv::Ref<QXPDFDocument> document = documentWithPages({ QSizeF(450, 666) });
    ASSERT_TRUE(document->setBoundsForBox(0, QXPDFDisplayBox::Trim, QRectF(9, 9, 432, 648)));
    document->pageAtIndex(0).setShowPageGuides(true);
    // qRgb gives full opacity and pixel() returns the alpha as well, so the comparisons below ask
    // for pure, opaque red.
    const int red = qRgb(255, 0, 0);

    QImage screen(450, 666, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&screen);
        document->drawPage(painter, 0, QXPDFDisplayBox::Media, QRectF(0, 0, 450, 666));
    }
    // The trim box ends 9 points below the top of the page, so at one pixel a point its upper edge
    // is row 9 and its left edge column 9. The pixel at row 30 lies inside and shows that the
    // frame is an outline, not a filled area.
    EXPECT_EQ(screen.pixel(225, 9), red) << "the trim frame, one point inside the bleed";
    EXPECT_EQ(screen.pixel(9, 300), red);
    EXPECT_NE(screen.pixel(225, 30), red);
    EXPECT_GT(pixelsNear(screen, Qt::blue), 1000) << "the page itself is drawn";

    // Shown with the trim box, the page fills the target and has no red frame.
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        document->drawPage(painter, 0, QXPDFDisplayBox::Trim, QRectF(0, 0, 450, 666));
    }
    EXPECT_EQ(pixelsNear(screen, Qt::red, 30), 0);

    // Into a PDF: the output has the page but no frame.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&out);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(450, 666), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer, so it is destroyed first and finishes the drawing; the PDF is
        // complete once both are gone, before its bytes are read.
        QPainter painter(&writer);
        // The destination is worked out from the painter, so the drawPage call is the same as for
        // the screen and the caller need not ask for guides to be left out.
        EXPECT_EQ(QXPDFDocument::destinationOfPainter(painter), QXPDFDrawingDestination::Output);
        document->drawPage(painter, 0, QXPDFDisplayBox::Media, QRectF(0, 0, 450, 666));
    }
    qv::Result<qv::Ref<QXPDFDocument>> written = QXPDFDocument::documentWithData(out.data());
    ASSERT_TRUE(written);
    // Rendered at one pixel a point, so a frame in the output would show at full size and be
    // counted.
    const QImage printed = (*written)->renderPage(0, QSize(450, 666));
    EXPECT_GT(pixelsNear(printed, Qt::blue), 1000);
    EXPECT_EQ(pixelsNear(printed, Qt::red, 30), 0);
}

} // namespace
