// A text of 2,000 sections (a heading each) shown as a storyboard, the project's text
// storyboard over the text object a pane opens, in a 1000 × 800 pane, beside a QGraphicsView of 2,000
// rectangles at the board's places over the same background (BoardFloor.h).
//
// Show: the storyboard made for the text as the editor factory makes it (document, text object, view
// state, board reloaded), shown in the pane's size and painted once.
// Scroll: shown, then moved down by one screen in ten painted steps.
// Both run in pairs (PairedRatio.h); the target is a ratio of at most 2.
//
// Card states, at 2,000 and 4,000 sections (the time grows with the cards, so the larger board may take
// at most 1.5 times twice the smaller one's):
// Display as notes: every card selected and shown as a note, as Display As ▸ Note does (each card's state
// set, its frame read and set, the board reloaded), from a board whose cards have no states yet.
// Reload with states: the board reloaded when every card has a state (two look-ups per card).

#include "QuorvelApp/model/document/ProjectViewStates.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/QXViewState.h"
#include "QuorvelApp/editors/storyboard/QXTextStoryboardController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFNote.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/UserDefaults.h"
#include "QVWP/textobjects/QVOutline.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributedString.h"
#include "platform/text/MutableAttributedString.h"

#include <QScrollArea>
#include <QTemporaryDir>

#include "BenchRegistration.h"
#include "BoardFloor.h"
#include "PairedRatio.h"
#include "WidgetPairsMain.h"
#include "ProjectMaking.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int Sections = 2000;
constexpr int LargeSections = 4000;
constexpr QSize Viewport(1000, 800);
constexpr int ScrollSteps = 10;

struct Project {
    QTemporaryDir home;
    qv::RefPtr<QuorvelDocument> document;
    qv::RefPtr<RDFResource> text;
    qv::RefPtr<QXStyledTextObject> textObject;
};

// The text's sections: a heading paragraph "Section N" (a new outline entry each), `count` times, inserted
// as one edit.
bool addSections(QXStyledTextObject& text, int count)
{
    QVStylesheet* sheet = text.stylesheet();
    const qv::RefPtr<QVStyle> heading = sheet ? sheet->styleForHeaderLevel(0) : nullptr;
    if (!heading || !text.textStorage())
        return false;
    qv::Ref<qv::MutableAttributedString> sections = qv::MutableAttributedString::create();
    for (int i = 1; i <= count; ++i) {
        const qv::Ref<QVOutline> entry = text.makeOutlineElementForStyle(*heading, QStringLiteral("Section %1").arg(i));
        if (!entry->attributedString())
            return false;
        sections->appendAttributedString(*entry->attributedString());
    }
    text.undoableInsertAttributedString(qv::Ref<qv::AttributedString>(*sections), text.textStorage()->length());
    return true;
}

// The projects of texts by their numbers of sections, made once each; taken down while the application is
// still there (after it, a document reaches for registries already gone).
std::map<int, std::unique_ptr<Project>>& projects()
{
    static std::map<int, std::unique_ptr<Project>> made;
    return made;
}

Project& project(int sections = Sections)
{
    std::unique_ptr<Project>& made = projects()[sections];
    if (!made) {
        made = std::make_unique<Project>();
        made->document = qvbench::makeBlankProject(made->home);
        if (!made->document)
            return *made;
        qv::RefPtr<RDFResource> root = made->document->model()->findResource(QStringLiteral("urn:quorvel:projectItems"));
        const qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultNovelStylesheet();
        const qv::Ref<qv::AttributedString> empty = qv::AttributedString::create(QString());
        if (!root || !qvbench::addTextFile(*made->document, *root, QStringLiteral("sections.xml"), QStringLiteral("Sections"), empty.ptr(), sheet))
            return *made;
        made->text = qv::RefPtr<RDFResource>(root->items().last().ptr());
        // The text shows its sections, as a writer's text with its outline shown in the sidebar does.
        if (auto* note = dynamic_cast<RDFNote*>(made->text.get()))
            note->setShowOutline(true);
        qv::Result<qv::Ref<QXStyledTextObject>> opened = made->document->textObjects().openStyledTextObject(made->text->URL());
        if (opened && addSections(**opened, sections))
            made->textObject = qv::RefPtr<QXStyledTextObject>(opened->ptr());
        made->document->undoManager().removeAllActions();
    }
    return *made;
}

// The storyboard of the text in a pane-sized window, shown and painted once.
struct Storyboard {
    qv::Ref<QXTextStoryboardController> controller = qv::make<QXTextStoryboardController>();

    explicit Storyboard(Project& made)
    {
        // The steps of the editor factory's maker.
        controller->setStyledTextObject(made.textObject.get());
        controller->setDocument(made.document.get());
        QWidget* view = controller->view();
        controller->setRepresentedObject(qv::Value(made.text));
        controller->setViewState(made.document->viewStateStore().viewStateForResource(*made.text).ptr());
        controller->stackView()->reloadData();
        view->resize(Viewport);
        view->show();
        controller->scrollView()->viewport()->grab();
    }
    ~Storyboard() { controller->view()->hide(); }
};

bool storyboard(qvbench::BoardWork work)
{
    Project& made = project();
    if (!made.textObject)
        return false;
    Storyboard shown(made);
    if (work == qvbench::BoardWork::Scroll)
        qvbench::scrollOneScreen(*shown.controller->scrollView(), ScrollSteps);
    return shown.controller->stackView()->stackViewItems().size() == Sections;
}

bool graphicsView(qvbench::BoardWork work)
{
    return qvbench::graphicsViewOfCards(Sections, Viewport, work, ScrollSteps, QVStackViewItemRegistry::CardSize);
}

void BM_ShowStoryboardBesideGraphicsView(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return storyboard(qvbench::BoardWork::Build); }, [] { return graphicsView(qvbench::BoardWork::Build); },
        "the storyboard of the text could not be shown");
}
QV_BENCHMARK(BM_ShowStoryboardBesideGraphicsView)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ScrollStoryboardBesideGraphicsView(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return storyboard(qvbench::BoardWork::Scroll); }, [] { return graphicsView(qvbench::BoardWork::Scroll); },
        "the storyboard of the text could not be scrolled");
}
QV_BENCHMARK(BM_ScrollStoryboardBesideGraphicsView)->Unit(benchmark::kMillisecond)->Iterations(7);

// The project of the case's number of sections; null, with the case skipped, when it could not be made.
Project* projectOfCase(benchmark::State& state)
{
    Project& made = project(int(state.range(0)));
    if (!made.textObject) {
        state.SkipWithError("the text of the storyboard could not be made");
        return nullptr;
    }
    return &made;
}

// The text's board with every card's state cleared, as a board nobody arranged.
void showUnarrangedStoryboard(Project& made, std::optional<Storyboard>& shown)
{
    shown.reset();
    made.document->viewStateStore().viewStateForResource(*made.text)->setViewItemStates({});
    shown.emplace(made);
}

bool everyCardIsANote(Project& made, QXStoryboardController& controller, int sections)
{
    const qv::Ref<QXViewState> state = made.document->viewStateStore().viewStateForResource(*made.text);
    return controller.stackView()->stackViewItems().size() == sections && state->viewItemStates().size() == sections
        && controller.representationForStack(*controller.selectedResources().last()) == QVStackViewItemRegistry::representationIdentifiers()[QVStackViewItemRegistry::Note];
}

void BM_DisplayEveryCardAsNote(benchmark::State& state)
{
    const int sections = int(state.range(0));
    Project* made = projectOfCase(state);
    if (!made)
        return;
    std::optional<Storyboard> shown;
    for (auto _ : state) {
        state.PauseTiming();
        showUnarrangedStoryboard(*made, shown);
        QXStoryboardController& controller = *shown->controller;
        controller.stackView()->selectAll();
        if (controller.selectedResources().size() != sections) {
            state.SkipWithError("the board's cards could not be selected");
            return;
        }
        state.ResumeTiming();
        controller.changeRepresentationOfSelectionToTag(QVStackViewItemRegistry::Note);
        state.PauseTiming();
        if (!everyCardIsANote(*made, controller, sections)) {
            state.SkipWithError("the cards were not all shown as notes");
            return;
        }
        state.ResumeTiming();
    }
}
QV_BENCHMARK(BM_DisplayEveryCardAsNote)->SmokeAtSmallestSize()->Arg(Sections)->Arg(LargeSections)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ReloadWithCardStates(benchmark::State& state)
{
    const int sections = int(state.range(0));
    Project* made = projectOfCase(state);
    if (!made)
        return;
    std::optional<Storyboard> shown;
    showUnarrangedStoryboard(*made, shown);
    QXStoryboardController& controller = *shown->controller;
    controller.stackView()->selectAll();
    controller.changeRepresentationOfSelectionToTag(QVStackViewItemRegistry::Note);
    if (!everyCardIsANote(*made, controller, sections)) {
        state.SkipWithError("the cards were not all shown as notes");
        return;
    }
    for (auto _ : state)
        controller.stackView()->reloadData();
    if (controller.stackView()->stackViewItems().size() != sections)
        state.SkipWithError("the board lost cards in its reload");
}
QV_BENCHMARK(BM_ReloadWithCardStates)->SmokeAtSmallestSize()->Arg(Sections)->Arg(LargeSections)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return qvbench::runWidgetPairs(argc, argv,
        { { "BM_ShowStoryboardBesideGraphicsView", "show the storyboard of a text of 2,000 sections / a QGraphicsView of 2,000 rectangles", 2 },
            { "BM_ScrollStoryboardBesideGraphicsView", "show it and scroll a screen / the same with the QGraphicsView", 2 } },
        { { "BM_DisplayEveryCardAsNote/4000", "BM_DisplayEveryCardAsNote/2000", "display every card as a note, 4,000 / 2,000 cards (linear: 2x)", 3 },
            { "BM_ReloadWithCardStates/4000", "BM_ReloadWithCardStates/2000", "reload a board whose cards have states, 4,000 / 2,000 cards (linear: 2x)", 3 } },
        [] { projects().clear(); });
}
