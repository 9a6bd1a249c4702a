#pragma once

// What the build tests share: real PDFs of a given number of pages, a renderer that lays each item out as
// the pages a test gives it (and counts how often it is asked), and reading built books back with the
// command-line tools.

#include "PDFEditionTestSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionItemRenderer.h"

#include <QBuffer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace pdfbuildtest {

// A PDF of `pages` pages of that size, each reading "<label> page <n>".
inline QByteArray pdfWithPages(const QString& label, int pages, QSizeF size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(300, 300), QStringLiteral("%1 page %2").arg(label).arg(page));
    }
    painter.end();
    return bytes;
}

// Lays each item out as `pages[title]` pages of the edition's page grown by the bleed, with one heading
// (the title) on its first page; a table of contents becomes `tablePages` pages once filled in.
class CountingRenderer : public QXPDFEditionItemRenderer {
public:
    QHash<QString, int> pages;
    QHash<QString, int> renders;
    // Where each item was last laid out for: its first page's index in the book and its printed number.
    QHash<QString, std::pair<quint64, quint64>> renderedFor;
    int tablePages { 1 };
    int tableFills { 0 };
    // The lines of the last table filled in: "label<tab>number".
    QStringList lastTable;

    std::optional<QByteArray> renderItem(QXPDFEdition& edition, QXPDFEditionItem& item) override
    {
        const QString title = item.title().value_or(QString());
        ++renders[title];
        renderedFor.insert(title, { item.startingPDFPageIndex(), item.startingPDFPageNumber() });
        if (!pages.contains(title))
            return std::nullopt;
        return pdfWithPages(title, pages.value(title), bookPageSize(edition));
    }
    std::vector<QXPDFEditionController::Heading> headingsOfItem(QXPDFEditionItem& item) override
    {
        return { { 1, item.title().value_or(QString()), 0 } };
    }
    std::optional<QByteArray> renderTableOfContents(QXPDFEdition& edition, QXPDFEditionItem& item,
        const QXPDFEditionController::OutlineEntry& outline, const QXPDFEditionController::PageNumberForIndex& pageNumber) override
    {
        ++tableFills;
        lastTable.clear();
        for (const QXPDFEditionController::OutlineEntry& entry : outline.children)
            lastTable << QStringLiteral("%1\t%2").arg(entry.label).arg(pageNumber(entry.pageIndex));
        return pdfWithPages(item.title().value_or(QString()), tablePages, bookPageSize(edition));
    }

    static QSizeF bookPageSize(const QXPDFEdition& edition) { return edition.mediaBoxForPage(0).size(); }
};

inline bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

inline QString run(const QString& program, const QStringList& arguments, int* status = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (status)
        *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A built book written out for the tools.
class BookFile {
public:
    explicit BookFile(const QByteArray& pdf)
    {
        QFile file(m_folder.filePath(QStringLiteral("book.pdf")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }
    QString path() const { return m_folder.filePath(QStringLiteral("book.pdf")); }
    int pageCount() const { return run(QStringLiteral("qpdf"), { QStringLiteral("--show-npages"), path() }).trimmed().toInt(); }
    bool passesCheck() const
    {
        int status = -1;
        run(QStringLiteral("qpdf"), { QStringLiteral("--check"), path() }, &status);
        return status == 0;
    }
    // A box of a page (1-based) as pdfinfo reports it.
    QRectF box(int page, const QString& name) const
    {
        const QString info = run(QStringLiteral("pdfinfo"), { QStringLiteral("-box"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path() });
        const QRegularExpression line(QStringLiteral("Page\\s+%1 %2:\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)").arg(page).arg(name));
        const QRegularExpressionMatch match = line.match(info);
        if (!match.hasMatch())
            return {};
        return QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()), QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()));
    }
    // The top-level bookmarks as qpdf reports them: "title", "destpageposfrom1" (the page opened) and
    // "kids" each.
    QJsonArray outlines() const
    {
        const QString json = run(QStringLiteral("qpdf"), { QStringLiteral("--json=2"), QStringLiteral("--json-key=outlines"), path() });
        return QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("outlines")).toArray();
    }
    // The text in reading order, each line as laid out.
    QString text() const { return run(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), path(), QStringLiteral("-") }); }

private:
    QTemporaryDir m_folder;
};

} // namespace pdfbuildtest
