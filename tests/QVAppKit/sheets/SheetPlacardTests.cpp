// The word-count and page-count placards of a shown sheet: titles, and which count the word placard
// shows.

#include "QVAppKit/editors/sheets/QVSheetPlacards.h"

#include "platform/text/AttributedString.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Pins the locale the numbers are grouped in, for the test's life.
class EnglishLocale {
public:
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

} // namespace

TEST(SheetPlacards, WordCountTitleIsSingularOnlyForOneAndGroupsDigits)
{
    EnglishLocale english;
    const struct {
        qint64 count;
        const char* title;
    } cases[] = {
        { 0, "0 Words" },
        { 1, "1 Word" },
        { 2, "2 Words" },
        { 1234, "1,234 Words" },
        { 100000, "100,000 Words" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvsheets::wordCountPlacardTitle(c.count), QString::fromUtf8(c.title)) << c.count;
}

TEST(SheetPlacards, PageCountTitleEstimatesWhileScrolling)
{
    const struct {
        qint64 pages;
        bool pageMode;
        const char* title;
    } cases[] = {
        { 1, true, "1 Page" },
        { 0, true, "0 Pages" },
        { 3, true, "3 Pages" },
        { 1, false, "~ 1 Pages" },
        { 3, false, "~ 3 Pages" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvsheets::pageCountPlacardTitle(c.pages, c.pageMode), QString::fromUtf8(c.title)) << c.pages << " " << c.pageMode;
}

TEST(SheetPlacards, WordPlacardCountsAPartialSelectionElseTheRunningCount)
{
    const qv::AttributedString text(QStringLiteral("Mara keeps the lighthouse"));
    // The running count is deliberately not the text's, to tell the two sources apart.
    const qint64 running = 40;
    const struct {
        qv::Range selection;
        qint64 shown;
    } cases[] = {
        { { 0, 10 }, 2 }, // "Mara keeps"
        { { 2, 6 }, 2 }, // words cut by the edges count once each
        { { 5, 0 }, running }, // an insertion point
        { { qv::NotFound, 0 }, running }, // no selection
        { { 0, text.length() }, running }, // everything
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvsheets::placardWordCount(text, c.selection, running), c.shown) << c.selection.location << "+" << c.selection.length;
}
