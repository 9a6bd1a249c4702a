// The page panes of the format inspector: margins, headers and footers, page numbers. They edit the
// master page of the inspected text and its page layout; each change registers its inverse with the
// text view's undo manager (so undoing calls the same setter, which registers the redo).

#include "QVAppKit/inspectors/QXTextFormatInspector.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"

// Borrowed from the master page, which must outlive its use. Null without a master page; the
// margin, spacing and numbering code below takes that as nothing to show or change.
QVPageLayout* QXTextFormatInspector::pageLayout() const
{
    return m_masterPage ? m_masterPage->pageLayout().get() : nullptr;
}

// Called after the new value is in place, so that the controls are refreshed from it.
void QXTextFormatInspector::pageDidChange()
{
    updateControls();
}

namespace {

// Takes the getter as a member pointer so that the number properties share one null check. An
// empty result means there is no layout, which differs from a margin of 0.
std::optional<double> layoutValue(QVPageLayout* layout, double (QVPageLayout::*get)() const)
{
    if (!layout)
        return std::nullopt;
    return (layout->*get)();
}

} // namespace

// One undoable number setter of the page layout: registers the old value, then sets the new one.
#define QX_PAGE_NUMBER_SETTER(Name, getter, layoutSetter)                                           \
    void QXTextFormatInspector::Name(std::optional<double> points)                                  \
    {                                                                                               \
        QVPageLayout* layout = pageLayout();                                                        \
        if (!layout || !points)                                                                     \
            return;                                                                                 \
        if (qv::UndoManager* undo = undoManager())                                                  \
            undo->registerUndo(this, [self = qv::Ref(*this), old = getter()] { self->Name(old); }); \
        layout->layoutSetter(*points);                                                              \
        pageDidChange();                                                                            \
    }

std::optional<double> QXTextFormatInspector::contentTopMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::contentTopMargin);
}
// Changing 72 to 90 registers 72 and then sets 90; the old value has to be read before the layout
// changes. An empty number returns early, with neither a change nor an undo step.
QX_PAGE_NUMBER_SETTER(setContentTopMargin, contentTopMargin, setContentTopMargin)

std::optional<double> QXTextFormatInspector::contentBottomMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::contentBottomMargin);
}
// Without an undo manager the margin is still changed, just not registered. The step holds a
// qv::Ref to the inspector it will call.
QX_PAGE_NUMBER_SETTER(setContentBottomMargin, contentBottomMargin, setContentBottomMargin)

std::optional<double> QXTextFormatInspector::leftMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::leftMargin);
}
QX_PAGE_NUMBER_SETTER(setLeftMargin, leftMargin, setLeftMargin)

std::optional<double> QXTextFormatInspector::rightMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::rightMargin);
}
QX_PAGE_NUMBER_SETTER(setRightMargin, rightMargin, setRightMargin)

std::optional<double> QXTextFormatInspector::headerSpacing() const
{
    // A page without headers reports no spacing, even though its layout exists.
    if (!m_masterPage || !m_masterPage->hasHeaders())
        return std::nullopt;
    return layoutValue(pageLayout(), &QVPageLayout::headerSpacing);
}
QX_PAGE_NUMBER_SETTER(setHeaderSpacing, headerSpacing, setHeaderSpacing)

std::optional<double> QXTextFormatInspector::footerSpacing() const
{
    // The same rule for footers, tested separately from headers.
    if (!m_masterPage || !m_masterPage->hasFooters())
        return std::nullopt;
    return layoutValue(pageLayout(), &QVPageLayout::footerSpacing);
}
QX_PAGE_NUMBER_SETTER(setFooterSpacing, footerSpacing, setFooterSpacing)

#undef QX_PAGE_NUMBER_SETTER

bool QXTextFormatInspector::shouldMirrorPages() const
{
    // Any usage other than MirroredUsage, or no layout at all, counts as not mirrored.
    return pageLayout() && pageLayout()->pageUsage() == QVPageLayout::MirroredUsage;
}

void QXTextFormatInspector::setShouldMirrorPages(bool mirror)
{
    QVPageLayout* layout = pageLayout();
    // The undo step is simply the opposite value, which is right only if the value really changes;
    // hence the return when it is already set.
    if (!layout || mirror == shouldMirrorPages())
        return;
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), mirror] { self->setShouldMirrorPages(!mirror); });
    // Switching off gives AllPagesUsage.
    layout->setPageUsage(mirror ? QVPageLayout::MirroredUsage : QVPageLayout::AllPagesUsage);
    pageDidChange();
}

QString QXTextFormatInspector::leftMarginLabel() const
{
    // Only the caption depends on mirroring: the number beneath it is leftMargin either way. Both
    // captions test the same flag, so they switch as a pair.
    return qv::localizedString(shouldMirrorPages() ? QStringLiteral("Outside") : QStringLiteral("Left"));
}

QString QXTextFormatInspector::rightMarginLabel() const
{
    return qv::localizedString(shouldMirrorPages() ? QStringLiteral("Inside") : QStringLiteral("Right"));
}

// One undoable switch of the master page: only a change registers its opposite.
#define QX_MASTER_PAGE_SWITCH(Name, Setter)                                                     \
    bool QXTextFormatInspector::Name() const { return m_masterPage && m_masterPage->Name(); }   \
    void QXTextFormatInspector::Setter(bool value)                                              \
    {                                                                                           \
        if (!m_masterPage || value == Name())                                                   \
            return;                                                                             \
        if (qv::UndoManager* undo = undoManager())                                              \
            undo->registerUndo(this, [self = qv::Ref(*this), value] { self->Setter(!value); }); \
        m_masterPage->Setter(value);                                                            \
        pageDidChange();                                                                        \
    }

// The macro uses one name for the inspector's method and the master page's, so both classes must
// spell them alike. Without a master page the getter is false and the setter does nothing. Setting
// true over false registers false; setting true again registers nothing.
QX_MASTER_PAGE_SWITCH(differentFirstHeader, setDifferentFirstHeader)
QX_MASTER_PAGE_SWITCH(differentHeaders, setDifferentHeaders)
QX_MASTER_PAGE_SWITCH(differentFirstFooter, setDifferentFirstFooter)
QX_MASTER_PAGE_SWITCH(differentFooters, setDifferentFooters)

#undef QX_MASTER_PAGE_SWITCH

quint64 QXTextFormatInspector::pageNumberingMatrixIndex() const
{
    // A first page number of 0 stands for no number of its own. Any other, say 5, gives index 1.
    return pageLayout() && pageLayout()->firstPageNumber() != 0 ? 1 : 0;
}

void QXTextFormatInspector::setPageNumberingMatrixIndex(quint64 index)
{
    if (QVPageLayout* layout = pageLayout()) {
        // The index itself is stored as the number: choice 0 clears it, and choice 1 starts at
        // page 1, even where the number was 5 before.
        layout->setFirstPageNumber(index);
        pageDidChange();
    }
}

std::optional<qint64> QXTextFormatInspector::firstPageNumber() const
{
    // Zero becomes an empty value, so a caller never gets 0 as a page number.
    if (!pageLayout() || pageLayout()->firstPageNumber() == 0)
        return std::nullopt;
    return qint64(pageLayout()->firstPageNumber());
}

void QXTextFormatInspector::setFirstPageNumber(std::optional<qint64> number)
{
    QVPageLayout* layout = pageLayout();
    if (!layout || !number)
        return;
    // An empty old value is registered as 0, because this setter ignores an empty number and the
    // undo would do nothing. Going from none to 5 registers 0, and undoing that brings back none.
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), old = firstPageNumber()] { self->setFirstPageNumber(old.value_or(0)); });
    // Clamped before the cast to unsigned: -3 becomes 0, and so no number, instead of a huge one.
    layout->setFirstPageNumber(quint64(std::max<qint64>(0, *number)));
    pageDidChange();
}
