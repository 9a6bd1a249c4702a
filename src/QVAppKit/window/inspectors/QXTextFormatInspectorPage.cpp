// The page panes of the format inspector: margins, headers and footers, page numbers. They edit the
// master page of the inspected text and its page layout; each change registers its inverse with the
// text view's undo manager (so undoing calls the same setter, which registers the redo).

#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/layout/QVPageLayout.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"

// Page settings are not cached here: the getters ask the master page or its layout each time, and
// the setters write straight back to them. Margins and header or footer spacing go through
// `setPageLength`, the header and footer switches through `setMasterPageSwitch`, while mirroring
// and page numbering have setters of their own. A setter that has written ends with
// `pageDidChange`, which brings the controls up to date. Without a master page or layout the
// getters give no value, false or 0 and the setters do nothing, so the panes can be queried before
// a page is set.
QVPageLayout* QXTextFormatInspector::pageLayout() const
{
    return m_masterPage ? m_masterPage->pageLayout().get() : nullptr;
}

// Has to come after the write, as the controls follow the values the page holds at this moment.
void QXTextFormatInspector::pageDidChange()
{
    updateControls();
}

namespace {

// Reads one length through a member pointer. A missing layout gives no value, which stays distinct
// from a real length of 0.
std::optional<double> layoutValue(QVPageLayout* layout, double (QVPageLayout::*get)() const)
{
    if (!layout)
        return std::nullopt;
    return (layout->*get)();
}

} // namespace

// Shared path of the length setters. `get` and `setter` are the inspector's own pair, so the old
// value has the type the setter takes back, while `set` does the write on the layout. For example,
// changing a left margin from 72 to 90 records 72; undoing calls `setLeftMargin(72)`, which
// records 90 for the redo.
void QXTextFormatInspector::setPageLength(std::optional<double> points, std::optional<double> (QXTextFormatInspector::*get)() const,
    void (QXTextFormatInspector::*setter)(std::optional<double>), void (QVPageLayout::*set)(double))
{
    QVPageLayout* layout = pageLayout();
    // No value means there is nothing to write, so the present length stays; a length of 0 is a
    // value and is written.
    if (!layout || !points)
        return;
    // Undoing calls the same setter with the old value, which registers the redo.
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), old = (this->*get)(), setter] { (self.ptr()->*setter)(old); });
    (layout->*set)(*points);
    // Reached with or without an undo manager: lacking one, the change is still made, just not
    // recorded.
    pageDidChange();
}

std::optional<double> QXTextFormatInspector::contentTopMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::contentTopMargin);
}

void QXTextFormatInspector::setContentTopMargin(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::contentTopMargin, &QXTextFormatInspector::setContentTopMargin, &QVPageLayout::setContentTopMargin);
}

std::optional<double> QXTextFormatInspector::contentBottomMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::contentBottomMargin);
}

void QXTextFormatInspector::setContentBottomMargin(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::contentBottomMargin, &QXTextFormatInspector::setContentBottomMargin, &QVPageLayout::setContentBottomMargin);
}

std::optional<double> QXTextFormatInspector::leftMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::leftMargin);
}

void QXTextFormatInspector::setLeftMargin(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::leftMargin, &QXTextFormatInspector::setLeftMargin, &QVPageLayout::setLeftMargin);
}

std::optional<double> QXTextFormatInspector::rightMargin() const
{
    return layoutValue(pageLayout(), &QVPageLayout::rightMargin);
}

void QXTextFormatInspector::setRightMargin(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::rightMargin, &QXTextFormatInspector::setRightMargin, &QVPageLayout::setRightMargin);
}

// Has a value only while the master page has headers, even though the layout itself could be asked
// for one.
std::optional<double> QXTextFormatInspector::headerSpacing() const
{
    if (!m_masterPage || !m_masterPage->hasHeaders())
        return std::nullopt;
    return layoutValue(pageLayout(), &QVPageLayout::headerSpacing);
}

void QXTextFormatInspector::setHeaderSpacing(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::headerSpacing, &QXTextFormatInspector::setHeaderSpacing, &QVPageLayout::setHeaderSpacing);
}

// Follows the same rule as the header spacing, but depends on the page having footers.
std::optional<double> QXTextFormatInspector::footerSpacing() const
{
    if (!m_masterPage || !m_masterPage->hasFooters())
        return std::nullopt;
    return layoutValue(pageLayout(), &QVPageLayout::footerSpacing);
}

void QXTextFormatInspector::setFooterSpacing(std::optional<double> points)
{
    setPageLength(points, &QXTextFormatInspector::footerSpacing, &QXTextFormatInspector::setFooterSpacing, &QVPageLayout::setFooterSpacing);
}

// Any usage other than `MirroredUsage` counts as not mirrored, as does a missing layout.
bool QXTextFormatInspector::shouldMirrorPages() const
{
    return pageLayout() && pageLayout()->pageUsage() == QVPageLayout::MirroredUsage;
}

void QXTextFormatInspector::setShouldMirrorPages(bool mirror)
{
    QVPageLayout* layout = pageLayout();
    // Dropping calls that change nothing is what lets the undo step below store just `!mirror`:
    // past this point the old state is known to be the opposite.
    if (!layout || mirror == shouldMirrorPages())
        return;
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), mirror] { self->setShouldMirrorPages(!mirror); });
    // Switching mirroring off sets `AllPagesUsage`, whatever usage the page had before it was
    // mirrored.
    layout->setPageUsage(mirror ? QVPageLayout::MirroredUsage : QVPageLayout::AllPagesUsage);
    pageDidChange();
}

// The same left margin value is shown under either name; mirroring changes the label and not the
// getter or setter behind it.
QString QXTextFormatInspector::leftMarginLabel() const
{
    return qv::localizedString(shouldMirrorPages() ? QStringLiteral("Outside") : QStringLiteral("Left"));
}

QString QXTextFormatInspector::rightMarginLabel() const
{
    return qv::localizedString(shouldMirrorPages() ? QStringLiteral("Inside") : QStringLiteral("Right"));
}

// Shared path of the four header and footer switches, which live on the master page and not on its
// layout. Turning a switch on records a call of `setter` with false; when undone, that call finds
// the switch on, passes the check below and records true as the redo.
void QXTextFormatInspector::setMasterPageSwitch(bool value, bool (QVMasterPage::*get)() const, void (QVMasterPage::*set)(bool),
    void (QXTextFormatInspector::*setter)(bool))
{
    // Only a change registers its opposite.
    if (!m_masterPage || value == (m_masterPage.get()->*get)())
        return;
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), value, setter] { (self.ptr()->*setter)(!value); });
    (m_masterPage.get()->*set)(value);
    pageDidChange();
}

bool QXTextFormatInspector::differentFirstHeader() const
{
    return m_masterPage && m_masterPage->differentFirstHeader();
}

void QXTextFormatInspector::setDifferentFirstHeader(bool different)
{
    setMasterPageSwitch(different, &QVMasterPage::differentFirstHeader, &QVMasterPage::setDifferentFirstHeader, &QXTextFormatInspector::setDifferentFirstHeader);
}

bool QXTextFormatInspector::differentHeaders() const
{
    return m_masterPage && m_masterPage->differentHeaders();
}

void QXTextFormatInspector::setDifferentHeaders(bool different)
{
    setMasterPageSwitch(different, &QVMasterPage::differentHeaders, &QVMasterPage::setDifferentHeaders, &QXTextFormatInspector::setDifferentHeaders);
}

bool QXTextFormatInspector::differentFirstFooter() const
{
    return m_masterPage && m_masterPage->differentFirstFooter();
}

void QXTextFormatInspector::setDifferentFirstFooter(bool different)
{
    setMasterPageSwitch(different, &QVMasterPage::differentFirstFooter, &QVMasterPage::setDifferentFirstFooter, &QXTextFormatInspector::setDifferentFirstFooter);
}

bool QXTextFormatInspector::differentFooters() const
{
    return m_masterPage && m_masterPage->differentFooters();
}

void QXTextFormatInspector::setDifferentFooters(bool different)
{
    setMasterPageSwitch(different, &QVMasterPage::differentFooters, &QVMasterPage::setDifferentFooters, &QXTextFormatInspector::setDifferentFooters);
}

// Derived from the first page number, where 0 stands for none: 0 gives index 0, while 1 or 12 both
// give index 1.
quint64 QXTextFormatInspector::pageNumberingMatrixIndex() const
{
    return pageLayout() && pageLayout()->firstPageNumber() != 0 ? 1 : 0;
}

void QXTextFormatInspector::setPageNumberingMatrixIndex(quint64 index)
{
    if (QVPageLayout* layout = pageLayout()) {
        // The index itself serves as the page number: 0 removes the first page number and 1 starts
        // numbering at page 1.
        layout->setFirstPageNumber(index);
        pageDidChange();
    }
}

// Turns the layout's 0 into no value, so a caller does not see 0 as a page number.
std::optional<qint64> QXTextFormatInspector::firstPageNumber() const
{
    if (!pageLayout() || pageLayout()->firstPageNumber() == 0)
        return std::nullopt;
    return qint64(pageLayout()->firstPageNumber());
}

// No value leaves the numbering as it is; removing the first page number takes an explicit 0.
void QXTextFormatInspector::setFirstPageNumber(std::optional<qint64> number)
{
    QVPageLayout* layout = pageLayout();
    if (!layout || !number)
        return;
    // With no number set before, `old` is empty and would be ignored by this setter, so it is
    // recorded as 0. Undoing a change from none to 5 thus calls the setter with 0 and brings back
    // none.
    if (qv::UndoManager* undo = undoManager())
        undo->registerUndo(this, [self = qv::Ref(*this), old = firstPageNumber()] { self->setFirstPageNumber(old.value_or(0)); });
    // Clamped before the cast, since a negative number would wrap to a huge unsigned one: -3 is
    // stored as 0, meaning no first page number.
    layout->setFirstPageNumber(quint64(std::max<qint64>(0, *number)));
    pageDidChange();
}
