#include "QVAppKit/model/styles/import/QVStyleImportUndo.h"

#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/UndoManager.h"

#include <QSet>

qv::ValueDictionary QVStyleImportUndo::importStyles(QVStylesheet& sheet, const QVStyleList& styles, bool replaceDuplicates, qv::UndoManager& undoManager)
{
    State before = stateOf(sheet);
    const qv::ValueDictionary imported = sheet.importStyles(styles, replaceDuplicates);
    registerRestore(sheet, std::move(before), undoManager);
    return imported;
}

QVStyleImportUndo::State QVStyleImportUndo::stateOf(const QVStylesheet& sheet)
{
    State state { sheet.styles(), {} };
    state.links.reserve(size_t(state.styles.size()));
    for (const qv::Ref<QVStyle>& style : state.styles)
        state.links.push_back({ style, style->parentStyle(), style->nextStyle(), style->tabStyle() });
    return state;
}

void QVStyleImportUndo::restore(QVStylesheet& sheet, const State& state, qv::UndoManager& undoManager)
{
    State current = stateOf(sheet);
    for (const Links& links : state.links) {
        links.style->setParentStyle(links.parent);
        links.style->setNextStyle(links.next);
        links.style->setTabStyle(links.tab);
    }
    sheet.setStyles(state.styles);
    registerRestore(sheet, std::move(current), undoManager);
}

void QVStyleImportUndo::registerRestore(QVStylesheet& sheet, State state, qv::UndoManager& undoManager)
{
    // The sheet is held for as long as the step may run: the editor may let it go before. The step is
    // shared by the copies of the action, so that it goes once, with the last of them.
    undoManager.registerUndo(&sheet,
        [step = std::make_shared<const Step>(sheet, std::move(state)), manager = qv::WeakPtr<qv::UndoManager>(&undoManager)] {
            if (qv::UndoManager* undo = manager.get())
                restore(*step->sheet, step->state, *undo);
        });
}

QVStyleImportUndo::Step::Step(QVStylesheet& target, State before)
    : sheet(target)
    , state(std::move(before))
{
}

QVStyleImportUndo::Step::~Step()
{
    // After it ran the sheet holds its styles again, and nothing is cut.
    QSet<const QVStyle*> inSheet;
    for (const qv::Ref<QVStyle>& style : sheet->styles())
        inSheet.insert(style.ptr());
    for (const qv::Ref<QVStyle>& style : state.styles) {
        if (inSheet.contains(style.ptr()))
            continue;
        style->setTabStyle(nullptr);
        style->setNextStyle(nullptr);
        style->setParentStyle(nullptr);
    }
}
