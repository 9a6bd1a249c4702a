#pragma once

// The geometry of the pages of a text: paper size and orientation, four page margins, a header box and a
// footer box, mirrored left and right pages, the first page number, a background image and whether the
// first page is a left page. All lengths are points.
//
// The top and bottom margins reach from the paper edge to the header and footer boxes (the header and
// footer spacing); the text body starts below the header box (`contentTopMargin`). With mirrored pages
// the left margin is the outer one and the right margin the inner one.
//
// Every setter announces "QVPageLayoutDidChange" on the default notification centre, with the layout as
// its object, even when the value stays the same. `beginEditing`/`endEditing` hold the announcements
// back: the outermost `endEditing` sends exactly one for the whole batch.
//
// Archived, after the keys of the style object, as "_pageSize", "_orientation", "_pageUsage",
// "_firstPageNumber", "_topMargin", "_bottomMargin", "_leftMargin", "_rightMargin", "_headerStyle",
// "_footerStyle", "_backgroundImage" (PNG data) and "_editNesting"; `firstPageIsOnLeft` is not kept.
// Reading sets the values through the setters (one announcement each) and the nesting last, so a
// layout archived inside a batch comes back inside it. A record without a box gives a layout without it.
//
// Key-value observing: every setter also notifies its key ("pageSize", "topMargin", "headerStyle", ...;
// `setPageWidth` and `setPageHeight` notify "pageSize"), `setFirstPageIsOnLeft` included. Derived keys
// follow what they derive from: "pageWidth", "pageHeight", "maxHeaderSpacing", "maxFooterSpacing" and
// "pageSizeDescription" follow "pageSize"; "headerSpacing" and "footerSpacing" the top and bottom
// margins; "shouldMirrorPages" the page usage. "contentTopMargin" and "contentBottomMargin" are notified
// once per operation that moves them (a margin, a box or the box's height, made here or on the box
// itself), and not at all by `setHeaderSpacing`/`setFooterSpacing`, which keep the body in place. The key
// table carries the validators of the bound fields. The background image has no key.

#include "QVWP/layout/PrintInfo.h"
#include "QVWP/layout/QVHeaderFooterStyle.h"
#include "QVWP/layout/QVStyleObject.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/KeyValueObserving.h"

#include <QImage>
#include <QSizeF>

#include <vector>

inline const QString QVPageLayoutDidChangeNotification = QStringLiteral("QVPageLayoutDidChange");

class QVPageLayout : public QVStyleObject {
public:
    // The keys of its key table; setters notify and callers observe them by these names.
    struct Key : QVStyleObject::Key {
        static inline const QString firstPageIsOnLeft = QStringLiteral("firstPageIsOnLeft");
        static inline const QString pageSize = QStringLiteral("pageSize");
        static inline const QString orientation = QStringLiteral("orientation");
        static inline const QString topMargin = QStringLiteral("topMargin");
        static inline const QString bottomMargin = QStringLiteral("bottomMargin");
        static inline const QString leftMargin = QStringLiteral("leftMargin");
        static inline const QString rightMargin = QStringLiteral("rightMargin");
        static inline const QString headerStyle = QStringLiteral("headerStyle");
        static inline const QString footerStyle = QStringLiteral("footerStyle");
        static inline const QString pageUsage = QStringLiteral("pageUsage");
        static inline const QString firstPageNumber = QStringLiteral("firstPageNumber");
        static inline const QString pageWidth = QStringLiteral("pageWidth");
        static inline const QString pageHeight = QStringLiteral("pageHeight");
        static inline const QString shouldMirrorPages = QStringLiteral("shouldMirrorPages");
        static inline const QString headerSpacing = QStringLiteral("headerSpacing");
        static inline const QString footerSpacing = QStringLiteral("footerSpacing");
        static inline const QString maxHeaderSpacing = QStringLiteral("maxHeaderSpacing");
        static inline const QString maxFooterSpacing = QStringLiteral("maxFooterSpacing");
        static inline const QString pageSizeDescription = QStringLiteral("pageSizeDescription");
        static inline const QString editNesting = QStringLiteral("editNesting");
        static inline const QString contentTopMargin = QStringLiteral("contentTopMargin");
        static inline const QString contentBottomMargin = QStringLiteral("contentBottomMargin");
    };

    // `pageUsage` values: all pages alike, or left and right pages mirrored (the others come from files).
    static constexpr qint64 AllPagesUsage = 0;
    static constexpr qint64 MirroredUsage = 3;

    // A new header box and footer box; every other value 0, absent or off. A layout being made
    // announces nothing: nobody can be listening to it yet.
    QVPageLayout();
    QVPageLayout(const QVPageLayout&) = delete;
    QVPageLayout& operator=(const QVPageLayout&) = delete;

    static qv::Ref<QVPageLayout> pageLayoutWithPrintInfo(const qv::PrintInfo& printInfo);

    // A new layout with the same values and its own header and footer boxes; announces nothing.
    qv::Ref<QVPageLayout> copy() const;

    // Takes paper size, orientation and margins from print settings, in one batch. A positive top margin
    // t is split into a page margin m = floor(t - 35) and a header box of height t - m (whose bottom
    // margin is m), so the body starts at t; the bottom margin likewise with the footer box. A top or
    // bottom margin of 0 or less leaves those values alone.
    void setStateWithPrintInfo(const qv::PrintInfo& printInfo);

    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(const QSizeF& size);
    double pageWidth() const { return m_pageSize.width(); }
    void setPageWidth(double width);
    double pageHeight() const { return m_pageSize.height(); }
    void setPageHeight(double height);
    // 0 portrait, 1 landscape.
    qint64 orientation() const { return m_orientation; }
    void setOrientation(qint64 orientation);

    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin);
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin);
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin);
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin);

    // Absent only in a layout restored from a record that had none.
    const qv::RefPtr<QVHeaderFooterStyle>& headerStyle() const { return m_headerStyle; }
    void setHeaderStyle(qv::RefPtr<QVHeaderFooterStyle> style);
    const qv::RefPtr<QVHeaderFooterStyle>& footerStyle() const { return m_footerStyle; }
    void setFooterStyle(qv::RefPtr<QVHeaderFooterStyle> style);

    qint64 pageUsage() const { return m_pageUsage; }
    void setPageUsage(qint64 usage);
    bool shouldMirrorPages() const { return m_pageUsage == MirroredUsage; }
    // On sets the usage to mirrored, off to all pages alike.
    void setShouldMirrorPages(bool mirror);

    // A null image when there is none.
    const QImage& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image);
    quint64 firstPageNumber() const { return m_firstPageNumber; }
    void setFirstPageNumber(quint64 number);
    // Not announced and not kept in archives.
    bool firstPageIsOnLeft() const { return m_firstPageIsOnLeft; }
    void setFirstPageIsOnLeft(bool onLeft)
    {
        changeValueForKey(Key::firstPageIsOnLeft, [&] { m_firstPageIsOnLeft = onLeft; });
    }

    // Header and footer spacing are the top and bottom margins; setting one moves the box's edge and
    // shrinks or grows the box so that the text body stays where it is (one announcement).
    double headerSpacing() const { return m_topMargin; }
    void setHeaderSpacing(double spacing);
    double footerSpacing() const { return m_bottomMargin; }
    void setFooterSpacing(double spacing);
    double maxHeaderSpacing() const { return 0.4 * pageHeight(); }
    double maxFooterSpacing() const { return 0.4 * pageHeight(); }

    // Where the text body starts and ends: page margin plus box height. Setting one changes the box height.
    double contentTopMargin() const;
    void setContentTopMargin(double margin);
    double contentBottomMargin() const;
    void setContentBottomMargin(double margin);

    // The margins on the left and right edge of the page at `pageIndex` (0 for the first page). Mirrored
    // layouts swap them on every other page: with the first page on the right, even indexes are right-hand
    // pages, whose left (inner) edge takes `rightMargin`.
    double leftMarginForPageIndex(quint64 pageIndex) const;
    double rightMarginForPageIndex(quint64 pageIndex) const;

    // The page size as the user reads it ("8.5 x 11 inches").
    QString pageSizeDescription() const;

    // Validators for bound fields: a proposal below 0 becomes 0 and one above the limit becomes the limit
    // (left and right margins: 0.4 x page width; header and footer spacing: the maxima; content margins:
    // 0.4 x page height). An absent (null) proposal is left alone; text that reads as a number becomes
    // that number. A proposal that is no number (other text, an object, NaN) is refused with a
    // key-value validation error (code 1024) rather than stored as 0.
    [[nodiscard]] bool validateLeftMargin(qv::Value& value, qv::Error* error) const;
    [[nodiscard]] bool validateRightMargin(qv::Value& value, qv::Error* error) const;
    [[nodiscard]] bool validateHeaderSpacing(qv::Value& value, qv::Error* error) const;
    [[nodiscard]] bool validateFooterSpacing(qv::Value& value, qv::Error* error) const;
    [[nodiscard]] bool validateContentTopMargin(qv::Value& value, qv::Error* error) const;
    [[nodiscard]] bool validateContentBottomMargin(qv::Value& value, qv::Error* error) const;

    void beginEditing();
    // An unmatched `endEditing` leaves the nesting negative and the layout silent until a `beginEditing`
    // brings it back to 0.
    void endEditing();
    qint64 editNesting() const { return m_editNesting; }
    void setEditNesting(qint64 nesting) { m_editNesting = nesting; }

    // Posts the change notification unless a batch is open.
    void _notifyDidChange();

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    const qv::KeyTable& keyTable() const override;

    QString className() const override { return QStringLiteral("QVPageLayout"); }

private:
    // Runs `change` as one change of a content margin ("contentTopMargin"/"contentBottomMargin").
    template<typename F>
    void changeContentMargin(const QString& key, F&& change);
    // Runs `change` without the content margins' notices (their caller announces them, or they stay).
    template<typename F>
    void holdContentMargins(F&& change);
    // Follows the boxes' heights, which are part of the content margins.
    void watchBoxes();

    int m_holdingContentMargins { 0 };
    // One entry per box height change under way: whether its content-margin notice was sent.
    std::vector<bool> m_boxNotices;
    qv::KeyValueObservation m_headerWatch;
    qv::KeyValueObservation m_footerWatch;
    qint64 m_editNesting { 0 };
    QSizeF m_pageSize { 0, 0 };
    qint64 m_orientation { 0 };
    double m_topMargin { 0 };
    double m_bottomMargin { 0 };
    double m_leftMargin { 0 };
    double m_rightMargin { 0 };
    qv::RefPtr<QVHeaderFooterStyle> m_headerStyle;
    qv::RefPtr<QVHeaderFooterStyle> m_footerStyle;
    qint64 m_pageUsage { 0 };
    QImage m_backgroundImage;
    quint64 m_firstPageNumber { 0 };
    bool m_firstPageIsOnLeft { false };
};
