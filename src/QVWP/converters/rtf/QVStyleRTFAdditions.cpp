/*
 * Applies the property words, names and numbers of an RTF style sheet to styles, and later joins
 * the separately read styles into a tree. While reading, setProperty and setText fill one style at
 * a time, keeping references to other styles as plain numbers in its properties. Once the whole
 * sheet is read, fixStylesRTF turns those numbers into next and parent links; it has to wait,
 * since an entry may name one that comes later. For writing, numberStyles gives out new numbers
 * over the same property. Font-table entries are handled on their own by the last two functions.
 */
#include "QVWP/converters/rtf/QVStyleRTFAdditions.h"
#include "QVWP/converters/rtf/QVRTFUnits.h"

#include "QVWP/converters/rtf/QVRTFControlTable.h"
#include "QVWP/converters/rtf/QVRTFDocument.h"
#include "QVWP/fonts/QVFont.h"
#include "QVWP/layout/QVPageLayout.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/text/TextTab.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

using QVRTFUnits::pointsFromTwips;

// Holds the kind of the coming tab stop between the word that names the kind and the word that
// gives its position, which uses it up.
const QString TabTypeKey = QStringLiteral("tabType");

// The fallback also stands in for a stored value that is not a number.
qint64 integerProperty(const QVStyle& style, const QString& key, qint64 fallback)
{
    const qv::Value value = style.objectForKey(key);
    return value.isNumber() ? value.toInteger() : fallback;
}

} // namespace

namespace QVStyleRTFAdditions {

// A style that never got a number reads as 0, so fixStylesRTF treats it as a default style.
qint64 styleNumber(const QVStyle& style)
{
    return integerProperty(style, RTFStyleNumberKey, 0);
}

void setStyleNumber(QVStyle& style, qint64 number)
{
    style.setObject(number, RTFStyleNumberKey);
}

// Here -1 means that no next style was given, which fixStylesRTF tells apart from a number that
// leads to no style.
qint64 nextStyleNumber(const QVStyle& style)
{
    return integerProperty(style, RTFNextStyleNumberKey, -1);
}

qint64 parentStyleNumber(const QVStyle& style)
{
    return integerProperty(style, RTFParentStyleNumberKey, NoStyleNumber);
}

// The reference stays good only while the style keeps this layout under its key; setPageLayout
// puts another in its place.
QVPageLayout& pageLayout(QVStyle& style)
{
    if (auto* layout = style.objectForKey(RTFPageLayoutKey).object<QVPageLayout>())
        return *layout;
    auto layout = qv::make<QVPageLayout>();
    layout->setPageSize(QSizeF(612, 792));
    layout->setLeftMargin(90);
    layout->setRightMargin(90);
    layout->setTopMargin(72);
    layout->setBottomMargin(72);
    style.setObject(layout, RTFPageLayoutKey);
    return *layout;
}

void setPageLayout(QVStyle& style, const qv::Ref<QVPageLayout>& layout)
{
    style.setObject(layout, RTFPageLayoutKey);
}

void setProperty(QVStyle& style, const QVRTFControlWord& word, qint64 v)
{
    switch (word.index) {
    case QVRTFBold: style.setHasBoldFontWeight(v != 0); break;
    case QVRTFItalic: style.setHasItalicFontStyle(v != 0); break;
    case QVRTFUnderline: style.setUnderlineStyle(v != 0 ? 1 : 0); break;
    case QVRTFUnderlineNone: style.setUnderlineStyle(0); break;
    // The word counts from the head indent. With a left indent of 720 twips (36 points), a value
    // of -360 puts the first line at 18 points; the case below gives the same result when the two
    // words come the other way round.
    case QVRTFFirstIndent: style.setFirstLineHeadIndent(style.headIndent() + pointsFromTwips(v)); break;
    case QVRTFLeftIndent: {
        // The first-line indent keeps its distance from the new head indent.
        const double firstLineOffset = style.firstLineHeadIndent() - style.headIndent();
        style.setHeadIndent(pointsFromTwips(v));
        style.setFirstLineHeadIndent(pointsFromTwips(v) + firstLineOffset);
        break;
    }
    case QVRTFRightIndent: {
        // No right indent is no tail indent, whatever the page's width.
        if (v == 0) {
            style.setTailIndent(0);
            break;
        }
        // The tail indent is measured from the left margin, so the right indent is taken off the
        // text width. On the default layout that width is 612 - 90 - 90 = 432, and 720 twips give
        // 432 - 36 = 396. The inner max keeps the upper bound from falling below the lower one,
        // which std::clamp does not allow.
        QVPageLayout& layout = pageLayout(style);
        const double textWidth = layout.pageWidth() - layout.leftMargin() - layout.rightMargin();
        style.setTailIndent(std::clamp(textWidth - pointsFromTwips(v), 0.0, std::max(0.0, layout.pageWidth())));
        break;
    }
    case QVRTFWidowControlParagraph: style.setAvoidsWidowsAndOrphans(true); break;
    case QVRTFNoWidowControlParagraph: style.setAvoidsWidowsAndOrphans(false); break;
    case QVRTFPageBreakBefore: style.setPageBreakBefore(true); break;
    // A value outside 0 to 3 leaves the alignment as it was.
    case QVRTFAlignment:
        if (v >= 0 && v <= 3)
            style.setAlignment(v);
        break;
    case QVRTFNextStyle: style.setObject(v, RTFNextStyleNumberKey); break;
    case QVRTFBasedOn: style.setObject(v, RTFParentStyleNumberKey); break;
    case QVRTFStyleNumber:
        setStyleNumber(style, v);
        style.setStyleType(QVStyle::ParagraphType);
        break;
    case QVRTFCharacterStyle:
        setStyleNumber(style, v);
        style.setStyleType(QVStyle::TextType);
        break;
    case QVRTFTableStyle:
        setStyleNumber(style, v);
        style.setStyleType(QVStyle::TableType);
        break;
    // A value of 24 gives 12 points, and 0 or less gives 1.
    case QVRTFFontSize:
        // Half-points; sizes outside what a font can be are clamped.
        style.setFontSize(std::clamp(double(v) / 2.0, 1.0, 1638.0));
        break;
    // RTF counts outline levels from 0 and the style from 1, so 0 to 8 become 1 to 9; other values
    // change nothing.
    case QVRTFOutlineLevel:
        if (v >= 0 && v < 9)
            style.setOutlineLevel(v + 1);
        break;
    case QVRTFKeepWithNext: style.setKeepWithNext(true); break;
    case QVRTFTabRight: style.setObject(qint64(qv::TextTab::Right), TabTypeKey); break;
    case QVRTFTabCenter: style.setObject(qint64(qv::TextTab::Center), TabTypeKey); break;
    case QVRTFTabDecimal: style.setObject(qint64(qv::TextTab::Decimal), TabTypeKey); break;
    // The kind is removed even when the list is full and the stop is dropped, so that it cannot
    // leak into the next stop, which is a left one unless a word says otherwise.
    case QVRTFTabPosition: {
        const auto type = qv::TextTab::Type(integerProperty(style, TabTypeKey, qv::TextTab::Left));
        style.removeObjectForKey(TabTypeKey);
        if (style.tabStops().size() < QVRTFDocument::maxTabStops)
            style.addTabStop(qv::TextTab::create(type, pointsFromTwips(v)));
        break;
    }
    case QVRTFSpaceAfter: style.setParagraphSpacing(pointsFromTwips(v)); break;
    case QVRTFSpaceBefore: style.setParagraphSpacingBefore(pointsFromTwips(v)); break;
    // A negative value fixes the line height by setting both bounds, a positive one sets only the
    // least height, and 0 changes nothing.
    case QVRTFLineSpacing:
        if (v < 0) {
            style.setMinimumLineHeight(pointsFromTwips(-v));
            style.setMaximumLineHeight(pointsFromTwips(-v));
        } else if (v > 0) {
            style.setMinimumLineHeight(pointsFromTwips(v));
        }
        break;
    // Turns the height set by the preceding line spacing word into a multiple of a 12-point line:
    // 480 twips are 24 points and become 2.0. The fixed heights are then cleared, or they would
    // apply on top of the multiple. It therefore relies on the spacing word coming first.
    case QVRTFLineSpacingMultiple:
        if (v == 1) {
            style.setLineHeightMultiple(style.minimumLineHeight() / 12.0);
            style.setMinimumLineHeight(0);
            style.setMaximumLineHeight(0);
        }
        break;
    case QVRTFCaps: style.setTextTransform(QVStyle::TransformUpperCase); break;
    case QVRTFDefaultTab: style.setDefaultTabInterval(pointsFromTwips(v)); break;
    default: break;
    }
}

void setText(QVStyle& style, const QString& text)
{
    // A name may arrive in pieces, so the new text is joined to the display name held so far and
    // the whole is examined again.
    const QString whole = style.displayName() + text;
    const QStringList parts = whole.split(QLatin1Char(','));
    // Names separated by commas are applied in turn, so the last one decides the style name. The
    // semicolon that ends the entry is cut off first, or "heading 1;" would not match a heading.
    for (QString part : parts) {
        if (part.endsWith(QLatin1Char(';')))
            part.truncate(part.indexOf(QLatin1Char(';')));
        static const QString headings[] = { QStringLiteral("heading 1"), QStringLiteral("heading 2"), QStringLiteral("heading 3"), QStringLiteral("heading 4") };
        for (int level = 0; level < 4; ++level) {
            if (part == headings[level])
                style.setOutlineLevel(level + 1);
        }
        const QString name = QVStylesheet::styleNameForDisplayName(part);
        style.setStyleName(name);
        if (name != part)
            style.setDisplayName(part);
    }
}

void fixStylesRTF(QVStylesheet& stylesheet)
{
    const QList<qv::Ref<QVStyle>>& styles = stylesheet.styles();
    const qsizetype count = styles.size();
    // Styles by number (the first of each number) and by place in the sheet.
    QHash<qint64, qsizetype> placeOfNumber;
    placeOfNumber.reserve(count);
    // Going backwards lets an earlier style overwrite a later one with the same number: for the
    // numbers 0, 3, 3 the number 3 ends up at place 1.
    for (qsizetype i = count - 1; i >= 0; --i)
        placeOfNumber.insert(styleNumber(*styles[i]), i);
    // Gives -1 both for "no style" and for a number that no style in the sheet has.
    const auto placeOf = [&](qint64 number) -> qsizetype {
        if (number == NoStyleNumber)
            return -1;
        return placeOfNumber.value(number, -1);
    };

    // Parents are linked in sheet order, and a link that would close a loop is dropped. The styles linked
    // so far form trees and a style not yet linked is the root of its own, so its link closes a loop
    // exactly when the parent's tree has it as root. The trees are kept as disjoint sets.
    std::vector<qsizetype> set(static_cast<size_t>(count));
    // Read only at the top element of a set, where it names the style at the root of that set's
    // tree.
    std::vector<qsizetype> rootOfSet(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        set[size_t(i)] = rootOfSet[size_t(i)] = i;
    const auto find = [&](qsizetype i) {
        qsizetype top = i;
        while (set[size_t(top)] != top)
            top = set[size_t(top)];
        // The second walk points the elements passed on the way straight at the top, so later
        // searches over a long chain of parents stay short.
        while (set[size_t(i)] != top)
            i = std::exchange(set[size_t(i)], top);
        return top;
    };
    std::vector<qsizetype> parentOf(static_cast<size_t>(count), -1);
    for (qsizetype i = 0; i < count; ++i) {
        QVStyle& style = *styles[i];
        if (nextStyleNumber(style) != -1) {
            const qsizetype next = placeOf(nextStyleNumber(style));
            style.setNextStyle(next < 0 ? nullptr : qv::RefPtr<QVStyle>(styles[next]));
        }
        // The default style stays a root: skipping the rest leaves its place in parentOf at -1,
        // whatever parent number it was given.
        if (styleNumber(style) == 0) {
            style.setIsDefaultStyle(true);
            style.setParentStyle(nullptr);
            style.ensureDefaultProperties();
            continue;
        }
        qsizetype parent = placeOf(parentStyleNumber(style));
        // If A is based on B and B on A, A is linked first; when B's turn comes, the root of A's
        // tree is B itself, so B gets no parent. A style based on itself is caught in the same
        // way.
        if (parent >= 0 && rootOfSet[size_t(find(parent))] == i)
            parent = -1;
        if (parent >= 0) {
            const qsizetype parentSet = find(parent);
            const qsizetype root = rootOfSet[size_t(parentSet)];
            // The child's whole set goes under the parent's, and the joined tree keeps the
            // parent's root.
            set[size_t(find(i))] = parentSet;
            rootOfSet[size_t(parentSet)] = root;
            parentOf[size_t(i)] = parent;
        }
        style.setParentStyle(parent < 0 ? nullptr : qv::RefPtr<QVStyle>(styles[parent]));
    }

    // A style whose tab stops equal its parent's inherits them. Children are settled before their
    // parents, so every parent asked still holds its own tab stops and no chain is walked.
    std::vector<qsizetype> depth(static_cast<size_t>(count), -1);
    for (qsizetype i = 0; i < count; ++i) {
        std::vector<qsizetype> path;
        qsizetype at = i;
        // Climbs to the first ancestor of known depth, or past the root, then numbers the path
        // downwards. For C under B under A the path is C, B, A and the depths become A 0, B 1, C
        // 2. Known depths are not walked again.
        while (at >= 0 && depth[size_t(at)] < 0) {
            path.push_back(at);
            at = parentOf[size_t(at)];
        }
        qsizetype known = at < 0 ? -1 : depth[size_t(at)];
        for (auto place = path.rbegin(); place != path.rend(); ++place)
            depth[size_t(*place)] = ++known;
    }
    std::vector<qsizetype> deepestFirst(static_cast<size_t>(count));
    std::iota(deepestFirst.begin(), deepestFirst.end(), 0);
    std::stable_sort(deepestFirst.begin(), deepestFirst.end(), [&](qsizetype a, qsizetype b) { return depth[size_t(a)] > depth[size_t(b)]; });
    for (qsizetype i : deepestFirst) {
        if (parentOf[size_t(i)] >= 0)
            styles[i]->updateTabStopsDefinition();
    }
}

void numberStyles(QVStylesheet& stylesheet)
{
    qv::Ref<QVStyle> defaultStyle = stylesheet.defaultParagraphStyle();
    setStyleNumber(*defaultStyle, 0);
    qint64 number = 1;
    for (const auto& style : stylesheet.styles()) {
        // The default style is recognised by identity, not by place: if it stands third, the sheet
        // is numbered 1, 2, 0, 3.
        if (style.ptr() != defaultStyle.ptr())
            setStyleNumber(*style, number++);
    }
}

void setFontProperty(QVFont& font, const QVRTFControlWord& word, qint64 value)
{
    if (word.index == QVRTFFontNumber)
        font.setFontNumber(value);
    else if (word.index == QVRTFFontCharset)
        font.setCharset(value);
}

void setFontText(QVFont& font, const QString& text)
{
    // A lone semicolon only closes the entry; taken as a name, it would replace the one already
    // set with an empty one.
    if (text == QLatin1String(";"))
        return;
    QString name = text;
    if (name.endsWith(QLatin1Char(';')))
        name.truncate(name.indexOf(QLatin1Char(';')));
    font.setFontName(name.trimmed());
}

} // namespace QVStyleRTFAdditions
