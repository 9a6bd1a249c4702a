// One validation pass of a project window's menus over a text of 1,000 and of 5,000 paragraph styles, in
// one run. The pass is what a focus change, a Ctrl-shortcut or any menu action runs: every item of the
// window's menu bar validated through its responder chain, the Format ▸ Style ▸ Paragraph Styles and
// Delete Style submenus among them with one item per style, and each Delete item asking whether some
// style is based on its style. Every tenth style is based on the one before it.
//
// The project is made through the document (a text file whose style sheet holds the styles), saved,
// opened in its window as File ▸ Open does, and the text shown in the window's pane with the keyboard in
// it. Goal: linear, so the 5,000 styles' pass at most 1.5 times the size ratio (7.5 times) the 1,000's.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/main/ProjectWindows.h"

#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/TextStorage.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/Window.h"

#include "BenchRatios.h"
#include "BenchRegistration.h"
#include "ProjectMaking.h"
#include "ShownEditor.h"

#include <QApplication>
#include <QMenuBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

QTemporaryDir& home()
{
    static QTemporaryDir made;
    return made;
}

// A style sheet of the default styles and `count` more, "Style 1" … "Style <count>".
qv::Ref<QVStylesheet> sheetOfStyles(int count)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    qv::RefPtr<QVStyle> previous;
    for (int i = 1; i <= count; ++i) {
        qv::Ref<QVStyle> style = qv::make<QVStyle>();
        style->setStyleType(QVStyle::ParagraphType);
        style->setFontSize(10 + i % 9);
        style->setDisplayName(QStringLiteral("Style %1").arg(i));
        style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
        style->setParentStyle(i % 10 == 2 ? previous : qv::RefPtr<QVStyle>());
        sheet->addStyle(style);
        previous = style;
    }
    return sheet;
}

// The project file of a text with that many styles, made once; empty when it could not be made.
QString projectFile(int styles)
{
    static std::map<int, QString> files;
    if (const auto found = files.find(styles); found != files.end())
        return found->second;
    QString& file = files[styles];
    qv::RefPtr<QuorvelDocument> document = qvbench::makeBlankProject(home());
    if (!document)
        return {};
    qv::Ref<QVStylesheet> sheet = sheetOfStyles(styles);
    qv::Ref<qv::TextStorage> text = qv::TextStorage::create(QStringLiteral("Gulls circled the old pier.\n"), sheet->defaultParagraphStyle()->attributes());
    RDFResource& root = *document->model()->createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
    if (!qvbench::addTextFile(*document, root, QStringLiteral("styles.xml"), QStringLiteral("Styles"), text.ptr(), sheet))
        return {};
    const QString path = home().filePath(QStringLiteral("Styles %1.quorv").arg(styles));
    if (qvbench::saveAndClose(*document, path))
        file = path;
    return file;
}

// The project opened in its window, its text shown with the keyboard in it; null when a step failed.
MainWindowController* openWithTextShown(const QString& file)
{
    QVDocumentController& controller = QVDocumentController::shared();
    controller.setDocumentShower([](qv::Document& document) { ProjectWindows::show(static_cast<QuorvelDocument&>(document)); });
    qv::Error error;
    qv::RefPtr<qv::Document> document = controller.openDocumentWithContentsOfURL(QUrl::fromLocalFile(file), true, &error);
    controller.setDocumentShower({});
    auto* project = dynamic_cast<QuorvelDocument*>(document.get());
    MainWindowController* window = project ? ProjectWindows::windowForDocument(*project) : nullptr;
    if (!window)
        return nullptr;
    window->navigateResource(*project->model()->findResource(QStringLiteral("urn:quorvel:projectItems"))->items().first());
    QXTextController* editor = qvbench::shownTextEditor(*window);
    if (!editor || !editor->firstTextView())
        return nullptr;
    window->window()->activateWindow();
    editor->firstTextView()->setFocus();
    QApplication::processEvents();
    return window;
}

// The number of items of the menu bar's Delete Style submenu.
qsizetype deleteStyleItems(MainWindowController& window)
{
    for (QAction* action : window.window()->menuBar()->findChildren<QAction*>()) {
        auto* item = dynamic_cast<qv::MenuItem*>(action);
        if (item && item->action() == QLatin1String("deleteStyleMenu") && item->submenu())
            return item->submenu()->numberOfItems();
    }
    return 0;
}

void BM_ValidateWindowMenus(benchmark::State& state)
{
    const int styles = int(state.range(0));
    const QString file = projectFile(styles);
    MainWindowController* window = file.isEmpty() ? nullptr : openWithTextShown(file);
    if (!window) {
        state.SkipWithError("the project's text could not be shown in its window");
        return;
    }
    qv::Application& application = qv::Application::shared();
    application.updateWindowItems(window->window());
    if (const qsizetype listed = deleteStyleItems(*window); listed < styles) {
        const std::string why = QStringLiteral("the Delete Style menu lists %1 items, not the text's %2 styles").arg(listed).arg(styles).toStdString();
        state.SkipWithError(why.c_str());
        window->window()->close();
        return;
    }
    for (auto _ : state)
        application.updateWindowItems(window->window());
    window->window()->close();
    QApplication::processEvents();
    state.counters["styles"] = styles;
}
QV_BENCHMARK(BM_ValidateWindowMenus)->SmokeAtSmallestSize()->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    qvbench::RatioReporter reporter({ { "BM_ValidateWindowMenus/5000", "BM_ValidateWindowMenus/1000", "a validation pass of the window's menus, 5,000 / 1,000 styles (linear: 5x)", 7.5 } });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
