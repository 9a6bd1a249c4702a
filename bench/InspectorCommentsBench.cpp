// Typing beside the comments inspector: a text of 2,000 paragraphs, each carrying a comment and a
// bookmark, with the comments inspector open beside it, against the same text without markers and
// without the inspector (the floor), in one run. A third run types into the marked text without the
// inspector, to tell what the markers cost from what the inspector costs. A keystroke is timed from the key event to the repainted
// view, with the event loop turning between keys (so the inspector's deferred work is paid for); opening
// the inspector (collecting the comments and showing the list) is timed on its own.
//
// Goal: keystroke median ratio (comments / plain) at most 1.5.

#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/ui/textview/TextView.h"

#include <benchmark/benchmark.h>

#include "BenchRegistration.h"
#include "KeystrokeLatency.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int Paragraphs = 2000;

// By run: 0 plain text, 1 markers and the inspector, 2 markers alone.
std::map<int, double> medians;
double openingMilliseconds = 0;

// A text of numbered paragraphs in the screenplay sheet's Action style; with markers, each paragraph's
// second word carries a comment and its fourth a bookmark.
qv::Ref<QVStyledTextStorage> makeText(QVStylesheet& sheet, bool withMarkers)
{
    qv::Ref<QVStyledTextStorage> text = QVStyledTextStorage::create();
    const qv::ValueDictionary attributes = sheet.styleForName(QStringLiteral("Action"))->attributes();
    QString string;
    for (int paragraph = 0; paragraph < Paragraphs; ++paragraph)
        string += QStringLiteral("Paragraph %1 where Maren walks home through the rain again.\n").arg(paragraph);
    text->replaceCharactersInRange({ 0, 0 }, *qv::TextStorage::create(string, attributes));
    if (!withMarkers)
        return text;
    const qv::Ref<qv::Color> highlight = qv::Color::colorWithCalibratedWhite(0.9);
    text->beginEditing();
    qint64 start = 0;
    for (int paragraph = 0; paragraph < Paragraphs; ++paragraph) {
        const qint64 length = string.indexOf(u'\n', start) - start;
        auto comment = qv::make<QXTextMarker>();
        comment->setTextMarkerType(QXTextMarker::Comment);
        comment->setRepresentedObject(QStringLiteral("Comment %1: check the weather in this scene.").arg(paragraph));
        comment->setDate(QDateTime::currentDateTime());
        const qint64 word = string.indexOf(u' ', start) + 1;
        text->addAttribute(QXTextMarkerAttributeName, qv::Value(comment), { word, 4 });
        text->addAttribute(qv::BackgroundColorAttributeName, qv::Value(highlight), { word, 4 });
        auto bookmark = qv::make<QXTextMarker>();
        bookmark->setTextMarkerType(QXTextMarker::Bookmark);
        text->addAttribute(QXTextMarkerAttributeName, qv::Value(bookmark), { start + length - 6, 5 });
        start += length + 1;
    }
    text->endEditing();
    return text;
}

void BM_TypingBesideTheCommentsInspector(benchmark::State& state)
{
    const int run = int(state.range(0));
    const bool withComments = run != 0;
    const bool withInspector = run == 1;
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    auto controller = std::make_unique<QVStyledPageController>();
    controller->replaceTextStorage(makeText(sheet, withComments));
    controller->setDocumentAttributes({ { QVStylesheetDocumentAttribute, qv::Value(sheet) } });

    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* scrollView = new QXScalingScrollView;
    controller->setScrollView(scrollView);
    controller->setViewMode(0);
    row->addWidget(scrollView, 1);
    window.resize(1100, 700);
    window.show();
    QApplication::processEvents();
    qv::TextView* view = controller->firstTextView();

    qv::RefPtr<QXCommentInspector> inspector;
    if (withInspector) {
        QElapsedTimer opening;
        opening.start();
        inspector = qv::make<QXCommentInspector>();
        inspector->setTextView(view);
        row->addWidget(inspector->view());
        inspector->updateComments();
        QApplication::processEvents();
        openingMilliseconds = opening.nsecsElapsed() / 1.0e6;
        state.counters["opening_ms"] = openingMilliseconds;
        state.counters["comments"] = inspector->numberOfRows();
    }

    // The middle of the text, inside a paragraph, on screen.
    const qint64 middle = view->textStorage()->paragraphRangeForRange({ view->textStorage()->length() / 2, 0 }).location + 20;
    view->setSelectedRange({ middle, 0 });
    view->scrollRangeToVisible({ middle, 0 });
    view->setFocus();
    QApplication::processEvents();
    QWidget* shown = view->viewport();
    const qvbench::Latencies summary = qvbench::reportLatencies(state, qvbench::typeKeystrokes(state, *view, *shown));
    medians[run] = summary.median;
    if (inspector)
        inspector->setTextView(nullptr);
}
QV_BENCHMARK(BM_TypingBesideTheCommentsInspector)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runTypingBenchmarks(argc, argv, [] {
        if (medians.count(0) && medians.count(1) && medians.count(2) && medians[0] > 0 && medians[2] > 0)
            std::printf("keystroke beside the comments inspector (%d comments, %d bookmarks): median %.3f ms, plain text %.3f ms, "
                        "ratio %.2f (goal <= 1.5); the markers alone %.3f ms (the inspector's share: ratio %.2f); "
                        "opening the inspector %.1f ms\n",
                Paragraphs, Paragraphs, medians[1], medians[0], medians[1] / medians[0], medians[2], medians[1] / medians[2], openingMilliseconds);
    });
}
