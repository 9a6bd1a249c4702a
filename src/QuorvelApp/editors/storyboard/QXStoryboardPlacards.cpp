/*
 * Supplies a storyboard's status bar with placards and keeps their texts current. The controller
 * makes its QXStoryboardPlacards on demand; statusBarItemsForView takes the option list for the
 * shown container and has placardForOption answer the options. The stats, shortcuts and selection
 * placards are built on first request, and from then on the selection notification and the
 * observed descendant count refresh them. An update method returns at once while its placard does
 * not exist, so observing can start in the constructor, before the bar has asked for anything.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardPlacards.h"

#include "QuorvelApp/model/document/ProjectTextObjects.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/placards/QXOptionPlacards.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/model/textfile/QXTextOutlineRoot.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

RDFResource* representedResource(const QXStoryboardController& storyboard)
{
    // Null when nothing is represented or the object is not an RDFResource.
    return dynamic_cast<RDFResource*>(storyboard.representedObject().objectPointer());
}

bool isHeading(const QXStoryboardController& storyboard, const RDFResource* resource)
{
    QuorvelDocument* document = storyboard.document();
    return document && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(resource);
}

} // namespace

QXStoryboardPlacards::QXStoryboardPlacards(QXStoryboardController& storyboard)
    : m_storyboard(storyboard)
{
    observeStoryboard();
}

QXStoryboardPlacards::~QXStoryboardPlacards()
{
    // The notification block captures this, so it must be gone before the object is.
    if (m_selectionObserver)
        qv::NotificationCenter::defaultCenter().removeObserver(m_selectionObserver);
}

void QXStoryboardPlacards::observeStoryboard()
{
    if (QVStackView* board = m_storyboard.stackView()) {
        m_selectionObserver = qv::NotificationCenter::defaultCenter().addObserver(this, QVStackViewSelectionDidChangeNotification, board,
            [this](const qv::Notification&) {
                updateShortcutsPlacard();
                updateSelectionPlacard();
            });
    }
    // The callback ignores the change it receives and has the count read anew through
    // countOfItemsInside.
    if (RDFResource* shown = representedResource(m_storyboard))
        m_countObservation = shown->observe(QStringLiteral("countOfDescendents"), {}, [this](qv::Object&, const qv::KeyValueChange&) { updateStatsPlacard(); });
}

QStringList QXStoryboardPlacards::optionsForContainer() const
{
    RDFResource* shown = representedResource(m_storyboard);
    // Tested ahead of the folder type, so that a heading whose type is RDFSeqClass still gets the
    // file options.
    if (ProjectItemTypes::resourceIsStyledTextObject(shown) || isHeading(m_storyboard, shown))
        return QXStatusOptions::defaultFileOptions();
    if (shown && shown->resourceType() == RDFSeqClass)
        return QXStatusOptions::defaultFolderOptions();
    return QXStatusOptions::defaultSheetOptions();
}

QXPlacardView* QXStoryboardPlacards::placardForOption(const QString& option)
{
    const auto kind = [this, &option]() -> QXPlacardView& {
        // The assignment deletes the kind placard made by the previous call, so a pointer kept
        // from then is no longer valid. Making it anew also means its title needs no update
        // method.
        m_kindPlacard = std::make_unique<QXPlacardView>();
        m_kindPlacard->setName(option);
        m_kindPlacard->setObjectName(option);
        m_kindPlacard->setTitle(kindText());
        return *m_kindPlacard;
    };
    // Handed over as callables, not as finished placards, so that asking for one option need not
    // build the others.
    return QXOptionPlacards::placardForOption(option, { [this]() -> QXPlacardView& { return statsPlacard(); }, [this]() -> QXPlacardView& { return shortcutsPlacard(); }, [this]() -> QXPlacardView& { return selectionPlacard(); }, kind });
}

QXPlacardView& QXStoryboardPlacards::statsPlacard()
{
    // The member is assigned before the update runs, since the update returns early while it is
    // null. The shortcuts and selection placards below rely on the same order.
    if (!m_statsPlacard) {
        m_statsPlacard = std::make_unique<QXPlacardView>();
        m_statsPlacard->setName(QXStatusOptionStats);
        m_statsPlacard->setObjectName(QXStatusOptionStats);
        updateStatsPlacard();
    }
    return *m_statsPlacard;
}

QXPlacardView& QXStoryboardPlacards::shortcutsPlacard()
{
    if (!m_shortcutsPlacard) {
        m_shortcutsPlacard = std::make_unique<QXPlacardView>();
        m_shortcutsPlacard->setName(QXStatusOptionShortcuts);
        m_shortcutsPlacard->setObjectName(QXStatusOptionShortcuts);
        updateShortcutsPlacard();
    }
    return *m_shortcutsPlacard;
}

QXPlacardView& QXStoryboardPlacards::selectionPlacard()
{
    if (!m_selectionPlacard) {
        m_selectionPlacard = std::make_unique<QXPlacardView>();
        m_selectionPlacard->setName(QXStatusOptionSelectionInfo);
        m_selectionPlacard->setObjectName(QXStatusOptionSelectionInfo);
        updateSelectionPlacard();
    }
    return *m_selectionPlacard;
}

void QXStoryboardPlacards::updateStatsPlacard()
{
    if (!m_statsPlacard)
        return;
    m_statsPlacard->setTitle(QXOptionPlacards::itemCountText(m_storyboard.countOfItemsInside()));
    // Fitted after the title is set, because the new text decides the size.
    m_statsPlacard->sizeToFit();
}

void QXStoryboardPlacards::updateShortcutsPlacard()
{
    if (!m_shortcutsPlacard)
        return;
    // A throwaway menu: the controller fills it as it would its add menu, the shortcuts are read
    // out as text, and it goes when the method returns.
    qv::Menu menu;
    m_storyboard.fillAddMenu(menu, false);
    m_shortcutsPlacard->setTitle(QXOptionPlacards::shortcutsText(menu));
    m_shortcutsPlacard->sizeToFit();
}

void QXStoryboardPlacards::updateSelectionPlacard()
{
    if (!m_selectionPlacard)
        return;
    m_selectionPlacard->setTitle(selectionText());
    m_selectionPlacard->sizeToFit();
}

QString QXStoryboardPlacards::kindText() const
{
    RDFResource* shown = representedResource(m_storyboard);
    if (!shown)
        return {};
    if (ProjectItemTypes::resourceIsStyledTextObject(shown))
        return qv::localizedString(QStringLiteral("Text File"));
    // Leaves skip this branch, so a heading without children is named by its item type below and
    // not as "Text".
    if (!shown->isLeaf())
        return qv::localizedString(isHeading(m_storyboard, shown) ? QStringLiteral("Text") : QStringLiteral("Folder"));
    return ProjectItemTypes::localizedNameForResource(*shown);
}

QString QXStoryboardPlacards::selectionText() const
{
    const RDFResourceList selected = m_storyboard.selectedResources();
    // selectedResources leaves out selected objects that are not resources, so a selection made up
    // of those also reads as none.
    if (selected.isEmpty())
        return qv::localizedString(QStringLiteral("No Selection"));
    if (selected.size() > 1)
        return qv::localizedString(QStringLiteral("Multiple Selection"));
    // The reference stays good because the list holds a counted reference to the item until the
    // method returns.
    const RDFResource& item = *selected.first();
    if (ProjectItemTypes::resourceIsStyledTextObject(&item))
        return qv::localizedString(QStringLiteral("Text File"));
    QuorvelDocument* document = m_storyboard.document();
    if (document && isHeading(m_storyboard, &item)) {
        // A heading has no text object of its own; its URL is reduced to the base URL, under which
        // the document finds the text. If none is found, the item type's name is used.
        qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(item.URL()));
        if (text) {
            // A leaf is named as level 0 however deep it lies; a heading with children at outline
            // depth 2 is named as level 2.
            return text->defaultNameForLevel(item.isLeaf() ? 0 : QXTextOutlineRoot::outlineDepthOfResource(*text, item));
        }
    }
    return ProjectItemTypes::localizedNameForResource(item);
}

// With a resource this is the number of its descendants; without one it falls back to the number
// of stacks on the board, or 0 when there is no board.
qint64 QXStoryboardController::countOfItemsInside()
{
    if (RDFResource* shown = representedResource(*this))
        return shown->countOfDescendents();
    QVStackView* board = stackView();
    return board ? numberOfStacksInStackView(*board) : 0;
}

QXStoryboardPlacards& QXStoryboardController::placards()
{
    // The constructor attaches its observers to the board and resource present at that moment and
    // does not look again, so the first call belongs after both are set.
    if (!m_placards)
        m_placards = std::make_unique<QXStoryboardPlacards>(*this);
    return *m_placards;
}

std::optional<QList<QXPlacardView*>> QXStoryboardController::statusBarItemsForView(QXToolbarStatusView& view)
{
    QXStoryboardPlacards& own = placards();
    // The lambda refers to the object that m_placards owns, not to a local, so it holds for as
    // long as that object does.
    return QXPlacardsForOptions(view, own.optionsForContainer(), [&own](const QString& option) { return own.placardForOption(option); });
}
