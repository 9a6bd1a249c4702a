/*
 * Fills the status bar's placards from one page controller and turns clicks on them into a menu or
 * a popover. View signals and the hooks object both end in setNeedsUpdate(), which queues a single
 * update() on the event loop; update() then reads the controller and the inspected view afresh and
 * rewrites the titles of the placards that exist. An accessor makes its placard on first call and
 * runs update() at once, so the caller need not ask for a refresh. The controller is held weakly:
 * update() and the click actions look it up again and change nothing once it is gone.
 */
#include "QVAppKit/editors/editor/styled/QVStyledEditorPlacards.h"

#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"
#include "QVAppKit/editors/editor/snippets/QXSnippet.h"
#include "QVAppKit/editors/editor/snippets/QXSnippetController.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/editors/editor/styled/QVStyleShortcutFeature.h"
#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"

#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/textview/TextView.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

namespace {

constexpr QChar TabArrow(0x21E5);
constexpr QChar ReturnArrow(0x21B5);

// Groups digits by the default locale, so 100000 reads "100,000" in an English one.
QString decimal(quint64 count)
{
    return QLocale().toString(qulonglong(count));
}

// The controller's placard hooks, answered by the placards for as long as they live (each placards object
// adds one when it is made): a changed Tab or Return shortcut preference or word count refreshes them, the
// program quitting ("CloseTemplatePickers") closes their popover.
class PlacardHooks final : public QVStyledEditorEvents {
public:
    explicit PlacardHooks(QVStyledEditorPlacards& placards)
        : m_placards(&placards)
    {
    }
    // The count passed in is ignored, because update() reads the current one from the controller
    // or the selection.
    void updateWordCountPlacard(quint64) override
    {
        if (QVStyledEditorPlacards* placards = m_placards.get())
            placards->setNeedsUpdate();
    }
    void updateStatus(qv::TextView&, const qv::ValueDictionary&) override
    {
        if (QVStyledEditorPlacards* placards = m_placards.get())
            placards->setNeedsUpdate();
    }
    void closePopover() override
    {
        if (QVStyledEditorPlacards* placards = m_placards.get())
            placards->popovers().close();
    }

private:
    // Weak because the controller's feature list owns this object and may keep it after the
    // placards are destroyed; each hook then does nothing.
    qv::WeakPtr<QVStyledEditorPlacards> m_placards;
};

} // namespace

QVStyledEditorPlacards::QVStyledEditorPlacards(QVStyledPageController& controller)
    : m_controller(&controller)
{
    // A change in one of the controller's views schedules one refresh of ours; other texts' are not ours.
    for (qv::Signal<qv::TextView&>* news : { &controller.selectionChanged(), &controller.typingAttributesChanged(), &controller.textChanged() })
        news->connect(this, [this](qv::TextView&) { setNeedsUpdate(); });
    controller.addFeature(std::make_unique<PlacardHooks>(*this));
}

QVStyledEditorPlacards::~QVStyledEditorPlacards() = default;

// Made on first use from the dereferenced controller, so the controller must still be alive at
// that first call; the click actions check this beforehand.
QXPlacardPopovers& QVStyledEditorPlacards::popovers()
{
    if (!m_popovers) {
        m_popovers = std::make_unique<QXPlacardPopovers>(*m_controller.get());
        // What the popover showed may have changed what the bar shows.
        m_popovers->setDidClose([] { qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification); });
    }
    return *m_popovers;
}

QString QVStyledEditorPlacards::wordCountTitle(quint64 count)
{
    return qv::localizedString(count == 1 ? QStringLiteral("%@ word") : QStringLiteral("%@ words")).replace(QStringLiteral("%@"), decimal(count));
}

QString QVStyledEditorPlacards::pageCountTitle(quint64 count, bool pageModes)
{
    if (!pageModes)
        return qv::localizedString(QStringLiteral("~ %d pages")).replace(QStringLiteral("%d"), QString::number(count));
    return qv::localizedString(count == 1 ? QStringLiteral("%@ page") : QStringLiteral("%@ pages")).replace(QStringLiteral("%@"), decimal(count));
}

QString QVStyledEditorPlacards::statusStringForTabString(const QString& tab, const QString& ret)
{
    // The four values go in with one arg() call, so a style or snippet name that itself contains
    // "%1" is not substituted again.
    return QStringLiteral("%1 %2   %3 %4").arg(TabArrow, tab, ReturnArrow, ret);
}

// Return is worked out first, then Tab, both from the paragraph around the insertion point. A
// selection with length gets the plain insert texts, since the style and snippet rules below apply
// only to an insertion point.
std::optional<QString> QVStyledEditorPlacards::statusForTextView(const QVStyledPageController& controller, const qv::TextView& view, const qv::ValueDictionary& attributes)
{
    const qv::TextStorage* storage = view.textStorage();
    const qv::Range selection = view.selectedRange();
    // An insertion point right at the end is valid: in a text of length 10, location 10 passes and
    // 11 gives no status.
    if (!storage || selection.location == qv::NotFound || selection.location > storage->length())
        return std::nullopt;
    const QString insertTab = qv::localizedString(QStringLiteral("Insert Tab"));
    const QString insertReturn = qv::localizedString(QStringLiteral("Insert Return"));
    if (selection.length > 0)
        return statusStringForTabString(insertTab, insertReturn);

    // Null when the attributes carry no paragraph style; the style branches below are then skipped
    // and the generic texts remain.
    auto* style = attributes.value(QVParagraphStyleAttributeName).object<QVStyle>();
    // For "Act" and a line break at the start of the text, an insertion point at 3 gives start 0
    // and contentsEnd 3, so it stands at the end of a paragraph that is not empty.
    qint64 start = 0, end = 0, contentsEnd = 0;
    storage->getParagraphStart(&start, &end, &contentsEnd, { selection.location, 0 });
    const bool emptyParagraph = contentsEnd == start;

    QString ret = insertReturn;
    // Return changes style only at the end of the contents; in the middle of a paragraph the text
    // stays "Insert Return". A style without a next style is followed by itself.
    if (style && selection.location == contentsEnd) {
        if (!emptyParagraph) {
            const qv::RefPtr<QVStyle>& next = style->nextStyle();
            ret = (next ? next.get() : style)->displayName();
        } else if (controller.stylePickerEnabled()) {
            ret = qv::localizedString(QStringLiteral("Select Style"));
        }
    }

    QString tab;
    // In an empty paragraph Tab switches the style. Otherwise the last word before the insertion
    // point may be a snippet shortcut, and only failing that does Tab insert a character or do
    // nothing.
    if (style && emptyParagraph && controller.tabStyleShortcutEnabled()) {
        tab = controller.tabStyleForStyle(*style).displayName();
    } else {
        // Only the text from the paragraph's start to the insertion point is searched: start 10
        // and location 14 give the range (10, 4).
        const std::optional<QString> word = QVWPAdditions::lastWordInRange(*storage, { start, selection.location - start });
        // The one Tab shortcut setting governs both the style switch above and this snippet
        // lookup.
        qv::RefPtr<QXSnippet> snippet = word && controller.tabStyleShortcutEnabled() ? QXSnippetController::sharedInstance().snippetForShortcut(*word) : nullptr;
        if (snippet)
            tab = QStringLiteral("[%1]").arg(snippet->title());
        else
            tab = qv::localizedString(QVStyleShortcutFeature::canInsertTabCharacterAtIndex(selection.location, view) ? QStringLiteral("Insert Tab") : QStringLiteral("Not Available"));
    }
    return statusStringForTabString(tab, ret);
}

quint64 QVStyledEditorPlacards::wordCountForSelection(const QVStyledPageController& controller, const qv::TextView& view)
{
    const QList<qv::Range> ranges = view.selectedRanges();
    const qv::TextStorage* storage = view.textStorage();
    if (!storage)
        return controller.wordCount();
    // Several ranges are counted one by one and summed, each clipped first so that none reaches
    // past the end of the storage.
    if (ranges.size() > 1) {
        quint64 sum = 0;
        for (qv::Range range : ranges)
            sum += quint64(QVWPAdditions::wordsInRange(*storage, range.clippedToLength(storage->length())));
        return sum;
    }
    // value(0) returns a default range when the list is empty, where indexing would be out of
    // bounds.
    const qv::Range range = ranges.value(0);
    // With a text of length 500, a selection of (0, 500) falls through to the controller's stored
    // count, while (0, 499) is counted here.
    if (range.length > 0 && !(range.location == 0 && range.length >= storage->length()))
        return quint64(QVWPAdditions::wordsInRange(*storage, range.clippedToLength(storage->length())));
    return controller.wordCount();
}

QString QVStyledEditorPlacards::styleTitle(const QVStyledPageController& controller, const qv::TextView* view)
{
    // The first style of the sorted list that the selection uses.
    if (view && view->textStorage()) {
        const QList<qv::Ref<QVStyle>> used = controller.stylesInRange(view->selectedRange(), *view->textStorage(), *view);
        // The list's order decides, not the text's: with Title listed before Body, a selection
        // that runs from Body into Title shows Title. Styles are matched by identity, so one that
        // is used but not listed is passed over.
        for (qv::Object* object : controller.styleController().arrangedObjects()) {
            for (const qv::Ref<QVStyle>& style : used) {
                if (style.ptr() == object)
                    return style->displayName();
            }
        }
    }
    return qv::localizedString(QStringLiteral("No Selection"));
}

// Fills the slot only while it is empty, so later calls return the same placard and ignore the
// tool tip. The name serves twice: untranslated as the object name and localized as the displayed
// name.
QXPlacardView& QVStyledEditorPlacards::makePlacard(std::unique_ptr<QXPlacardView>& slot, const QString& name, const QString& toolTip)
{
    if (!slot) {
        slot = std::make_unique<QXPlacardView>();
        slot->setObjectName(name);
        slot->setName(qv::localizedString(name));
        slot->setToolTip(toolTip);
        slot->setTarget(slot.get());
    }
    return *slot;
}

QXPlacardView& QVStyledEditorPlacards::stylePlacard()
{
    // Must be read before makePlacard() fills the slot, or the one-time setup below would never
    // run.
    const bool made = !m_stylePlacard;
    QXPlacardView& placard = makePlacard(m_stylePlacard, QStringLiteral("Style Placard"), qv::localizedString(QStringLiteral("Displays and sets the paragraph style assigned to the current selection.")));
    if (made) {
        placard.setShouldDrawArrows(true);
        placard.setAction([weakSelf = qv::WeakPtr<QVStyledEditorPlacards>(this)](QXPlacardView& sender) {
            QVStyledEditorPlacards* self = weakSelf.get();
            QVStyledPageController* controller = self ? self->m_controller.get() : nullptr;
            if (!controller)
                return;
            // The style menu, opened from the placard.
            auto* menu = new qv::Menu(qv::localizedString(QStringLiteral("Paragraph Styles")), &sender);
            // No pointer to the menu is kept here, so it deletes itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            controller->updateStyleMenu(*menu, controller);
            menu->popUpContextMenu(&sender, QPoint(0, 0));
        });
        update();
    }
    return placard;
}

QXPlacardView& QVStyledEditorPlacards::statusPlacard()
{
    const bool made = !m_statusPlacard;
    QString toolTip = qv::localizedString(QStringLiteral("Displays the style or snippet that will be applied when you type the tab (%C) or return (%C) key."));
    // Each pass replaces the first "%C" still left, so the first becomes the Tab arrow and the
    // second the Return arrow; a translation has to keep that order.
    for (QChar arrow : { TabArrow, ReturnArrow }) {
        if (const qsizetype at = toolTip.indexOf(QStringLiteral("%C")); at >= 0)
            toolTip.replace(at, 2, arrow);
    }
    QXPlacardView& placard = makePlacard(m_statusPlacard, QStringLiteral("Tab/Return Placard"), toolTip);
    if (made) {
        const QString none = qv::localizedString(QStringLiteral("Not Available"));
        // A starting text, needed because update() leaves this title alone when there is no view
        // or no status.
        placard.setTitle(statusStringForTabString(none, none));
        placard.sizeToFit();
        update();
    }
    return placard;
}

QXPlacardView& QVStyledEditorPlacards::wordCountPlacard()
{
    const bool made = !m_wordCountPlacard;
    QXPlacardView& placard = makePlacard(m_wordCountPlacard, QStringLiteral("Word Count Placard"), qv::localizedString(QStringLiteral("Displays the word count of the current selection.")));
    if (made) {
        placard.setAction([weakSelf = qv::WeakPtr<QVStyledEditorPlacards>(this)](QXPlacardView& sender) {
            if (QVStyledEditorPlacards* self = weakSelf.get(); self && self->m_controller.get())
                self->popovers().showTextStatistics(&sender);
        });
        // The width is taken from a six-digit sample, as update() changes this title without
        // resizing the placard.
        placard.setTitle(wordCountTitle(100000));
        placard.sizeToFit();
        update();
    }
    return placard;
}

QXPlacardView& QVStyledEditorPlacards::pageCountPlacard()
{
    const bool made = !m_pageCountPlacard;
    QXPlacardView& placard = makePlacard(m_pageCountPlacard, QStringLiteral("Page Count Placard"), qv::localizedString(QStringLiteral("Displays the page count.")));
    if (made) {
        placard.setAction([weakSelf = qv::WeakPtr<QVStyledEditorPlacards>(this)](QXPlacardView& sender) {
            if (QVStyledEditorPlacards* self = weakSelf.get(); self && self->m_controller.get())
                self->popovers().showGoToPage(&sender);
        });
        placard.setTitle(pageCountTitle(1000, true));
        placard.sizeToFit();
        update();
    }
    return placard;
}

// Falls back to the first view when none is active; null without a controller or when it has no
// view, which callers must handle.
qv::TextView* QVStyledEditorPlacards::inspectedView() const
{
    QVStyledPageController* controller = m_controller.get();
    if (!controller)
        return nullptr;
    qv::TextView* active = controller->activeTextView();
    return active ? active : controller->firstTextView();
}

// The flag merges requests: ten changes before the event loop runs again cause one update().
void QVStyledEditorPlacards::setNeedsUpdate()
{
    if (m_updatePending)
        return;
    m_updatePending = true;
    // The timer's context is the application, so it can fire after this object is destroyed; the
    // weak pointer then makes it do nothing.
    QTimer::singleShot(0, QCoreApplication::instance(), [weakSelf = qv::WeakPtr<QVStyledEditorPlacards>(this)] {
        if (QVStyledEditorPlacards* self = weakSelf.get())
            self->update();
    });
}

void QVStyledEditorPlacards::update()
{
    ++m_updateCount;
    // Cleared before the work, so a change made while updating can schedule another refresh. A
    // direct call does not cancel a timer already queued, which will update once more.
    m_updatePending = false;
    QVStyledPageController* controller = m_controller.get();
    qv::TextView* view = inspectedView();
    if (!controller)
        return;
    if (m_stylePlacard) {
        m_stylePlacard->setTitle(styleTitle(*controller, view));
        m_stylePlacard->sizeToFit();
    }
    if (m_statusPlacard && view) {
        // Without a status both the controller's status and the title keep their last text.
        if (const std::optional<QString> status = statusForTextView(*controller, *view, view->typingAttributes())) {
            controller->setStatus(*status);
            m_statusPlacard->setTitle(*status);
            m_statusPlacard->sizeToFit();
        }
    }
    if (m_wordCountPlacard)
        m_wordCountPlacard->setTitle(wordCountTitle(view ? wordCountForSelection(*controller, *view) : controller->wordCount()));
    // Runs whether or not the word count placard was made; a missing view counts as having no
    // selection.
    if (m_textWordCountHandler && (!view || view->selectedRange().length == 0))
        m_textWordCountHandler(controller->wordCount());
    if (m_pageCountPlacard) {
        const bool pages = controller->hasMultiplePages();
        const quint64 count = pages ? controller->numberOfPages() : 0;
        m_pageCountPlacard->setTitle(pageCountTitle(count, pages));
        if (count > 100000)
            m_pageCountPlacard->sizeToFit();
    }
}
