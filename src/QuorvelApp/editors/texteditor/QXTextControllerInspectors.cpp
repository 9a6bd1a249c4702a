// What a text editor supplies to its window's inspector panel and status bar: the three inspectors (the
// panel's shared file and format inspectors, and a comment inspector of its own) with the text view they
// work on, and the placards of the user's choice of file options.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/fileinspectors/QXFileInspectors.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/window/inspectors/QXCommentInspector.h"
#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorPlacards.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "QVRDF/RDFResource.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/itemviews/ArrayController.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>

#include <algorithm>

// Inspectors -------------------------------------------------------------------------------------------------

quint64 QXTextController::supportedInspectorTypes() const
{
    // The types are combined as bit flags. Of the three, inspectorForType answers only for the
    // comment type; the file and format inspectors come from their own methods below.
    return QXFileInspectorType | QXFormatInspectorType | QXCommentInspectorType;
}

qv::ViewController* QXTextController::fileInspectorForController(QXInspectorController& panel)
{
    // Either the document or the text object can be absent. Whatever depends on the absent one is
    // then passed as null: no text object means no resource, and no document means no undo
    // manager.
    QuorvelDocument* project = document();
    return QXFileInspectors::textFileInspector(panel, project, m_styledTextObject ? m_styledTextObject->textFileResource().get() : nullptr, m_styledTextObject.get(), project ? &project->undoManager() : nullptr);
}

// The inspector belongs to the panel and not to this editor, so its text view and master page are
// set again on each request. willShowInspector repeats this, because another editor may have
// pointed the shared inspector at its own text in between.
qv::ViewController* QXTextController::formatInspectorForController(QXInspectorController& panel)
{
    QXTextFormatInspector& inspector = panel.textFormatInspector();
    inspector.setTextView(textViewForInspector());
    inspector.setMasterPage(qv::RefPtr<QVMasterPage>(&masterPage()));
    return &inspector;
}

// Makes the comment inspector on the first request and keeps it, so later requests return the same
// object. Other types give null.
qv::ViewController* QXTextController::inspectorForType(QXInspectorController&, quint64 type)
{
    if (type != QXCommentInspectorType)
        return nullptr;
    if (!m_commentInspector) {
        m_commentInspector = qv::make<QXCommentInspector>();
        m_commentInspector->setDelegate(this, m_comments);
        // The text object is named as the sender to observe, so the handler follows this text's
        // markers. The observation is made together with the inspector, inside the creation block,
        // so repeated requests don't register it again.
        if (m_styledTextObject) {
            m_commentMarkersObservation = qv::NotificationCenter::defaultCenter().addObserver(this, QXStyledTextObjectMarkersDidChangeNotification, m_styledTextObject.get(),
                [this](const qv::Notification& notice) {
                    if (m_commentInspector)
                        m_commentInspector->noteNewComments(notice.userInfo.value(QStringLiteral("newMarkers")).toArray(), notice.userInfo.value(QStringLiteral("deletedMarkers")).toArray());
                });
        }
    }
    // Outside the creation block on purpose: a kept inspector also has to be pointed at the
    // current first view and to list the comments as they are now.
    m_commentInspector->setTextView(firstTextView());
    m_commentInspector->updateComments();
    return m_commentInspector.get();
}

void QXTextController::willShowInspector(qv::ViewController& inspector)
{
    // Remembered so that setHasMultiplePages can hand the visible inspector a new text view when
    // the layout changes.
    m_currentInspector = &inspector;
    if (auto* format = dynamic_cast<QXTextFormatInspector*>(&inspector)) {
        format->setTextView(textViewForInspector());
        format->setMasterPage(qv::RefPtr<QVMasterPage>(&masterPage()));
    } else if (auto* comments = dynamic_cast<QXCommentInspector*>(&inspector)) {
        // Showing the comment inspector also brings hidden comments back into the text. The call
        // is a toggle, so it must run only while comments are hidden; otherwise it would hide
        // them. It comes before updateComments, so the list is built after the change.
        if (m_styledTextObject && m_styledTextObject->commentsHidden() && didFinishLayout())
            m_comments->toggleComments();
        comments->setTextView(firstTextView());
        comments->updateComments();
    }
}

void QXTextController::willHideInspector(qv::ViewController*)
{
    m_currentInspector = nullptr;
}

// Finds the text view a command should act on. A focused text view counts only if this controller
// is its delegate, so focus in another editor or in a plain field falls back to the first text
// view. The result can be null when there is no view yet.
qv::TextView* QXTextController::focusedTextView() const
{
    auto* focused = dynamic_cast<qv::TextView*>(QApplication::focusWidget());
    if (focused && focused->delegate() == static_cast<const qv::TextViewDelegate*>(this))
        return focused;
    return firstTextView();
}

void QXTextController::setHasMultiplePages(bool multiple)
{
    // The base class switches the layout first, so the text views asked for below are those of the
    // new layout.
    QVStyledPageController::setHasMultiplePages(multiple);
    // With no inspector showing, the pointer is null and both casts fail, so nothing is updated.
    if (auto* format = dynamic_cast<QXTextFormatInspector*>(m_currentInspector.get()))
        format->setTextView(textViewForInspector());
    else if (auto* comments = dynamic_cast<QXCommentInspector*>(m_currentInspector.get())) {
        comments->setTextView(firstTextView());
        comments->updateComments();
    }
    if (m_placards)
        m_placards->setNeedsUpdate();
    // The page count joins or leaves the status bar.
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
}

// Status bar -------------------------------------------------------------------------------------------------

namespace {

// A null value under this key means the text has no goal: the progress placard is then left out of
// the status bar and is not updated.
const QString WordCountGoalKey = QStringLiteral("wordCountGoal");

} // namespace

QVStyledEditorPlacards& QXTextController::placards()
{
    if (!m_placards) {
        m_placards = qv::make<QVStyledEditorPlacards>(*this);
        // Word counts can arrive before the progress placard exists, or when the text has no goal.
        // The test keeps the handler from doing anything then, and it never creates the placard
        // itself.
        m_placards->setTextWordCountHandler([this](quint64 count) {
            if (m_progressPlacard)
                updateWordCountProgressPlacard(count);
        });
    }
    return *m_placards;
}

QXProgressPlacardView& QXTextController::progressPlacard()
{
    if (!m_progressPlacard) {
        m_progressPlacard = std::make_unique<QXProgressPlacardView>();
        m_progressPlacard->setObjectName(QStringLiteral("textProgressPlacard"));
        m_progressPlacard->setGeometry(0, 0, 96, 26);
        // Filled at once from the current count, or it would show no progress until the next count
        // arrives. The member must already be set here, because the update returns early without
        // it.
        updateWordCountProgressPlacard(wordCount());
    }
    return *m_progressPlacard;
}

void QXTextController::updateWordCountProgressPlacard(quint64 count)
{
    RDFResource* item = resource();
    const qv::Value goal = item ? item->valueForKey(WordCountGoalKey) : qv::Value();
    if (!m_progressPlacard || goal.isNull())
        return;
    // Stored as a literal of the item, or as a number.
    const double target = goal.kind() == qv::Value::Kind::String ? goal.toString().toDouble() : goal.toDouble();
    // The share is held between 0 and 1: 750 words of 1000 give 0.75, and 1200 of 1000 give 1.2,
    // cut to 1.0. A goal of zero or less, or a string that is not a number (which converts to 0),
    // shows as complete and avoids a division by zero.
    m_progressPlacard->setProgress(target <= 0 ? 1.0 : std::clamp(double(count) / target, 0.0, 1.0));
    m_progressPlacard->update();
}

// Maps one status option to its placard, making it on first use. The placards stay owned by this
// controller or by its placards object, so callers must not delete them. The "none" option gives
// null silently; an unknown one gives null with a warning.
QXPlacardView* QXTextController::placardForOption(const QString& option)
{
    QXPlacardView* placard = nullptr;
    if (option == QXStatusOptionStats)
        placard = &placards().wordCountPlacard();
    else if (option == QXStatusOptionShortcuts)
        placard = &placards().statusPlacard();
    else if (option == QXStatusOptionSelectionInfo)
        placard = &placards().stylePlacard();
    else if (option == QXStatusOptionKind) {
        if (!m_kindPlacard) {
            m_kindPlacard = std::make_unique<QXPlacardView>();
            m_kindPlacard->setObjectName(QXStatusOptionKind);
            m_kindPlacard->setTitle(qv::localizedString(QStringLiteral("Text File")));
        }
        placard = m_kindPlacard.get();
    } else if (option != QXStatusOptionNone) {
        qWarning("Unknown file status option %s", qPrintable(option));
    }
    // Sized on each request and not just at creation, since the text in a kept placard may have
    // changed.
    if (placard)
        placard->sizeToFit();
    return placard;
}

std::optional<QList<QXPlacardView*>> QXTextController::statusBarItemsForView(QXToolbarStatusView& view)
{
    QList<QXPlacardView*> items = QXPlacardsForOptions(view, QXStatusOptions::defaultFileOptions(), [this](const QString& option) { return placardForOption(option); });
    // A text with a goal shows how far it has come, after its word count.
    if (RDFResource* item = resource(); item && !item->valueForKey(WordCountGoalKey).isNull()) {
        // If the word count stands at index 0, the progress goes in at 1. If the user left the
        // word count out, indexOf gives -1 and the progress goes to the end. The member is read
        // directly because it is still null when none of the chosen options needed it.
        const qsizetype count = m_placards ? items.indexOf(&m_placards->wordCountPlacard()) : -1;
        items.insert(count >= 0 ? count + 1 : items.size(), &progressPlacard());
    }
    // Appended after the progress placard has been placed, so the page count is last whichever
    // options were chosen.
    if (hasMultiplePages())
        items.append(&placards().pageCountPlacard());
    placards().update();
    return items;
}

// Style picker ---------------------------------------------------------------------------------------------

QString QXTextController::touchBarStyleTitle() const
{
    // The active view comes first; without one, the title describes the same view the format
    // inspector works on.
    qv::TextView* view = activeTextView();
    if (!view)
        view = textViewForInspector();
    const qv::ValueDictionary typing = view ? view->typingAttributes() : qv::ValueDictionary();
    auto* style = typing.value(QVParagraphStyleAttributeName).object<QVStyle>();
    if (!style)
        return qv::localizedString(QStringLiteral("No Selection"));
    // The typing attributes are compared with the style itself. If they add nothing, the plain
    // name is shown, such as "Body"; if they differ from it, the title becomes "Body*".
    if (style->derivedParagraphStyleWithAttributes(typing)->isEmpty())
        return style->displayName();
    return QStringLiteral("%1*").arg(style->displayName());
}

// Keeps the order of the style controller's arranged objects and leaves out styles without a
// display name, which could not be told apart in a list of titles.
QStringList QXTextController::touchBarStyleTitles() const
{
    QStringList titles;
    for (qv::Object* object : styleController().arrangedObjects()) {
        if (auto* style = dynamic_cast<QVStyle*>(object); style && !style->displayName().isEmpty())
            titles << style->displayName();
    }
    return titles;
}

// The title is the only link back to the style, so of two styles with the same display name the
// first in arranged order is applied. A title that matches none does nothing.
void QXTextController::touchBarStyleAction(const QString& title)
{
    for (qv::Object* object : styleController().arrangedObjects()) {
        if (auto* style = dynamic_cast<QVStyle*>(object); style && style->displayName() == title) {
            doApplyStyle(style);
            return;
        }
    }
}
