// The outline editor over a folder of 5,000 items (50 folders of 100 items, each with a title and a
// one-line summary), beside a plain QTreeView over a QStandardItemModel of the same titles and summaries.
//
// Build: the editor made for the folder, every row expanded, laid out at 900 × 700 and painted once.
// Scroll: the whole outline paged through from top to bottom, each page painted.
// Filter: built as above, then filtered down to the scenes whose title holds a "7" (the parts stay) and
// painted, then the filter taken off and painted again.
// The floor does the same with the plain tree view (two-line items of the same text). Both run in pairs
// (PairedRatio.h); the target is a ratio of at most 2.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/outlineeditor/QXOutlineController.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>

#include "BenchRegistration.h"
#include "PairedRatio.h"
#include "ProjectMaking.h"
#include "ScrollPainting.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Groups = 50;
constexpr int ItemsPerGroup = 100;

QString titleOf(int group, int item)
{
    return item < 0 ? QStringLiteral("Part %1").arg(group + 1) : QStringLiteral("Scene %1.%2").arg(group + 1).arg(item + 1);
}

QString summaryOf(int group, int item)
{
    return QStringLiteral("What happens in scene %1 of part %2, in a line.").arg(item + 1).arg(group + 1);
}

struct Project {
    QTemporaryDir home;
    qv::RefPtr<QuorvelDocument> document;
    qv::RefPtr<RDFResource> folder;
};

Project& project()
{
    static const std::unique_ptr<Project> made = [] {
        auto made = std::make_unique<Project>();
        made->document = qvbench::makeBlankProject(made->home);
        if (!made->document)
            return made;
        RDFModel& model = *made->document->model();
        made->folder = model.createResource(QStringLiteral("urn:bench:outline"), RDFSeqClass);
        made->folder->setTitle(QStringLiteral("Novel"));
        for (int group = 0; group < Groups; ++group) {
            qv::Ref<RDFResource> part = *model.createResource(QStringLiteral("urn:bench:part%1").arg(group), RDFSeqClass);
            part->setTitle(titleOf(group, -1));
            for (int item = 0; item < ItemsPerGroup; ++item) {
                qv::Ref<RDFResource> scene = *model.createResource(QStringLiteral("urn:bench:scene%1.%2").arg(group).arg(item), QVCharacterClass);
                scene->setTitle(titleOf(group, item));
                scene->setValueForKey(summaryOf(group, item), QStringLiteral("summary"));
                part->addItem(scene);
            }
            made->folder->addItem(part);
        }
        return made;
    }();
    return *made;
}

// Pages through the view from top to bottom, painting each page.
void scrollThrough(QAbstractItemView& view)
{
    view.verticalScrollBar()->setValue(0);
    view.viewport()->grab();
    qvbench::scrollPainting(view, view.verticalScrollBar()->pageStep());
}

enum class Work { Build,
    Scroll,
    Filter };

// The filter of both sides: every part, and the scenes whose title holds a "7".
const QString FilterText = QStringLiteral("7");

int filteredRowCount()
{
    int rows = Groups;
    for (int group = 0; group < Groups; ++group) {
        for (int item = 0; item < ItemsPerGroup; ++item)
            rows += titleOf(group, item).contains(FilterText) ? 1 : 0;
    }
    return rows;
}

bool buildEditor(Work work)
{
    Project& made = project();
    if (!made.folder)
        return false;
    qv::Ref<QXOutlineController> editor = qv::make<QXOutlineController>(made.document.get());
    editor->setRepresentedObject(qv::Value(made.folder));
    QWidget* view = editor->view();
    view->resize(900, 700);
    editor->outlineView()->expandAll();
    view->grab();
    if (work == Work::Scroll)
        scrollThrough(*editor->outlineView());
    bool rows = editor->numberOfRows() == Groups * (ItemsPerGroup + 1);
    if (work == Work::Filter) {
        editor->treeController().setFilterPredicate([](const qv::Object& object) {
            const auto& resource = static_cast<const RDFResource&>(object);
            return resource.resourceType() == RDFSeqClass || resource.title().contains(FilterText);
        });
        editor->outlineView()->expandAll();
        view->grab();
        rows = rows && editor->numberOfRows() == filteredRowCount();
        editor->treeController().setFilterPredicate({});
        editor->outlineView()->expandAll();
        view->grab();
        rows = rows && editor->numberOfRows() == Groups * (ItemsPerGroup + 1);
    }
    delete view;
    return rows;
}

// The plain side's filter: parts always, scenes by their text.
class SceneFilter final : public QSortFilterProxyModel {
public:
    bool filtering { false };

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!filtering || !parent.isValid())
            return true;
        return sourceModel()->index(row, 0, parent).data().toString().section(u'\n', 0, 0).contains(FilterText);
    }
};

bool buildPlainTree(Work work)
{
    QStandardItemModel model;
    for (int group = 0; group < Groups; ++group) {
        auto* part = new QStandardItem(titleOf(group, -1));
        for (int item = 0; item < ItemsPerGroup; ++item)
            part->appendRow(new QStandardItem(titleOf(group, item) + u'\n' + summaryOf(group, item)));
        model.appendRow(part);
    }
    SceneFilter filter;
    filter.setSourceModel(&model);
    QTreeView view;
    view.setModel(&filter);
    view.setWordWrap(true);
    view.setUniformRowHeights(false);
    view.resize(900, 700);
    view.expandAll();
    view.grab();
    if (work == Work::Scroll)
        scrollThrough(view);
    if (work == Work::Filter) {
        filter.filtering = true;
        filter.invalidate();
        view.expandAll();
        view.grab();
        filter.filtering = false;
        filter.invalidate();
        view.expandAll();
        view.grab();
    }
    return model.rowCount() == Groups;
}

void BM_BuildOutlineBesidePlainTree(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return buildEditor(Work::Build); }, [] { return buildPlainTree(Work::Build); }, "the outline could not be built");
}
QV_BENCHMARK(BM_BuildOutlineBesidePlainTree)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollOutlineBesidePlainTree(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return buildEditor(Work::Scroll); }, [] { return buildPlainTree(Work::Scroll); }, "the outline could not be scrolled");
}
QV_BENCHMARK(BM_ScrollOutlineBesidePlainTree)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterOutlineBesidePlainTree(benchmark::State& state)
{
    qvbench::runPairs(
        state, [] { return buildEditor(Work::Filter); }, [] { return buildPlainTree(Work::Filter); }, "the outline could not be filtered");
}
QV_BENCHMARK(BM_FilterOutlineBesidePlainTree)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::PairedRatioReporter reporter({},
        { { "BM_BuildOutlineBesidePlainTree", "build the outline editor of 5,000 items / a plain QTreeView of them", 2 },
            { "BM_ScrollOutlineBesidePlainTree", "build and scroll through it / the same with a plain QTreeView", 2 },
            { "BM_FilterOutlineBesidePlainTree", "build, filter and unfilter it / the same with a plain QTreeView", 2 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
