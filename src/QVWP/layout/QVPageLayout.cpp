/*
 * Holds the geometry of a page and tells two audiences about its changes: key-value observers, key
 * by key, and listeners of the did-change notification, once for each outermost edit. The distance
 * from the page edge to the body is not stored but is the page margin plus the height of the
 * header or footer box. Several paths can therefore change it, and a hold counter keeps compound
 * changes from announcing it more than once. Setters store what they are given; the limits live in
 * the validators, which a caller has to run beforehand.
 */
#include "QVWP/layout/QVPageLayout.h"

#include "QVWP/formatters/QXPageSizeFormatter.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"

#include <QBuffer>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

static const qv::ClassRegistration<QVPageLayout> QVPageLayoutRegistration(QStringLiteral("QVPageLayout"));

QVPageLayout::QVPageLayout()
    : m_headerStyle(qv::make<QVHeaderFooterStyle>())
    , m_footerStyle(qv::make<QVHeaderFooterStyle>())
{
    // The boxes must exist before they are watched.
    watchBoxes();
}

// Announces a change of a content margin unless a hold is in force, in which case the change runs
// silently. The usual pattern is this call outside and holdContentMargins() inside: one
// announcement wraps several silent steps.
template<typename F>
void QVPageLayout::changeContentMargin(const QString& key, F&& change)
{
    if (m_holdingContentMargins)
        change();
    else
        changeValueForKey(key, std::forward<F>(change));
}

// A counter rather than a flag, so that holds can nest. The guard object lowers it on every way
// out, an exception included.
template<typename F>
void QVPageLayout::holdContentMargins(F&& change)
{
    struct Hold {
        int& count;
        explicit Hold(int& count)
            : count(count) { ++count; }
        ~Hold() { --count; }
    } hold(m_holdingContentMargins);
    change();
}

// Follows the height of both boxes, since a box can be changed directly, without a setter of the
// layout. Must run again whenever a box is replaced, or the layout would go on following the old
// one. The callbacks capture this layout, so another layout cannot share the watches.
void QVPageLayout::watchBoxes()
{
    const auto watch = [this](const qv::RefPtr<QVHeaderFooterStyle>& box, const QString& key) {
        if (!box)
            return qv::KeyValueObservation();
        // The prior option brings a call before the change as well as after it, which is needed to
        // send the will-change half while the old height still stands.
        return box->observe(QVHeaderFooterStyle::Key::minimumHeight, qv::KeyValueObservingOption::Prior,
            [this, key](qv::Object&, const qv::KeyValueChange& change) {
                if (change.isPrior) {
                    // The decision is made before the change and kept on a stack, so that each
                    // did-change matches its will-change even when changes nest or the hold begins
                    // or ends in between.
                    m_boxNotices.push_back(m_holdingContentMargins == 0);
                    if (m_boxNotices.back())
                        willChangeValueForKey(key);
                } else if (!m_boxNotices.empty()) {
                    const bool sent = m_boxNotices.back();
                    m_boxNotices.pop_back();
                    if (sent)
                        didChangeValueForKey(key);
                }
            });
    };
    m_headerWatch = watch(m_headerStyle, Key::contentTopMargin);
    m_footerWatch = watch(m_footerStyle, Key::contentBottomMargin);
}

qv::Ref<QVPageLayout> QVPageLayout::pageLayoutWithPrintInfo(const qv::PrintInfo& printInfo)
{
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    layout->setStateWithPrintInfo(printInfo);
    return layout;
}

// Fills a new layout field by field and announces none of it. The edit nesting comes along: a copy
// taken in the middle of an edit posts nothing until its own endEditing() calls bring the count to
// zero.
qv::Ref<QVPageLayout> QVPageLayout::copy() const
{
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    static_cast<QVStyleObject&>(*layout) = *this;
    layout->m_editNesting = m_editNesting;
    layout->m_pageSize = m_pageSize;
    layout->m_orientation = m_orientation;
    layout->m_topMargin = m_topMargin;
    layout->m_bottomMargin = m_bottomMargin;
    layout->m_leftMargin = m_leftMargin;
    layout->m_rightMargin = m_rightMargin;
    // The boxes are copied too; shared ones would let a change in one layout move the body in the
    // other.
    layout->m_headerStyle = m_headerStyle ? qv::RefPtr<QVHeaderFooterStyle>(m_headerStyle->copy()) : nullptr;
    layout->m_footerStyle = m_footerStyle ? qv::RefPtr<QVHeaderFooterStyle>(m_footerStyle->copy()) : nullptr;
    layout->m_pageUsage = m_pageUsage;
    layout->m_backgroundImage = m_backgroundImage;
    layout->m_firstPageNumber = m_firstPageNumber;
    layout->m_firstPageIsOnLeft = m_firstPageIsOnLeft;
    // The constructor watched the default boxes, which have been replaced since.
    layout->watchBoxes();
    return layout;
}

void QVPageLayout::setStateWithPrintInfo(const qv::PrintInfo& printInfo)
{
    // Groups the setters below so that listeners get one notification, or none yet if the caller
    // is itself inside an edit.
    beginEditing();
    setPageSize(printInfo.paperSize);
    setOrientation(printInfo.orientation);
    setLeftMargin(printInfo.leftMargin);
    setRightMargin(printInfo.rightMargin);

    // Roughly 35 pt of each printable margin goes to the header or footer box.
    if (const double top = printInfo.topMargin; top > 0) {
        // A top margin of 72 gives a page margin of 37 and a box 35 high; 72.5 gives 37 and 35.5.
        // The floor keeps the page margin whole and the box takes the remainder, so the two still
        // add up to the printed margin. A printed margin of zero or less leaves the current values
        // alone.
        const double margin = std::floor(top - 35.0);
        // Margin and box height both feed the content margin. Observers hear of it once, around
        // both steps, and do not see the sum halfway.
        changeContentMargin(Key::contentTopMargin, [&] {
            holdContentMargins([&] {
                setTopMargin(margin);
                if (m_headerStyle) {
                    m_headerStyle->setMinimumHeight(top - margin);
                    m_headerStyle->setBottomMargin(margin);
                }
            });
        });
    }
    if (const double bottom = printInfo.bottomMargin; bottom > 0) {
        const double margin = std::floor(bottom - 35.0);
        // Same scheme at the foot of the page: one announcement around the margin and the box
        // height.
        changeContentMargin(Key::contentBottomMargin, [&] {
            holdContentMargins([&] {
                setBottomMargin(margin);
                if (m_footerStyle) {
                    m_footerStyle->setMinimumHeight(bottom - margin);
                    m_footerStyle->setTopMargin(margin);
                }
            });
        });
    }
    endEditing();
}

void QVPageLayout::setPageSize(const QSizeF& size)
{
    changeValueForKey(Key::pageSize, [&] { m_pageSize = size; });
    _notifyDidChange();
}

// Announced as a change of the page size; observers of the width are reached through the
// dependency declared in keyTable().
void QVPageLayout::setPageWidth(double width)
{
    changeValueForKey(Key::pageSize, [&] { m_pageSize.setWidth(width); });
    _notifyDidChange();
}

void QVPageLayout::setPageHeight(double height)
{
    changeValueForKey(Key::pageSize, [&] { m_pageSize.setHeight(height); });
    _notifyDidChange();
}

void QVPageLayout::setOrientation(qint64 orientation)
{
    changeValueForKey(Key::orientation, [&] { m_orientation = orientation; });
    _notifyDidChange();
}

// The margin is part of the content margin, so both keys are announced, the content margin on the
// outside. Under a hold the margin's own key is still announced.
void QVPageLayout::setTopMargin(double margin)
{
    changeContentMargin(Key::contentTopMargin, [&] { changeValueForKey(Key::topMargin, [&] { m_topMargin = margin; }); });
    _notifyDidChange();
}

void QVPageLayout::setBottomMargin(double margin)
{
    changeContentMargin(Key::contentBottomMargin, [&] { changeValueForKey(Key::bottomMargin, [&] { m_bottomMargin = margin; }); });
    _notifyDidChange();
}

void QVPageLayout::setLeftMargin(double margin)
{
    changeValueForKey(Key::leftMargin, [&] { m_leftMargin = margin; });
    _notifyDidChange();
}

void QVPageLayout::setRightMargin(double margin)
{
    changeValueForKey(Key::rightMargin, [&] { m_rightMargin = margin; });
    _notifyDidChange();
}

// Null is accepted and counts as a box of height 0. A new box may differ in height, hence the
// content margin notice around the swap.
void QVPageLayout::setHeaderStyle(qv::RefPtr<QVHeaderFooterStyle> style)
{
    changeContentMargin(Key::contentTopMargin, [&] { changeValueForKey(Key::headerStyle, [&] { m_headerStyle = std::move(style); }); });
    watchBoxes();
    _notifyDidChange();
}

void QVPageLayout::setFooterStyle(qv::RefPtr<QVHeaderFooterStyle> style)
{
    changeContentMargin(Key::contentBottomMargin, [&] { changeValueForKey(Key::footerStyle, [&] { m_footerStyle = std::move(style); }); });
    // Moves the watch from the old footer box to the new one.
    watchBoxes();
    _notifyDidChange();
}

void QVPageLayout::setPageUsage(qint64 usage)
{
    changeValueForKey(Key::pageUsage, [&] { m_pageUsage = usage; });
    _notifyDidChange();
}

// Turning mirroring off sets the usage to all pages, whatever it was before.
void QVPageLayout::setShouldMirrorPages(bool mirror)
{
    setPageUsage(mirror ? MirroredUsage : AllPagesUsage);
}

// The image has no key in the key table, so the notification is the one sign of its change.
void QVPageLayout::setBackgroundImage(const QImage& image)
{
    m_backgroundImage = image;
    _notifyDidChange();
}

void QVPageLayout::setFirstPageNumber(quint64 number)
{
    changeValueForKey(Key::firstPageNumber, [&] { m_firstPageNumber = number; });
    _notifyDidChange();
}

// Shifts the boundary between the page margin and the header box. Going from a spacing of 36 to 50
// with a box 36 high leaves a box of 22, and the sum stays 72. Without a box just the margin
// moves.
void QVPageLayout::setHeaderSpacing(double spacing)
{
    // Height and spacing are read before the margin changes, because the difference is taken from
    // the old values.
    const double height = m_headerStyle ? m_headerStyle->minimumHeight() : 0.0;
    const double previous = headerSpacing();
    // The body stays where it is: no change of the content margin to announce.
    holdContentMargins([&] {
        setTopMargin(spacing);
        if (m_headerStyle)
            m_headerStyle->setMinimumHeight(height - (spacing - previous));
    });
}

// The footer's counterpart: what the spacing gains, the footer box loses.
void QVPageLayout::setFooterSpacing(double spacing)
{
    const double height = m_footerStyle ? m_footerStyle->minimumHeight() : 0.0;
    const double previous = footerSpacing();
    holdContentMargins([&] {
        setBottomMargin(spacing);
        if (m_footerStyle)
            m_footerStyle->setMinimumHeight(height - (spacing - previous));
    });
}

// The sum of the page margin and the box height, for example 37 + 35 = 72; without a box it is the
// page margin alone.
double QVPageLayout::contentTopMargin() const
{
    return m_topMargin + (m_headerStyle ? m_headerStyle->minimumHeight() : 0.0);
}

// Keeps the page margin and gives the difference to the box: 90 with a page margin of 37 makes the
// box 53 high. Without a header box no value changes, though the notices still go out.
void QVPageLayout::setContentTopMargin(double margin)
{
    changeContentMargin(Key::contentTopMargin, [&] {
        // Without the hold, the watch on the box would announce the same content margin a second
        // time.
        holdContentMargins([&] {
            if (m_headerStyle)
                m_headerStyle->setMinimumHeight(margin - m_topMargin);
        });
    });
    _notifyDidChange();
}

double QVPageLayout::contentBottomMargin() const
{
    return m_bottomMargin + (m_footerStyle ? m_footerStyle->minimumHeight() : 0.0);
}

// Adjusts the footer box in the same way and leaves the bottom page margin as it is.
void QVPageLayout::setContentBottomMargin(double margin)
{
    changeContentMargin(Key::contentBottomMargin, [&] {
        holdContentMargins([&] {
            if (m_footerStyle)
                m_footerStyle->setMinimumHeight(margin - m_bottomMargin);
        });
    });
    _notifyDidChange();
}

double QVPageLayout::leftMarginForPageIndex(quint64 pageIndex) const
{
    if (!shouldMirrorPages())
        return m_leftMargin;
    // The stored margins describe left-hand pages, and right-hand pages swap them. With 72 left
    // and 36 right and a first page on the right, index 0 gets a left margin of 36 and index 1
    // gets 72. When the first page is on the left, index 0 gets 72.
    const bool asStored = (pageIndex % 2 == 1) != m_firstPageIsOnLeft;
    return asStored ? m_leftMargin : m_rightMargin;
}

double QVPageLayout::rightMarginForPageIndex(quint64 pageIndex) const
{
    if (!shouldMirrorPages())
        return m_rightMargin;
    // Must stay the same test as in leftMarginForPageIndex(), so that the two margins swap
    // together and the text width is equal on facing pages.
    const bool asStored = (pageIndex % 2 == 1) != m_firstPageIsOnLeft;
    return asStored ? m_rightMargin : m_leftMargin;
}

QString QVPageLayout::pageSizeDescription() const
{
    // When the formatter has no text for the size, the description is an empty string.
    return qv::make<QXPageSizeFormatter>()->stringForObjectValue(m_pageSize).value_or(QString());
}

namespace {

// The key-value validation error code of the platform's error domain.
constexpr qint64 KeyValueValidationError = 1024;

// The number a proposal stands for: a number, or text that reads as one (a field's text). Nothing for
// anything else, and for NaN, which no margin can be.
std::optional<double> proposedNumber(const qv::Value& value)
{
    using Kind = qv::Value::Kind;
    std::optional<double> number;
    // Booleans pass as numbers too, true as 1 and false as 0.
    if (value.kind() == Kind::Integer || value.kind() == Kind::Double || value.kind() == Kind::Bool) {
        number = value.toDouble();
    } else if (value.kind() == Kind::String) {
        bool ok = false;
        // Read in the C locale, so a point is the decimal separator whatever the user's settings
        // are; surrounding blanks are ignored.
        const double parsed = QLocale::c().toDouble(value.toString().trimmed(), &ok);
        if (ok)
            number = parsed;
    }
    // NaN has to be caught here, since it fails both comparisons in clampProposal() and would pass
    // as a valid length.
    if (number && std::isnan(*number))
        return std::nullopt;
    return number;
}

// Clamps a proposed length to 0 ... limit. Text that reads as a number becomes that number; a proposal
// that is no number is refused with an error (storing it would read as 0 and lose the field's value).
bool clampProposal(qv::Value& value, double limit, qv::Error* error)
{
    // A null proposal is accepted and left null; it is up to the caller what to store for it.
    if (value.isNull())
        return true;
    const std::optional<double> proposed = proposedNumber(value);
    if (!proposed) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, KeyValueValidationError, QStringLiteral("“%1” is not a length.").arg(value.toString())));
        return false;
    }
    // With a limit of 244.8, -5 becomes 0, 300 becomes 244.8 and the text "36" becomes the number
    // 36. A number already within the limits is left untouched, in the kind it came in.
    if (*proposed < 0)
        value = 0.0;
    else if (*proposed > limit)
        value = limit;
    else if (value.kind() == qv::Value::Kind::String)
        value = *proposed;
    return true;
}

} // namespace

// Each side may take two fifths of the page width, so at least a fifth remains for the text: on a
// page 612 wide the limit is 244.8 a side, which leaves 122.4.
bool QVPageLayout::validateLeftMargin(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, 0.4 * pageWidth(), error);
}

bool QVPageLayout::validateRightMargin(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, 0.4 * pageWidth(), error);
}

// The limit depends on the page size, so a proposal has to be validated again after the page size
// changes.
bool QVPageLayout::validateHeaderSpacing(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, maxHeaderSpacing(), error);
}

bool QVPageLayout::validateFooterSpacing(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, maxFooterSpacing(), error);
}

// Limits the whole distance to the body, page margin and box together: 316.8 on a page 792 high.
bool QVPageLayout::validateContentTopMargin(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, 0.4 * pageHeight(), error);
}

bool QVPageLayout::validateContentBottomMargin(qv::Value& value, qv::Error* error) const
{
    return clampProposal(value, 0.4 * pageHeight(), error);
}

const qv::KeyTable& QVPageLayout::keyTable() const
{
    using L = QVPageLayout;
    // Built once, on first use, and shared by all layouts. Keys computed from another key name it
    // as a dependency and so need no notices of their own. The content margins declare none,
    // because setters and box watches announce them by hand and a dependency would add a second
    // announcement. A negative first page number is raised to 0 before the conversion to unsigned,
    // which would turn -1 into a huge number.
    static const qv::KeyTable table = qv::KeyTableBuilder<L>(QVStyleObject::keyTable())
                                          .property(Key::pageSize, &L::pageSize, &L::setPageSize)
                                          .property(Key::pageWidth, &L::pageWidth, &L::setPageWidth)
                                          .affectedBy(Key::pageWidth, { Key::pageSize })
                                          .property(Key::pageHeight, &L::pageHeight, &L::setPageHeight)
                                          .affectedBy(Key::pageHeight, { Key::pageSize })
                                          .property(Key::orientation, &L::orientation, &L::setOrientation)
                                          .property(Key::topMargin, &L::topMargin, &L::setTopMargin)
                                          .property(Key::bottomMargin, &L::bottomMargin, &L::setBottomMargin)
                                          .property(Key::leftMargin, &L::leftMargin, &L::setLeftMargin)
                                          .validator(Key::leftMargin, &L::validateLeftMargin)
                                          .property(Key::rightMargin, &L::rightMargin, &L::setRightMargin)
                                          .validator(Key::rightMargin, &L::validateRightMargin)
                                          .property(Key::headerStyle, &L::headerStyle, &L::setHeaderStyle)
                                          .property(Key::footerStyle, &L::footerStyle, &L::setFooterStyle)
                                          .property(Key::pageUsage, &L::pageUsage, &L::setPageUsage)
                                          .property(Key::shouldMirrorPages, &L::shouldMirrorPages, &L::setShouldMirrorPages)
                                          .affectedBy(Key::shouldMirrorPages, { Key::pageUsage })
                                          .property(
                                              Key::firstPageNumber, [](const L& layout) { return qint64(layout.firstPageNumber()); },
                                              [](L& layout, const qv::Value& value) { layout.setFirstPageNumber(quint64(std::max<qint64>(0, value.toInteger()))); })
                                          .property(Key::firstPageIsOnLeft, &L::firstPageIsOnLeft, &L::setFirstPageIsOnLeft)
                                          .property(Key::headerSpacing, &L::headerSpacing, &L::setHeaderSpacing)
                                          .affectedBy(Key::headerSpacing, { Key::topMargin })
                                          .validator(Key::headerSpacing, &L::validateHeaderSpacing)
                                          .property(Key::footerSpacing, &L::footerSpacing, &L::setFooterSpacing)
                                          .affectedBy(Key::footerSpacing, { Key::bottomMargin })
                                          .validator(Key::footerSpacing, &L::validateFooterSpacing)
                                          .property(Key::contentTopMargin, &L::contentTopMargin, &L::setContentTopMargin)
                                          .validator(Key::contentTopMargin, &L::validateContentTopMargin)
                                          .property(Key::contentBottomMargin, &L::contentBottomMargin, &L::setContentBottomMargin)
                                          .validator(Key::contentBottomMargin, &L::validateContentBottomMargin)
                                          .readOnly(Key::maxHeaderSpacing, &L::maxHeaderSpacing)
                                          .affectedBy(Key::maxHeaderSpacing, { Key::pageSize })
                                          .readOnly(Key::maxFooterSpacing, &L::maxFooterSpacing)
                                          .affectedBy(Key::maxFooterSpacing, { Key::pageSize })
                                          .readOnly(Key::pageSizeDescription, &L::pageSizeDescription)
                                          .affectedBy(Key::pageSizeDescription, { Key::pageSize })
                                          .readOnly(Key::editNesting, &L::editNesting)
                                          .build();
    return table;
}

void QVPageLayout::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVStyleObject::encodeWithCoder(coder);
    coder.encodeSize(m_pageSize, QStringLiteral("_pageSize"));
    coder.encodeInteger(m_orientation, QStringLiteral("_orientation"));
    coder.encodeInteger(m_pageUsage, QStringLiteral("_pageUsage"));
    // Stored as a signed integer and cast back when read, so the number survives the round trip.
    coder.encodeInteger(qint64(m_firstPageNumber), QStringLiteral("_firstPageNumber"));
    coder.encodeDouble(m_topMargin, QStringLiteral("_topMargin"));
    coder.encodeDouble(m_bottomMargin, QStringLiteral("_bottomMargin"));
    coder.encodeDouble(m_leftMargin, QStringLiteral("_leftMargin"));
    coder.encodeDouble(m_rightMargin, QStringLiteral("_rightMargin"));
    coder.encodeObject(m_headerStyle, QStringLiteral("_headerStyle"));
    coder.encodeObject(m_footerStyle, QStringLiteral("_footerStyle"));
    // A missing image is written as an explicit null, so the key is present either way.
    if (m_backgroundImage.isNull()) {
        coder.encodeValue(qv::Value(), QStringLiteral("_backgroundImage"));
    } else {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // PNG is lossless, so repeated saving does not wear the picture down.
        m_backgroundImage.save(&buffer, "PNG");
        coder.encodeData(png, QStringLiteral("_backgroundImage"));
    }
    // The nesting count is part of the archive: a layout saved in the middle of an edit comes back
    // still inside it.
    coder.encodeInteger(m_editNesting, QStringLiteral("_editNesting"));
}

// Restores through the setters, so observers and listeners of this object hear of each value as it
// is read.
void QVPageLayout::initWithCoder(qv::KeyedUnarchiver& coder)
{
    QVStyleObject::initWithCoder(coder);
    setPageSize(coder.decodeSizeForKey(QStringLiteral("_pageSize")));
    setOrientation(coder.decodeIntegerForKey(QStringLiteral("_orientation")));
    setPageUsage(coder.decodeIntegerForKey(QStringLiteral("_pageUsage")));
    setFirstPageNumber(quint64(coder.decodeIntegerForKey(QStringLiteral("_firstPageNumber"))));
    setTopMargin(coder.decodeDoubleForKey(QStringLiteral("_topMargin")));
    setBottomMargin(coder.decodeDoubleForKey(QStringLiteral("_bottomMargin")));
    setLeftMargin(coder.decodeDoubleForKey(QStringLiteral("_leftMargin")));
    setRightMargin(coder.decodeDoubleForKey(QStringLiteral("_rightMargin")));
    // The setter also starts watching the decoded box; storing the field directly would leave the
    // watch on the default one.
    setHeaderStyle(coder.decodeObjectOfClassForKey<QVHeaderFooterStyle>(QStringLiteral("_headerStyle")));
    setFooterStyle(coder.decodeObjectOfClassForKey<QVHeaderFooterStyle>(QStringLiteral("_footerStyle")));
    // Data that holds no readable image gives a null image, which means no background.
    setBackgroundImage(QImage::fromData(coder.decodeDataForKey(QStringLiteral("_backgroundImage"))));
    // Restored last and directly: a count above zero set any earlier would hold back the
    // notifications of the setters above.
    m_editNesting = coder.decodeIntegerForKey(QStringLiteral("_editNesting"));
}

// Calls nest, and each one needs a matching endEditing(); until then changes are stored and
// key-value observers are told, but no notification is posted.
void QVPageLayout::beginEditing()
{
    ++m_editNesting;
}

void QVPageLayout::endEditing()
{
    // The test sees the count before it drops: going from 2 to 1 posts nothing, going from 1 to 0
    // posts. The post comes even if nothing changed in between.
    if (m_editNesting-- == 1)
        _notifyDidChange();
}

void QVPageLayout::_notifyDidChange()
{
    // A notification held back during an edit is not counted or remembered; the outermost
    // endEditing() stands for all of them.
    if (m_editNesting == 0)
        qv::NotificationCenter::defaultCenter().post(QVPageLayoutDidChangeNotification, this);
}
