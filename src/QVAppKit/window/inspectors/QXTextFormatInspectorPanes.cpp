// The widgets of the format inspector's panes, stacked in its inspector view, and how they follow the
// inspector's values. Controls call the inspector's setters; `updatePaneControls` sets every control
// from the values with its signals blocked, so that showing a value never writes it back.

#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "QVAppKit/window/inspectors/QXDeleteViewQuietly.h"
#include "QVAppKit/window/inspectors/QXInspectorView.h"
#include "QVAppKit/editors/styles/editor/QVMeasurementSpinBox.h"
#include "QVAppKit/views/stylepreview/QXStylePreviewView.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Color.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Named, not anonymous: the inspector's controls (declared in its header) hold pointers to these.
namespace QXTextFormatInspectorParts {

// Passed to `setMeasurementUnits` for fields that show points. `numberField` takes 0 to mean that
// no units are set on the field, so the two cases share one parameter.
constexpr quint64 PointsUnits = 3;
// The starting width of the inspector view, the summary and every pane body. The scroll area
// resizes the column afterwards, so the controls inside must be able to shrink and grow from here.
constexpr int PaneWidth = 240;

// Hands colours picked in a well's palette to the inspector: the text colour, or the background colour.
class TextColorWellDelegate final : public QXColorWellDelegate {
public:
    // Keeps a reference to the inspector, which therefore has to outlive the delegate; `Controls`
    // owns both delegates. One class serves both wells, and the flag chooses which pair of
    // inspector methods it uses.
    TextColorWellDelegate(QXTextFormatInspector& inspector, bool background)
        : m_inspector(inspector), m_background(background) { }
    // May hand back null when the inspector has no colour to give; `updatePaneControls` meets the
    // same null and puts black or white in the well instead.
    qv::RefPtr<qv::Color> color() const override { return m_background ? m_inspector.backgroundColor() : m_inspector.color(); }
    // The well passes a reference that is never null, while the inspector's setters take a
    // nullable pointer, hence the wrapping. A pick in the palette thus sets a colour and cannot
    // clear one.
    void setColor(const qv::Ref<qv::Color>& color) override
    {
        if (m_background)
            m_inspector.setBackgroundColor(qv::RefPtr<qv::Color>(color.ptr()));
        else
            m_inspector.setColor(qv::RefPtr<qv::Color>(color.ptr()));
    }

private:
    QXTextFormatInspector& m_inspector;
    bool m_background;
};

// A number field that can show its value again after showing none.
class FormatNumberField final : public QVMeasurementSpinBox {
public:
    // Writes the text as well as the value, because a blank field may already hold the number that
    // is to be shown. With 12 hidden behind "no value", showing 12 again changes no value, yet the
    // text has to come back. `setValue` can emit `valueChanged`, so `show` calls this with the
    // field's signals blocked.
    void showValue(double value)
    {
        setValue(value);
        lineEdit()->setText(textFromValue(value));
    }
};

// Makes a field without a parent and without connections; the layout it is put in gives it its
// parent, and `connectNumber` or the caller wires it. The font size, for example, asks for points
// from 0 to 1000, and the indents pass units 0 and run from -2000 to 2000.
FormatNumberField* numberField(const QString& name, quint64 units, double minimum, double maximum)
{
    auto* field = new FormatNumberField;
    field->setObjectName(name);
    field->setMinimumWidth(64); // the pane's width, not the range's longest number, sets the width
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Zero skips the call, so the field keeps the units the spin box starts with.
    if (units)
        field->setMeasurementUnits(units);
    // The range binds numbers set by code as well as typed ones, so it must be wide enough for
    // every value `updatePaneControls` may show.
    field->setRange(minimum, maximum);
    return field;
}

// Turns a filled layout into a pane. The inspector view receives the body already sized, so each
// caller passes the height its rows need.
QWidget* paneBody(QLayout* layout, int height)
{
    auto* body = new QWidget;
    // Installing the layout also makes the body the parent of the widgets in it and in its nested
    // layouts, which is how the controls made without a parent come to be owned.
    body->setLayout(layout);
    body->resize(PaneWidth, height);
    return body;
}

// Serves the trait and alignment buttons, which stay pressed, and the tab buttons, which switch
// `checkable` off again. The texts are used as passed, so callers localize them first.
QToolButton* segment(const QString& name, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

// A row of the styles list: the style's name and, at its right end, the info button of the style menu.
class StyleRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Both the painting and the press filter take the button's place from here, so the drawn
    // circle and the area that reacts cannot drift apart. For a row at 0, 0 of 240 by 20, the side
    // is min(16, 14) = 14, the left edge 239 - 14 - 4 = 221 and the top 9 - 7 = 2. A row 12 high
    // gets a button of 8.
    static QRect infoButtonRect(const QRect& row)
    {
        const int side = std::min(row.height() - 4, 14);
        return { row.right() - side - 4, row.center().y() - side / 2, side, side };
    }
    // The standard row is painted first, background and text, and the button is drawn over its
    // right end.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Rows neither hovered nor selected get no button. The hover state depends on the mouse
        // tracking that `buildStylesPane` turns on for the list.
        if (!(option.state & (QStyle::State_MouseOver | QStyle::State_Selected)))
            return;
        const QRect button = infoButtonRect(option.rect);
        // The view uses the same painter for the rows that follow, so the pen, font and
        // antialiasing set here must be undone by the `restore` at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A selected row is filled with the highlight colour, so the button takes the matching
        // text colour to stay readable.
        const QColor ink = option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
        painter->setPen(QPen(ink, 1.2));
        // The half-pixel inset puts the line on pixel centres and keeps the circle from spilling
        // over the edge of its rectangle.
        painter->drawEllipse(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5));
        QFont font = option.font;
        // The letter follows the button's size down to a floor: a button of 14 gives 10 pixels,
        // one of 10 gives 8 rather than 6. The floor also keeps the size positive, which
        // `setPixelSize` requires.
        font.setPixelSize(std::max(8, button.height() - 4));
        font.setBold(true);
        painter->setFont(font);
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("i"));
        painter->restore();
    }
};

// A press on a row's info button opens the style menu for that row, without selecting it or applying
// its style.
class StyleInfoButtonFilter final : public QObject {
public:
    // The list is the filter's parent and deletes it, so the reference to the list stays valid for
    // the filter's life.
    StyleInfoButtonFilter(QXTextFormatInspector& inspector, QListWidget& list)
        : QObject(&list), m_inspector(inspector), m_list(list) { }

protected:
    // Installed on the list's viewport, where mouse events arrive. Returning true swallows the
    // press, so the list neither selects the row nor later emits `itemClicked`, the signal that
    // applies a style.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // In a quick second click Qt sends a double-click event in place of the press, so both are
        // handled; otherwise the second click would reach the list and act on the row.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        // The cast holds because the type test above lets only mouse button events through.
        auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        QListWidgetItem* item = m_list.itemAt(at);
        // The order of the tests matters: `itemAt` gives null on empty space, and the item's
        // rectangle may be asked for only after that is ruled out. `at` and `visualItemRect` are
        // both in viewport coordinates, so they compare directly.
        if (press->button() != Qt::LeftButton || !item || !StyleRowDelegate::infoButtonRect(m_list.visualItemRect(item)).contains(at))
            return false;
        // The position goes with the viewport it is relative to, so that the menu can be placed at
        // the pointer.
        m_inspector.popUpStyleMenu(m_list.row(item), m_list.viewport(), at);
        return true;
    }

private:
    QXTextFormatInspector& m_inspector;
    QListWidget& m_list;
};

} // namespace QXTextFormatInspectorParts

using namespace QXTextFormatInspectorParts;

// The widgets are owned by their Qt parents and only pointed to here; the two colour delegates and
// the cached lists belong to this struct. `buildPanes` creates it, and a null `m_controls` is how
// the other methods tell that the panes are not built yet.
struct QXTextFormatInspector::Controls {
    QXStylePreviewView* summary {};
    QListWidget* styles {};
    QComboBox* fontFamily {};
    QComboBox* typeface {};
    FormatNumberField* fontSize {};
    // Bold, italic and underline, in the order shared by `setFontTraitsAction` and
    // `m_traitSelected`.
    QToolButton* traits[3] {};
    QXColorWell* fontColorWell {};
    QXColorWell* backgroundColorWell {};
    // Held here because the wells are given bare pointers to the delegates.
    std::unique_ptr<TextColorWellDelegate> colorDelegate;
    std::unique_ptr<TextColorWellDelegate> backgroundDelegate;
    // Indexed by alignment tag, not by place on screen: 0 left, 1 right, 2 centre, 3 justified.
    QToolButton* alignment[4] {};
    // Indexed by the value of `ParagraphLength`.
    FormatNumberField* paragraphLengths[ParagraphLengthCount] {};
    QComboBox* lineSpacingMode {};
    FormatNumberField* lineSpacing {};
    QTableWidget* tabStops {};
    QToolButton* addTab {};
    QToolButton* removeTab {};
    FormatNumberField* defaultTabInterval {};
    FormatNumberField* contentTopMargin {};
    FormatNumberField* contentBottomMargin {};
    FormatNumberField* leftMargin {};
    FormatNumberField* rightMargin {};
    QLabel* leftMarginLabel {};
    QLabel* rightMarginLabel {};
    QCheckBox* mirrorPages {};
    FormatNumberField* headerSpacing {};
    FormatNumberField* footerSpacing {};
    QCheckBox* differentFirstHeader {};
    QCheckBox* differentHeaders {};
    QCheckBox* differentFirstFooter {};
    QCheckBox* differentFooters {};
    QRadioButton* noPageNumber {};
    QRadioButton* startPageNumber {};
    QSpinBox* firstPageNumber {};
    // The styles behind the rows of the list, in row order: row 2 shows `listed[2]`. The click
    // handler looks styles up by row, so this list and the widget's rows have to change together.
    QList<qv::Ref<QVStyle>> listed;
    std::optional<qv::TextTabList> shownTabs; // what the tab table shows, to rebuild only on change
    QStringList shownFamilies; // likewise for the family list
};

// Made and destroyed where the controls are complete.
QXTextFormatInspector::QXTextFormatInspector()
    : m_paragraphStyle(qv::make<qv::MutableParagraphStyle>())
{
    addStyleActions();
    // Fonts installed or removed while the inspector is open show in the family list on its next use.
    qv::NotificationCenter::defaultCenter().addObserver(this, qv::FontSetDidChangeNotification, nullptr, [this](const qv::Notification&) { m_sortedFontFamilies.clear(); });
}

QXTextFormatInspector::~QXTextFormatInspector()
{
    // The observer's callback captures `this`, so it has to be gone before the inspector is.
    qv::NotificationCenter::defaultCenter().removeObserver(this, qv::FontSetDidChangeNotification);
    // The view's and its editor's news drop our listeners by themselves; the editor may be the one going
    // (its undo steps hold the inspector), its signals gone already.
    m_followedController = nullptr;
    m_textView = nullptr;
    stopObservingTextView();
    // Called from the destructor's body because members are destroyed only after it: `m_controls`,
    // with the delegates the colour wells point to, still exists at this point.
    QXDeleteViewQuietly(*this);
}

namespace {

// Shows a value, or no value.
void show(FormatNumberField* field, std::optional<double> value)
{
    const QSignalBlocker blocker(field);
    // An empty optional blanks the field. The spin box still has a number behind the blank, which
    // is why `connectNumber` needs its second handler.
    if (value) {
        field->showValue(*value);
    } else {
        field->showNoValue();
    }
}

// A number field's edits: the value on Return, on leaving the field and on the stepper; and a value typed
// over "no value" even when it equals the hidden one.
void connectNumber(FormatNumberField* field, const std::function<std::optional<double>()>& shown, const std::function<void(double)>& set)
{
    // The handlers keep their own copies of the functions, so callers can pass temporaries. The
    // field is also the context object, which ends the connections when the field is deleted.
    QObject::connect(field, &QDoubleSpinBox::valueChanged, field, [set](double value) { set(value); });
    // Covers the edit that `valueChanged` misses. Say the field shows nothing and 12 is hidden
    // behind it: typing 12 and pressing Return changes no value, but `shown()` is still empty and
    // the text is not, so 12 is set. Leaving the field blank sets nothing, so tabbing through it
    // does not touch the text.
    QObject::connect(field, &QAbstractSpinBox::editingFinished, field, [field, shown, set] {
        if (!shown() && !field->text().isEmpty())
            set(field->value());
    });
}

} // namespace

namespace {

// Whether any of the widget is in sight: a collapsed column keeps its size and is moved out of its
// window's sight. (Its visible region would not tell: a scroll area's is covered by its own viewport.)
bool isInSight(const QWidget& widget)
{
    // A widget that is hidden, or has a hidden ancestor, is out of sight whatever its geometry
    // says.
    if (!widget.isVisible())
        return false;
    // Climbs to the window, moving the rectangle into each parent's coordinates and cutting it to
    // what that parent can show. A column 240 wide at x 800 in a parent 800 wide spans 800 to
    // 1039, shares nothing with 0 to 799 and comes out empty, and the climb stops there.
    QRect sight = widget.rect();
    for (const QWidget* inside = &widget; !sight.isEmpty() && !inside->isWindow() && inside->parentWidget(); inside = inside->parentWidget())
        sight = sight.translated(inside->pos()).intersected(inside->parentWidget()->rect());
    return !sight.isEmpty();
}

} // namespace

// Makes an empty scroll area only. The panes are costly and come later, from `buildControls`, once
// the inspector can be seen or something asks for the inspector view.
void QXTextFormatInspector::loadView()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("textFormatInspector"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is stretched to the viewport's width, so the panes follow the column as it is
    // resized. With the horizontal bar off, whatever does not fit cannot be scrolled to, which is
    // why the fields and pop-ups are made to shrink.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `buildControls` casts the view back to a `QScrollArea`, so the view set here must remain
    // one.
    setView(scroll);
}

void QXTextFormatInspector::buildControls()
{
    // Building happens once; later calls return at once, so callers need not check first.
    if (m_controls)
        return;
    auto* scroll = static_cast<QScrollArea*>(view());
    m_inspectorView = new QXInspectorView;
    m_inspectorView->setObjectName(QStringLiteral("inspectorView"));
    // Width only: the height starts at zero, before any pane has been added.
    m_inspectorView->resize(PaneWidth, 0);
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_inspectorView);
    // The stretch takes the spare height when the panes are shorter than the viewport, keeping
    // them at the top.
    column->addStretch();
    // Needs `m_inspectorView`, to which each pane is added, and creates `m_controls`, without
    // which `updateControls` below would do nothing.
    buildPanes();
    // Given to the scroll area whole: a column added to a shown scroll area is shown with it at once.
    scroll->setWidget(holder);
    // Fills the new controls with the current values. If the view is not visible yet, this only
    // notes the need, and `viewWillAppear` does the filling.
    updateControls();
}

// May be called at any time and as often as wanted: it does nothing before the view is loaded,
// while the view is out of sight, or after the controls exist. The loaded test stands before
// `view()` is used.
void QXTextFormatInspector::buildControlsOnceInSight()
{
    if (!m_controls && isViewLoaded() && isInSight(*view()))
        buildControls();
}

// Builds the panes on demand even out of sight, so that the caller gets a view with its panes in
// it.
QXInspectorView* QXTextFormatInspector::inspectorView()
{
    buildControls();
    return m_inspectorView;
}

namespace {

// A pop-up button that shrinks with the column.
QComboBox* popUp(const QString& name)
{
    auto* box = new QComboBox;
    box->setObjectName(name);
    // The size hint comes from the minimum length of 8 characters rather than from the longest
    // item, so a long font family name cannot force the column wider.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return box;
}

// A length of the page setup, which may be unset.
FormatNumberField* pageField(const QString& name, const std::function<std::optional<double>()>& shown, const std::function<void(std::optional<double>)>& set)
{
    // Page lengths run from 0 to 2000 and set no units of their own.
    FormatNumberField* field = numberField(name, 0, 0, 2000);
    // The setters take an optional, but an edit hands over a number each time. The unset state is
    // only displayed by this field, not produced by it.
    connectNumber(field, shown, [set](double value) { set(value); });
    return field;
}

// Looks the title up itself, so callers pass the untranslated text.
QCheckBox* check(const QString& name, const QString& title, const std::function<void(bool)>& set)
{
    auto* box = new QCheckBox(qv::localizedString(title));
    box->setObjectName(name);
    // `clicked` comes from the user's clicks and carries the new state; unlike `toggled`, it stays
    // silent when `updatePaneControls` calls `setChecked`.
    QObject::connect(box, &QCheckBox::clicked, box, set);
    return box;
}

} // namespace

void QXTextFormatInspector::buildPanes()
{
    // Comes first because each pane builder below stores its widgets here.
    m_controls = std::make_unique<Controls>();
    Controls& c = *m_controls;

    // Font and spacing are the panes stored as expanded when nothing has been saved yet; a saved
    // choice, even an empty one, is left alone. This is done before the key is given to the
    // inspector view as its autosave name, so the default is in place by then.
    if (qv::UserDefaults::standardUserDefaults().objectForKey(QXTextFormatInspectorExpandedPanesKey).isNull())
        qv::UserDefaults::standardUserDefaults().setObject(qv::ValueArray { PaneIdentifier::font, PaneIdentifier::spacing }, QXTextFormatInspectorExpandedPanesKey);
    m_inspectorView->setAutosaveName(QXTextFormatInspectorExpandedPanesKey);

    // The style summary, always shown.
    c.summary = new QXStylePreviewView;
    c.summary->setObjectName(QStringLiteral("stylePane"));
    c.summary->resize(PaneWidth, 48);
    m_inspectorView->addPlainView(c.summary);

    // The panes are added to the inspector view one by one, so the order of these calls is the
    // order of the stack.
    buildStylesPane();
    buildFontPane();
    buildSpacingPane();
    buildTabsPane();
    buildMarginsPane();
    buildHeadersAndFootersPane();
    buildPageNumbersPane();
}

// The styles of the text, applied with a click.
void QXTextFormatInspector::buildStylesPane()
{
    Controls& c = *m_controls;
    c.styles = new QListWidget;
    c.styles->setObjectName(QStringLiteral("stylesTableView"));
    // The text can involve several styles at once, and `updatePaneControls` selects a row for each
    // of them, which single selection would not allow.
    c.styles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    c.styles->setAlternatingRowColors(!QXThemeRegistry::currentTheme().darkMode());
    // Choosing a style leaves the keyboard in the text, where the style commands work.
    c.styles->setFocusPolicy(Qt::NoFocus);
    // Without tracking, the list hears of mouse moves only while a button is down, and the info
    // button would not appear on hover.
    c.styles->setMouseTracking(true);
    // `setItemDelegate` does not take ownership, so the list is made the delegate's parent as
    // well.
    c.styles->setItemDelegate(new StyleRowDelegate(c.styles));
    c.styles->viewport()->installEventFilter(new StyleInfoButtonFilter(*this, *c.styles));
    c.styles->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(c.styles, &QWidget::customContextMenuRequested, c.styles, [this](const QPoint& position) {
        QListWidget* list = m_controls->styles;
        const QPoint at = list->viewport()->mapFrom(list, position);
        // On empty space `itemAt` gives null and `row` turns that into -1, so the menu is also
        // asked for with no style under the pointer.
        popUpStyleMenu(list->row(list->itemAt(at)), list->viewport(), at);
    });
    QObject::connect(c.styles, &QListWidget::itemClicked, c.styles, [this](QListWidgetItem* item) {
        // The row is the index into `listed`; the range check keeps a row without a matching style
        // from reading past the end.
        const int row = m_controls->styles->row(item);
        if (row >= 0 && row < m_controls->listed.size())
            applyStyle(*m_controls->listed[row]);
    });
    auto* stylesLayout = new QVBoxLayout;
    stylesLayout->setContentsMargins(6, 4, 6, 4);
    stylesLayout->addWidget(c.styles);
    m_inspectorView->addInspectorPane(paneBody(stylesLayout, 180), qv::localizedString(QStringLiteral("Styles")), PaneIdentifier::styles);
}

// Family, typeface, size, traits and colours.
void QXTextFormatInspector::buildFontPane()
{
    Controls& c = *m_controls;
    auto* font = new QFormLayout;
    font->setContentsMargins(8, 4, 8, 4);
    c.fontFamily = popUp(QStringLiteral("fontFamilyPopUp"));
    // `activated` fires for the user's choice and not for `setCurrentIndex`, so filling the pop-up
    // does not set a family.
    QObject::connect(c.fontFamily, &QComboBox::activated, c.fontFamily, [this](int index) { setFontFamily(m_controls->fontFamily->itemText(index)); });
    c.typeface = popUp(QStringLiteral("typefacePopUp"));
    // An item shows the face's name but carries the font's name as its data, and it is the data
    // that is applied. `updatePaneControls` adds the items in that form.
    QObject::connect(c.typeface, &QComboBox::activated, c.typeface, [this](int index) { setFontName(m_controls->typeface->itemData(index).toString()); });
    c.fontSize = numberField(QStringLiteral("fontSizeField"), PointsUnits, 0, 1000);
    // The first function tells whether a size is currently shown, the second applies an edit; the
    // other number fields are wired in the same way.
    connectNumber(
        c.fontSize, [this] { return fontSize(); }, [this](double size) { setFontSize(size); });
    auto* traits = new QHBoxLayout;
    const QString traitNames[3] = { QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("U") };
    const QString traitTips[3] = { qv::localizedString(QStringLiteral("Bold")), qv::localizedString(QStringLiteral("Italic")), qv::localizedString(QStringLiteral("Underline")) };
    for (int index = 0; index < 3; ++index) {
        c.traits[index] = segment(QStringLiteral("fontTraitsSegment%1").arg(index), traitNames[index], traitTips[index]);
        // The index chooses the trait, and `checked` is the state after the click: turning bold on
        // calls `setFontTraitsAction(0, true)`.
        QObject::connect(c.traits[index], &QToolButton::clicked, c.traits[index], [this, index](bool checked) { setFontTraitsAction(index, checked); });
        traits->addWidget(c.traits[index]);
    }
    c.fontColorWell = new QXColorWell;
    c.fontColorWell->setObjectName(QStringLiteral("fontColorWell"));
    c.fontColorWell->setFixedSize(36, 20);
    c.fontColorWell->setToolTip(qv::localizedString(QStringLiteral("Text Color")));
    c.colorDelegate = std::make_unique<TextColorWellDelegate>(*this, false);
    // The well gets a bare pointer; the delegate stays owned by `m_controls`.
    c.fontColorWell->setDelegate(c.colorDelegate.get());
    c.backgroundColorWell = new QXColorWell;
    c.backgroundColorWell->setObjectName(QStringLiteral("backgroundColorWell"));
    c.backgroundColorWell->setFixedSize(36, 20);
    c.backgroundColorWell->setToolTip(qv::localizedString(QStringLiteral("Background Color")));
    c.backgroundDelegate = std::make_unique<TextColorWellDelegate>(*this, true);
    c.backgroundColorWell->setDelegate(c.backgroundDelegate.get());
    // Pushes the two colour wells to the right end of the trait row.
    traits->addStretch();
    traits->addWidget(c.fontColorWell);
    traits->addWidget(c.backgroundColorWell);
    font->addRow(qv::localizedString(QStringLiteral("Family")), c.fontFamily);
    font->addRow(qv::localizedString(QStringLiteral("Typeface")), c.typeface);
    font->addRow(qv::localizedString(QStringLiteral("Size")), c.fontSize);
    font->addRow(traits);
    m_inspectorView->addInspectorPane(paneBody(font, 130), qv::localizedString(QStringLiteral("Font")), PaneIdentifier::font);
}

// Alignment, indents, paragraph spacing and line spacing.
void QXTextFormatInspector::buildSpacingPane()
{
    Controls& c = *m_controls;
    auto* spacing = new QFormLayout;
    spacing->setContentsMargins(8, 4, 8, 4);
    auto* alignments = new QHBoxLayout;
    // Indexed by tag, so "Right" stands before "Center" here although the screen shows them the
    // other way round.
    const QString alignNames[4] = { qv::localizedString(QStringLiteral("Left")), qv::localizedString(QStringLiteral("Right")), qv::localizedString(QStringLiteral("Center")), qv::localizedString(QStringLiteral("Justify")) };
    const int order[4] = { 0, 2, 1, 3 }; // left, centre, right, justified on screen
    // Walks the tags in screen order but stores each button under its tag. The second button made
    // has tag 2, takes `alignNames[2]`, "Center", and calls `setAlignmentAction(2)`.
    for (int tag : order) {
        c.alignment[tag] = segment(QStringLiteral("alignmentSegment%1").arg(tag), alignNames[tag], alignNames[tag]);
        QObject::connect(c.alignment[tag], &QToolButton::clicked, c.alignment[tag], [this, tag] { setAlignmentAction(tag); });
        alignments->addWidget(c.alignment[tag]);
    }
    spacing->addRow(alignments);
    // The indents and spacings, in the order of `ParagraphLength`.
    struct LengthField {
        const char* name;
        const char* label;
        quint64 units;
        double minimum, maximum;
    };
    // The loop below turns a row's index into a `ParagraphLength`, so rows must not be reordered
    // apart from that enumeration. Indents may be negative and set no units; the spacings are in
    // points and start at 0. Labels are untranslated and are localized when the row is added.
    static const LengthField lengthFields[ParagraphLengthCount] = {
        { "firstLineHeadIndentField", "First Line", 0, -2000, 2000 },
        { "headIndentField", "Left Indent", 0, -2000, 2000 },
        { "tailIndentField", "Right Indent", 0, -2000, 2000 },
        { "paragraphSpacingBeforeField", "Before", PointsUnits, 0, 1000 },
        { "paragraphSpacingField", "After", PointsUnits, 0, 1000 },
    };
    for (int index = 0; index < ParagraphLengthCount; ++index) {
        const LengthField& field = lengthFields[index];
        // Captured by value in both functions, so each field stays tied to its own length after
        // the loop. Index 3, for example, is the "Before" field, from 0 to 1000 points.
        const auto length = ParagraphLength(index);
        c.paragraphLengths[index] = numberField(QString::fromLatin1(field.name), field.units, field.minimum, field.maximum);
        connectNumber(
            c.paragraphLengths[index], [this, length] { return paragraphLength(length); }, [this, length](double value) { setParagraphLength(length, value); });
        spacing->addRow(qv::localizedString(QString::fromLatin1(field.label)), c.paragraphLengths[index]);
    }
    c.lineSpacingMode = popUp(QStringLiteral("lineSpacingModePopUp"));
    // The modes are filled in once and known by their text: a choice passes the item's text on,
    // and `updatePaneControls` finds the row again by the mode's place in the same list.
    c.lineSpacingMode->addItems(availableLineSpacingModes());
    QObject::connect(c.lineSpacingMode, &QComboBox::activated, c.lineSpacingMode, [this](int index) { setLineSpacingMode(m_controls->lineSpacingMode->itemText(index)); });
    // Points are only the starting units; `updatePaneControls` changes them with the mode.
    c.lineSpacing = numberField(QStringLiteral("lineSpacingField"), PointsUnits, 0, 1000);
    connectNumber(
        c.lineSpacing, [this] { return lineSpacingInfo(); }, [this](double value) { setLineSpacingInfo(value); });
    spacing->addRow(qv::localizedString(QStringLiteral("Line Spacing")), c.lineSpacingMode);
    // The empty label lines the field up under the mode pop-up.
    spacing->addRow(QString(), c.lineSpacing);
    m_inspectorView->addInspectorPane(paneBody(spacing, 250), qv::localizedString(QStringLiteral("Spacing")), PaneIdentifier::spacing);
}

// The tab stops and the default interval.
void QXTextFormatInspector::buildTabsPane()
{
    Controls& c = *m_controls;
    auto* tabs = new QVBoxLayout;
    tabs->setContentsMargins(8, 4, 8, 4);
    // Starts without rows; `updatePaneControls` makes them, with a pop-up in column 0 and a number
    // field in column 1.
    c.tabStops = new QTableWidget(0, 2);
    c.tabStops->setObjectName(QStringLiteral("tabStopTableView"));
    c.tabStops->setHorizontalHeaderLabels({ qv::localizedString(QStringLiteral("Alignment")), qv::localizedString(QStringLiteral("Position")) });
    c.tabStops->horizontalHeader()->setStretchLastSection(true);
    c.tabStops->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    c.tabStops->verticalHeader()->hide();
    // Whole rows, one at a time, so that the current row names the one tab stop the remove button
    // acts on.
    c.tabStops->setSelectionBehavior(QAbstractItemView::SelectRows);
    c.tabStops->setSelectionMode(QAbstractItemView::SingleSelection);
    tabs->addWidget(c.tabStops);
    auto* tabButtons = new QHBoxLayout;
    c.addTab = segment(QStringLiteral("addTabButton"), QStringLiteral("+"), qv::localizedString(QStringLiteral("Add Tab Stop")));
    // `segment` makes buttons that stay pressed; adding and removing are single actions.
    c.addTab->setCheckable(false);
    QObject::connect(c.addTab, &QToolButton::clicked, c.addTab, [this] { addTextTab(); });
    c.removeTab = segment(QStringLiteral("removeTabButton"), QStringLiteral("−"), qv::localizedString(QStringLiteral("Remove Tab Stop")));
    c.removeTab->setCheckable(false);
    // The row is read at the moment of the click, since it moves as tab stops come and go. It is
    // -1 when no row is current.
    QObject::connect(c.removeTab, &QToolButton::clicked, c.removeTab, [this] { removeTextTab(m_controls->tabStops->currentRow()); });
    c.defaultTabInterval = numberField(QStringLiteral("defaultTabIntervalField"), 0, 0, 2000);
    connectNumber(
        c.defaultTabInterval, [this] { return defaultTabInterval(); }, [this](double value) { setDefaultTabInterval(value); });
    tabButtons->addWidget(c.addTab);
    tabButtons->addWidget(c.removeTab);
    tabButtons->addStretch();
    tabButtons->addWidget(new QLabel(qv::localizedString(QStringLiteral("Default"))));
    tabButtons->addWidget(c.defaultTabInterval);
    tabs->addLayout(tabButtons);
    m_inspectorView->addInspectorPane(paneBody(tabs, 170), qv::localizedString(QStringLiteral("Tabs")), PaneIdentifier::tabs);
}

// The page's margins and facing pages.
void QXTextFormatInspector::buildMarginsPane()
{
    Controls& c = *m_controls;
    auto* margins = new QFormLayout;
    margins->setContentsMargins(8, 4, 8, 4);
    c.contentTopMargin = pageField(
        QStringLiteral("contentTopMarginField"), [this] { return contentTopMargin(); }, [this](std::optional<double> v) { setContentTopMargin(v); });
    c.contentBottomMargin = pageField(
        QStringLiteral("contentBottomMarginField"), [this] { return contentBottomMargin(); }, [this](std::optional<double> v) { setContentBottomMargin(v); });
    c.leftMargin = pageField(
        QStringLiteral("leftMarginField"), [this] { return leftMargin(); }, [this](std::optional<double> v) { setLeftMargin(v); });
    c.rightMargin = pageField(
        QStringLiteral("rightMarginField"), [this] { return rightMargin(); }, [this](std::optional<double> v) { setRightMargin(v); });
    // Created without text: the wording comes from the inspector and is set again on each update,
    // so the labels are kept in `Controls` rather than made by the form.
    c.leftMarginLabel = new QLabel;
    c.rightMarginLabel = new QLabel;
    c.mirrorPages = new QCheckBox(qv::localizedString(QStringLiteral("Facing Pages")));
    c.mirrorPages->setObjectName(QStringLiteral("mirrorPagesCheckBox"));
    QObject::connect(c.mirrorPages, &QCheckBox::clicked, c.mirrorPages, [this](bool on) { setShouldMirrorPages(on); });
    margins->addRow(qv::localizedString(QStringLiteral("Top")), c.contentTopMargin);
    margins->addRow(qv::localizedString(QStringLiteral("Bottom")), c.contentBottomMargin);
    margins->addRow(c.leftMarginLabel, c.leftMargin);
    margins->addRow(c.rightMarginLabel, c.rightMargin);
    margins->addRow(c.mirrorPages);
    m_inspectorView->addInspectorPane(paneBody(margins, 160), qv::localizedString(QStringLiteral("Margins")), PaneIdentifier::margins);
}

// The header and footer spacing and which pages differ.
void QXTextFormatInspector::buildHeadersAndFootersPane()
{
    Controls& c = *m_controls;
    auto* headers = new QFormLayout;
    headers->setContentsMargins(8, 4, 8, 4);
    c.headerSpacing = pageField(
        QStringLiteral("headerSpacingField"), [this] { return headerSpacing(); }, [this](std::optional<double> v) { setHeaderSpacing(v); });
    c.footerSpacing = pageField(
        QStringLiteral("footerSpacingField"), [this] { return footerSpacing(); }, [this](std::optional<double> v) { setFooterSpacing(v); });
    // The titles go in untranslated because `check` localizes them.
    c.differentFirstHeader = check(QStringLiteral("differentFirstHeaderCheckBox"), QStringLiteral("Different first page header"), [this](bool on) { setDifferentFirstHeader(on); });
    c.differentHeaders = check(QStringLiteral("differentHeadersCheckBox"), QStringLiteral("Different left and right headers"), [this](bool on) { setDifferentHeaders(on); });
    c.differentFirstFooter = check(QStringLiteral("differentFirstFooterCheckBox"), QStringLiteral("Different first page footer"), [this](bool on) { setDifferentFirstFooter(on); });
    c.differentFooters = check(QStringLiteral("differentFootersCheckBox"), QStringLiteral("Different left and right footers"), [this](bool on) { setDifferentFooters(on); });
    headers->addRow(qv::localizedString(QStringLiteral("Header")), c.headerSpacing);
    headers->addRow(qv::localizedString(QStringLiteral("Footer")), c.footerSpacing);
    headers->addRow(c.differentFirstHeader);
    headers->addRow(c.differentHeaders);
    headers->addRow(c.differentFirstFooter);
    headers->addRow(c.differentFooters);
    m_inspectorView->addInspectorPane(paneBody(headers, 170), qv::localizedString(QStringLiteral("Headers & Footers")), PaneIdentifier::headers);
}

// Where the page numbers start.
void QXTextFormatInspector::buildPageNumbersPane()
{
    Controls& c = *m_controls;
    auto* numbers = new QVBoxLayout;
    numbers->setContentsMargins(8, 4, 8, 4);
    c.noPageNumber = new QRadioButton(qv::localizedString(QStringLiteral("Continue from previous")));
    c.noPageNumber->setObjectName(QStringLiteral("noFirstPageNumberButton"));
    c.startPageNumber = new QRadioButton(qv::localizedString(QStringLiteral("Start at")));
    c.startPageNumber->setObjectName(QStringLiteral("startPageNumberButton"));
    // A button group is no widget and gets no parent from a layout, so the first radio button is
    // made its owner.
    auto* group = new QButtonGroup(c.noPageNumber);
    // The ids are the values of `pageNumberingMatrixIndex`: 0 continues from the previous pages, 1
    // starts at the given number.
    group->addButton(c.noPageNumber, 0);
    group->addButton(c.startPageNumber, 1);
    QObject::connect(group, &QButtonGroup::idClicked, group, [this](int index) { setPageNumberingMatrixIndex(quint64(index)); });
    c.firstPageNumber = new QSpinBox;
    c.firstPageNumber->setObjectName(QStringLiteral("firstPageNumberField"));
    c.firstPageNumber->setRange(1, 99999);
    // With tracking off, a typed number counts when editing ends. Otherwise typing 12 would first
    // set page 1 and then page 12.
    c.firstPageNumber->setKeyboardTracking(false);
    QObject::connect(c.firstPageNumber, &QSpinBox::valueChanged, c.firstPageNumber, [this](int value) { setFirstPageNumber(value); });
    auto* start = new QHBoxLayout;
    start->addWidget(c.startPageNumber);
    start->addWidget(c.firstPageNumber);
    numbers->addWidget(c.noPageNumber);
    numbers->addLayout(start);
    m_inspectorView->addInspectorPane(paneBody(numbers, 70), qv::localizedString(QStringLiteral("Page Numbers")), PaneIdentifier::pageNumbering);
}

void QXTextFormatInspector::updateControls()
{
    // Before the panes are built there is nothing to update; `buildControls` calls this itself
    // once they are.
    if (!m_controls)
        return;
    // A hidden inspector only notes that its controls are behind; it catches up when it appears, so that
    // typing with the inspector column closed pays for the values alone.
    if (!view()->isVisible()) {
        m_controlsNeedUpdate = true;
        return;
    }
    m_controlsNeedUpdate = false;
    updatePaneControls();
}

void QXTextFormatInspector::viewWillAppear()
{
    // A build ends with its own `updateControls`, so nothing is left to do after it here.
    if (!m_controls) {
        buildControlsOnceInSight();
        return;
    }
    if (m_controlsNeedUpdate) {
        m_controlsNeedUpdate = false;
        // Called directly rather than through `updateControls`: the view is only about to appear,
        // and if it does not count as visible yet, that method would merely set the flag again.
        updatePaneControls();
    }
}

// Needs `m_controls`, which both callers check first. Each control is set from the inspector's
// current values, and lists are rebuilt only where their content may have changed.
void QXTextFormatInspector::updatePaneControls()
{
    Controls& c = *m_controls;
    // Null when there are no attributes; the summary is then given no style.
    auto* style = m_textAttributes ? m_textAttributes->value(QVParagraphStyleAttributeName).object<QVStyle>() : nullptr;
    c.summary->setStyle(qv::RefPtr<QVStyle>(style));
    // The condition is "summary empty and a style present": only then does the style's name step
    // in. With neither, the empty summary is shown.
    c.summary->setSummary(m_summary.isEmpty() && style ? style->displayName() : m_summary);

    // Styles.
    {
        const QSignalBlocker blocker(c.styles);
        const QList<qv::Ref<QVStyle>> listed = listedStyles();
        // The lists count as the same only with the same style objects in the same order. Rows are
        // then kept, which spares a rebuild on each update.
        bool same = listed.size() == c.listed.size();
        for (qsizetype index = 0; same && index < listed.size(); ++index)
            same = listed[index].ptr() == c.listed[index].ptr();
        if (!same) {
            // Replaced together with the rows, so that row and index keep matching.
            c.listed = listed;
            c.styles->clear();
            for (const qv::Ref<QVStyle>& style : listed)
                c.styles->addItem(style->displayName());
        }
        // Runs even when the rows were kept: a renamed style is still the same object, so `same`
        // stays true and the new name arrives only through here.
        for (qsizetype row = 0; row < c.listed.size(); ++row) {
            QListWidgetItem* item = c.styles->item(int(row));
            const QVStyle& style = *c.listed[row];
            const bool selected = std::any_of(m_selectedStyles.begin(), m_selectedStyles.end(), [&](const qv::Ref<QVStyle>& s) { return s.ptr() == &style; });
            item->setSelected(selected);
            // The star marks a selected style that the text departs from, "Body" becoming "Body*".
            // Rows not selected show the plain name.
            item->setText(selected && styleIsModified(style) ? style.displayName() + QStringLiteral("*") : style.displayName());
            item->setToolTip(style.textDefinition());
        }
    }

    // Font.
    {
        const QSignalBlocker familyBlocker(c.fontFamily);
        const QStringList families = availableFontFamilies();
        // Refilling a long family list is slow, so it is done only when the families differ from
        // those shown.
        if (c.shownFamilies != families) {
            c.fontFamily->clear();
            c.fontFamily->addItems(families);
            c.shownFamilies = families;
        }
        // Index -1 leaves the pop-up blank. It results both from having no family to show and from
        // a family missing from the list.
        c.fontFamily->setCurrentIndex(fontFamily() ? int(families.indexOf(*fontFamily())) : -1);
        const QSignalBlocker faceBlocker(c.typeface);
        // The faces are refilled on each update, so they cannot lag behind a change of family.
        c.typeface->clear();
        for (const auto& [name, face] : availableTypefaces())
            c.typeface->addItem(face, name);
        // Looks for the font's name in the item data, not in the visible face name; no match gives
        // -1 and a blank pop-up.
        c.typeface->setCurrentIndex(fontName() ? c.typeface->findData(*fontName()) : -1);
        show(c.fontSize, fontSize());
        for (int index = 0; index < 3; ++index) {
            const QSignalBlocker blocker(c.traits[index]);
            c.traits[index]->setChecked(m_traitSelected[index]);
        }
        const qv::RefPtr<qv::Color> textColor = color();
        const QSignalBlocker wellBlocker(c.fontColorWell);
        // Black here and white below are only what the wells show for a missing colour; the
        // inspector's own value stays null.
        c.fontColorWell->setColor(textColor ? textColor->toQColor() : QColor(Qt::black));
        const qv::RefPtr<qv::Color> behind = backgroundColor();
        const QSignalBlocker backgroundBlocker(c.backgroundColorWell);
        c.backgroundColorWell->setColor(behind ? behind->toQColor() : QColor(Qt::white));
        for (QWidget* control : std::initializer_list<QWidget*> { c.fontFamily, c.typeface, c.fontSize, c.traits[0], c.traits[1], c.traits[2], c.fontColorWell, c.backgroundColorWell })
            control->setEnabled(m_canEditAttributes);
    }

    // Spacing.
    {
        const std::optional<qint64> align = alignment();
        for (int tag = 0; tag < 4; ++tag) {
            const QSignalBlocker blocker(c.alignment[tag]);
            // Each button is set by itself, so without a single alignment to show none of the four
            // is pressed.
            c.alignment[tag]->setChecked(align && *align == tag);
            c.alignment[tag]->setEnabled(m_hasParagraphStyle);
        }
        for (int index = 0; index < ParagraphLengthCount; ++index) {
            show(c.paragraphLengths[index], paragraphLength(ParagraphLength(index)));
            c.paragraphLengths[index]->setEnabled(m_hasParagraphStyle);
        }
        const std::optional<QString> mode = lineSpacingMode();
        {
            const QSignalBlocker blocker(c.lineSpacingMode);
            c.lineSpacingMode->setCurrentIndex(mode ? int(availableLineSpacingModes().indexOf(*mode)) : -1);
        }
        // The Multiple mode's value is a bare factor; every other mode's is in points.
        {
            const QSignalBlocker blocker(c.lineSpacing);
            // Set before the value is shown below, so that the number is written in the right
            // units. With no mode the test fails and the field uses points.
            c.lineSpacing->setMeasurementUnits(mode && availableLineSpacingModes().indexOf(*mode) == 5 ? 0 : PointsUnits);
        }
        show(c.lineSpacing, lineSpacingInfo());
        for (QWidget* control : std::initializer_list<QWidget*> { c.lineSpacingMode, c.lineSpacing })
            control->setEnabled(m_hasParagraphStyle);
    }

    // Tabs.
    {
        const QSignalBlocker blocker(c.tabStops);
        // No tab stops to show is treated as an empty list, which leaves the table without rows.
        const qv::TextTabList tabs = tabStops().value_or(qv::TextTabList());
        // Read before the row count changes, since shrinking the table can move the current row.
        const int current = c.tabStops->currentRow();
        // False on the first pass, when nothing has been shown yet. When the stops are equal, the
        // loop below is skipped and the cell widgets stay in place.
        const bool unchanged = c.shownTabs && qv::tabStopsEqual(*c.shownTabs, tabs);
        c.shownTabs = tabs;
        c.tabStops->setRowCount(int(tabs.size()));
        for (int row = 0; !unchanged && row < tabs.size(); ++row) {
            auto* alignmentBox = new QComboBox;
            alignmentBox->addItems({ qv::localizedString(QStringLiteral("Left")), qv::localizedString(QStringLiteral("Center")), qv::localizedString(QStringLiteral("Right")), qv::localizedString(QStringLiteral("Decimal")) });
            // The items' order is left, centre, right, decimal, which differs from the alignment
            // tags of the spacing pane, where right is 1 and centre 2. The index must come from
            // `alignmentIndexForTabType`.
            alignmentBox->setCurrentIndex(alignmentIndexForTabType(tabs[row]->tabStopType()));
            QObject::connect(alignmentBox, &QComboBox::activated, alignmentBox, [this, row](int index) { setTabStopValue(row, 0, index); });
            c.tabStops->setCellWidget(row, 0, alignmentBox);
            FormatNumberField* position = numberField(QStringLiteral("tabPosition%1").arg(row), 0, 0, 5000);
            // Set before the connection is made, because the blocker above covers the table and
            // not this new field; the other way round, filling the row would write the tab stop
            // back.
            position->setValue(tabs[row]->location());
            // The second argument is the table's column: 0 for the alignment, 1 for the position.
            QObject::connect(position, &QDoubleSpinBox::valueChanged, position, [this, row](double value) { setTabStopValue(row, 1, value); });
            c.tabStops->setCellWidget(row, 1, position);
        }
        // Restores the selection where that row still exists. With three stops and row 2 current,
        // removing one leaves two rows, 2 < 2 fails and no row is selected again.
        if (current >= 0 && current < tabs.size())
            c.tabStops->selectRow(current);
        c.addTab->setEnabled(m_hasParagraphStyle);
        c.removeTab->setEnabled(canDeleteTabStop());
        show(c.defaultTabInterval, defaultTabInterval());
        c.defaultTabInterval->setEnabled(m_hasParagraphStyle);
    }

    // Page panes.
    show(c.contentTopMargin, contentTopMargin());
    show(c.contentBottomMargin, contentBottomMargin());
    show(c.leftMargin, leftMargin());
    show(c.rightMargin, rightMargin());
    // Taken from the inspector on each update along with the margins, so the wording can change
    // with the values.
    c.leftMarginLabel->setText(leftMarginLabel());
    c.rightMarginLabel->setText(rightMarginLabel());
    show(c.headerSpacing, headerSpacing());
    show(c.footerSpacing, footerSpacing());
    const std::pair<QCheckBox*, bool> switches[] = { { c.mirrorPages, shouldMirrorPages() }, { c.differentFirstHeader, differentFirstHeader() },
        { c.differentHeaders, differentHeaders() }, { c.differentFirstFooter, differentFirstFooter() }, { c.differentFooters, differentFooters() } };
    for (const auto& [box, on] : switches) {
        // One blocker for each box, released at the end of its turn in the loop.
        const QSignalBlocker blocker(box);
        box->setChecked(on);
        box->setEnabled(bool(m_masterPage));
    }
    {
        const QSignalBlocker none(c.noPageNumber), start(c.startPageNumber), number(c.firstPageNumber);
        c.noPageNumber->setChecked(pageNumberingMatrixIndex() == 0);
        c.startPageNumber->setChecked(pageNumberingMatrixIndex() == 1);
        if (const std::optional<qint64> first = firstPageNumber()) {
            c.firstPageNumber->setValue(int(*first));
        } else {
            // `setValue` writes the text anew, so the blank has to come after it. The number
            // behind the blank is then 1, the lowest allowed.
            c.firstPageNumber->setValue(1);
            c.firstPageNumber->clear();
        }
        // The number can be edited only while "Start at" is the choice.
        c.firstPageNumber->setEnabled(pageNumberingMatrixIndex() == 1);
        c.noPageNumber->setEnabled(bool(m_masterPage));
        c.startPageNumber->setEnabled(bool(m_masterPage));
    }
}
