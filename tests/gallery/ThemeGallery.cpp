// Renders the themed chrome into PNG files for looking at: every vector icon at 1x and 2x, and a board of
// placards, themed buttons and segments, an edited text field, a check list, panes, lists and the colour
// picker in the light default theme, a dark theme and a user theme. Usage: theme_gallery [output folder] (default /tmp/quorvel-gallery).

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "QVAppKit/views/colorwell/QXPaletteColorPicker.h"
#include "QVAppKit/views/statusbar/QXSmallControls.h"
#include "QVAppKit/views/statusbar/QXCommandBar.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/themes/views/QXHoverTableView.h"
#include "QVAppKit/views/themes/views/QXImageAndTextButtonCell.h"
#include "QVAppKit/views/themes/views/QXInspectorPane.h"
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/views/QXThemedButton.h"
#include "QVAppKit/views/themes/views/QXThemedSegmentedCell.h"
#include "QVAppKit/views/themes/views/QXTextFieldCell.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXThemedColorPicker.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Color.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// An item whose colour label is blue.
class BlueItem : public qv::Object {
public:
    // Answers the "color" key with the blue of the theme current at the time of the call and
    // leaves other keys to the base class. The label picker on the board gets one of these as its
    // object.
    qv::Value valueForKey(const QString& key) const override
    {
        if (key == QStringLiteral("color"))
            return qv::Value(qv::Color::colorWithQColor(QXThemeRegistry::currentTheme().blueColor()));
        return qv::Object::valueForKey(key);
    }
    QString className() const override { return QStringLiteral("BlueItem"); }
};

// Draws the whole icon catalogue as a grid, each icon at its own size with its name to the right.
// The layout is in logical units, so the 1x and 2x pictures have the same arrangement and differ
// only in pixel density.
void saveIcons(const QString& folder, double scale)
{
    const QList<QXUITheme::CatalogueEntry>& icons = QXUITheme::iconCatalogue();
    const int columns = 4, cellWidth = 260, cellHeight = 56;
    // Rounds up so that a part-filled last row still gets its space: 9 icons in 4 columns give (9
    // + 3) / 4 = 3 rows.
    const int rows = int((icons.size() + columns - 1) / columns);
    // The size here is in real pixels: 4 columns of 260 make 1040 across at 1x and 2080 at 2x.
    QImage image(QSize(columns * cellWidth, rows * cellHeight) * scale, QImage::Format_ARGB32);
    // Has to be set before the painter is opened on the image, because the painter takes its
    // coordinate scaling from it at that point.
    image.setDevicePixelRatio(scale);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setPointSizeF(8);
    painter.setFont(font);
    for (qsizetype i = 0; i < icons.size(); ++i) {
        // Fills row by row: icon 5 goes to column 1 of row 1, at (260, 56).
        const QPoint cell(int(i % columns) * cellWidth, int(i / columns) * cellHeight);
        const QRectF box(cell + QPointF(8, 8), icons[i].size);
        // Icons with names ending in White get a dark box, as they would not show up on a white
        // one.
        painter.fillRect(box, icons[i].name.endsWith(QStringLiteral("White")) ? QColor(60, 60, 64) : QColor(Qt::white));
        painter.setPen(QColor(200, 200, 200));
        // Moved out by half a unit so that the one-unit outline lies just around the box and
        // covers none of the icon.
        painter.drawRect(box.adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.save();
        // The icon is drawn into a rectangle at the origin, so the painter is moved to the box
        // instead. The save and restore around it also undo any pen, brush or transform the
        // drawing leaves set.
        painter.translate(box.topLeft());
        icons[i].draw(painter, QRectF(QPointF(0, 0), icons[i].size));
        painter.restore();
        painter.setPen(Qt::black);
        // The 24 is three gaps of 8: before the icon, between icon and name, and after the name. A
        // 20 wide icon has its name start at 36 and run 216 units, ending 8 short of the cell's
        // edge. The minimum height of 16 leaves room for a line of text beside very low icons.
        painter.drawText(QRectF(cell.x() + 8 + icons[i].size.width() + 8, cell.y() + 8, cellWidth - icons[i].size.width() - 24, std::max(icons[i].size.height(), 16.0)),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, icons[i].name);
    }
    painter.end();
    image.save(folder + QStringLiteral("/icons-%1x.png").arg(int(scale)));
}

// Builds one page of sample widgets. Theme colours are read while it is being built, so the theme
// and palette must be in place before the call. The caller owns the page; deleting it also deletes
// the widgets and models parented to it, while the static objects below live on.
QWidget* board()
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(10);

    // A status bar of placards.
    auto* bar = new QXThemedBackgroundView;
    bar->setFixedHeight(24);
    bar->setBorderColor(QXThemeRegistry::currentTheme().headerBarBorderColor());
    bar->setBorderMask(QXBorderTop | QXBorderBottom);
    // The bar has no layout: its children are placed by hand, and x is the left edge of the next
    // one.
    int x = 0;
    // Static so that the pointer handed to the placards stays valid after this function returns.
    static QObject target;
    for (const char* title : { "Words: 1,234", "Chars: 7,890", "Style: Body Text" }) {
        auto* placard = new QXPlacardView(bar);
        placard->setTitle(QString::fromLatin1(title));
        placard->setShouldDrawArrows(true);
        placard->setTarget(&target);
        placard->resize(placard->width(), 24);
        // Has to come before the width is added to x, or the next placard would overlap this one
        // or leave a gap.
        placard->sizeToFit();
        placard->move(x, 0);
        x += placard->width();
    }
    auto* centred = new QXPlacardView(bar);
    centred->setTitle(QStringLiteral("Centred"));
    centred->setTitleAlignment(Qt::AlignHCenter);
    // A width set by hand rather than fitted to the title, which leaves spare room for the
    // centring to show.
    centred->resize(90, 24);
    centred->move(x, 0);
    x += 90;
    // One meter part way and one at the end of its range.
    for (double progress : { 0.35, 1.0 }) {
        auto* meter = new QXProgressPlacardView(bar);
        meter->setProgress(progress);
        meter->resize(110, 24);
        meter->move(x, 0);
        x += 110;
    }
    auto* clock = new QXTimePlacardView(bar);
    clock->setTime(3725);
    clock->resize(clock->width(), 24);
    clock->sizeToFit();
    clock->move(x, 0);
    x += clock->width();
    // Without a layout the bar cannot work out a width from its children, so it is told where the
    // last one ends, plus a margin of 10.
    bar->setMinimumWidth(x + 10);
    layout->addWidget(bar);

    // Themed buttons.
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    // No gaps, so that neighbouring buttons touch and can share a border line.
    row->setSpacing(0);
    // Calls setThemedDefaults first, so that the border mask, icon and sizes given after it are
    // the ones that stay.
    auto addButton = [&](QXThemedButton* button, const QIcon& icon, unsigned mask) {
        button->setThemedDefaults();
        button->setBorderMask(mask);
        button->setIcon(icon);
        button->setIconSize(QSize(20, 14));
        button->setIconIsTemplate(true);
        button->setFixedSize(32, 24);
        row->addWidget(button);
    };
    auto* action = new QXThemedActionButton;
    addButton(action, QXUITheme::imageOfActionTemplate10(), QXBorderAll);
    // No left border from here on: the right border of the button before serves both, where two
    // would make a double line.
    addButton(new QXThemedButton, QXUITheme::imageOfAddTemplate10(), QXBorderTop | QXBorderBottom | QXBorderRight);
    auto* toggle = new QXThemedButton;
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setBackgroundGradient(QXThemeGradient(QColor(200, 210, 230), QColor(170, 185, 210)));
    addButton(toggle, QXUITheme::imageOfSearch10(), QXBorderTop | QXBorderBottom | QXBorderRight);
    auto* pressed = new QXThemedButton;
    addButton(pressed, QXUITheme::imageOfAddTemplate10(), QXBorderTop | QXBorderBottom | QXBorderRight);
    // Holds the button in its pressed look without a mouse event.
    pressed->setDown(true);
    row->addSpacing(12);
    auto* popUp = new QXThemedPopUpButton;
    popUp->setThemedDefaults();
    popUp->setText(QStringLiteral("Body Text"));
    // The size hint depends on the text, so the text is set before it is read.
    popUp->setFixedSize(popUp->sizeHint().width() + 20, 24);
    row->addWidget(popUp);
    row->addSpacing(12);
    auto* modes = new QXThemedButton;
    modes->setIcon(QXUITheme::imageOfTextModeButton10WithNavIconColor(QXThemeRegistry::currentTheme().headerBarButtonColor()));
    modes->setIconSize(QSize(17, 15));
    modes->setFixedSize(28, 24);
    row->addWidget(modes);
    row->addSpacing(12);
    // The view-mode segments, the outline one chosen.
    auto* segments = new QXThemedSegmentedCell;
    // The count comes first because the images and the selection below refer to segments by index.
    segments->setSegmentCount(3);
    const QColor nav = QXThemeRegistry::currentTheme().headerBarButtonColor();
    segments->setImage(0, QXUITheme::imageOfTextModeButton10WithNavIconColor(nav));
    segments->setImage(1, QXUITheme::imageOfOutlineModeButton10WithNavIconColor(nav));
    segments->setImage(2, QXUITheme::imageOfGridModeButton10WithNavIconColor(nav));
    segments->setSelectedSegment(1);
    segments->setFixedSize(84, 24);
    row->addWidget(segments);
    auto* titled = new QXThemedSegmentedCell;
    titled->setSegmentCount(2);
    titled->setLabel(0, QStringLiteral("Cards"));
    titled->setLabel(1, QStringLiteral("Outline"));
    titled->setSelectedSegment(0);
    // Read only after both labels are in, so that the width fits them.
    titled->setFixedSize(titled->sizeHint());
    row->addWidget(titled);
    row->addStretch(1);
    layout->addWidget(buttons);

    // A text field being edited (its caret in the accent colour) and a check list with item icons.
    auto* field = new QXTextFieldCell;
    field->setText(QStringLiteral("Chapter One"));
    field->setFixedWidth(220);
    layout->addWidget(field, 0, Qt::AlignLeft);
    // The page is not on screen yet. Qt remembers the field as the window's focus widget and gives
    // it the real focus once saveBoard shows and activates the page, so the field must already be
    // in the page's layout here.
    field->setFocus();
    // Parented to the page, so that each board's model goes away with it.
    auto* checks = new QStandardItemModel(page);
    for (const char* name : { "Manuscript", "Notebook", "Research" }) {
        auto* item = new QStandardItem(QXUITheme::imageOfTextFileIcon(QString::fromLatin1(name)), QString::fromLatin1(name));
        item->setCheckable(true);
        // Goes by the first letter: Notebook is left unchecked and the other two are checked, so
        // both states appear.
        item->setCheckState(name[0] == 'N' ? Qt::Unchecked : Qt::Checked);
        checks->appendRow(item);
    }
    auto* checkList = new QListView;
    checkList->setModel(checks);
    // An item view does not take ownership of its delegate, so this one is static to outlive every
    // list that uses it, and all boards share it.
    static QXImageAndTextButtonCell checkCell;
    checkList->setItemDelegate(&checkCell);
    checkList->setIconSize(QSize(16, 16));
    // Height for three rows of 22 plus 6 for the frame, 72 in all; it has to grow if names are
    // added above.
    checkList->setFixedSize(220, 3 * 22 + 6);
    layout->addWidget(checkList, 0, Qt::AlignLeft);

    // Inspector panes.
    for (bool collapsed : { false, true }) {
        auto* header = new QXInspectorPaneHeader(320);
        // The first pass gives an open pane called Synopsis, the second a collapsed one called
        // Notes.
        header->setTitle(collapsed ? QStringLiteral("Notes") : QStringLiteral("Synopsis"));
        header->setCollapsed(collapsed);
        // Shown explicitly, so that the button is in the picture without any mouse movement.
        header->showHideButton()->show();
        header->setFixedHeight(QXInspectorPaneHeader::Height);
        layout->addWidget(header);
    }

    // An empty-state view with rounded border.
    auto* empty = new QXThemedBackgroundView;
    empty->setBackgroundColor(QXThemeRegistry::currentTheme().padBackgroundColor());
    empty->setBorderColor(QXThemeRegistry::currentTheme().statusBorderColor());
    empty->setCornerRadius(6);
    empty->setEmptyViewText(QStringLiteral("No Comments"));
    empty->setFixedHeight(60);
    layout->addWidget(empty);

    // A hover list.
    auto* model = new QStandardItemModel(page);
    for (const char* name : { "Draft", "Research", "Characters", "Places" })
        model->appendRow(new QStandardItem(QString::fromLatin1(name)));
    auto* list = new QXHoverTableView;
    list->setModel(model);
    // Row 1 is Research. The selection model only exists once the list has its model, so this must
    // follow setModel.
    list->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
    // Sized for four rows at the minimum height, matching the four names above.
    list->setFixedHeight(4 * QXHoverTableView::MinimumRowHeight + 8);
    layout->addWidget(list);

    // The label picker of a blue item (a dot on blue; hovering is not shown here).
    static qv::Ref<QXPaletteColorPicker> labels = QXPaletteColorPicker::create();
    // A new picker for every board, because the view of the last one became a child of its page
    // and was deleted with it. The static reference keeps the picker itself alive while the page
    // shows its view.
    labels = QXPaletteColorPicker::create();
    labels->setObject(qv::make<BlueItem>());
    layout->addWidget(labels->view(), 0, Qt::AlignLeft);

    // The colour picker's content.
    static qv::Ref<QXThemedColorPicker> picker = QXThemedColorPicker::create();
    // Replaced on every call for the same reason as the label picker: its view belongs to one page
    // only.
    picker = QXThemedColorPicker::create();
    layout->addWidget(picker->view());
    return page;
}

// Writes the board at 1x and 2x for whatever theme and palette are current. The page is built anew
// for each scale and deleted once its picture is written.
void saveBoard(const QString& folder, const QString& name)
{
    for (double scale : { 1.0, 2.0 }) {
        QWidget* page = board();
        // Takes the height from the layout but at least 620 for the width: a hint of 500 by 700
        // becomes 620 by 700.
        page->resize(page->sizeHint().expandedTo(QSize(620, 0)));
        page->show();
        page->activateWindow();
        QApplication::setActiveWindow(page);
        // Lets the pending show, layout, activation and focus events run before rendering;
        // otherwise the field could be drawn without its caret.
        QApplication::processEvents();
        QImage image(page->size() * scale, QImage::Format_ARGB32);
        image.setDevicePixelRatio(scale);
        // A new QImage holds undefined pixels, so it is cleared before the page is drawn over it.
        image.fill(Qt::transparent);
        page->render(&image);
        // For the dark theme at double size this gives board-dark-2x.png.
        image.save(folder + QStringLiteral("/board-%1-%2x.png").arg(name).arg(int(scale)));
        delete page;
    }
}

// Starts from the Fusion style's standard palette on each call, so a call with false removes the
// dark colours an earlier call put in.
void setDark(bool dark)
{
    QPalette palette = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    if (dark) {
        palette.setColor(QPalette::Window, QColor(45, 45, 48));
        palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
        palette.setColor(QPalette::Base, QColor(30, 30, 32));
        palette.setColor(QPalette::Text, QColor(235, 235, 235));
        palette.setColor(QPalette::Button, QColor(55, 55, 58));
        palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        palette.setColor(QPalette::Mid, QColor(80, 80, 84));
        palette.setColor(QPalette::Light, QColor(90, 90, 94));
    }
    QApplication::setPalette(palette);
    // Comes after the palette change, so that the theme updates its appearance with the new
    // palette already in force.
    QXThemeRegistry::currentTheme().updateAppAppearance();
}

} // namespace

int main(int argc, char** argv)
{
    // Holds the data folder and defaults used for this run, keeping the user's own themes and
    // settings out of the pictures. It is declared before the application so that it is destroyed,
    // and the folder removed, after it.
    QTemporaryDir scratch;
    // Set before anything looks up the data folder, since a path worked out earlier would still
    // point to the user's own.
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Installed before the first use of the theme registry, so that settings are read from the
    // scratch file.
    qv::UserDefaults::setStandardUserDefaults(qv::make<qv::UserDefaults>(scratch.filePath(QStringLiteral("defaults"))));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/quorvel-gallery");
    // Creates missing parent folders as well and is content if the folder already exists.
    QDir().mkpath(folder);

    saveIcons(folder, 1);
    saveIcons(folder, 2);
    setDark(false);
    saveBoard(folder, QStringLiteral("default"));
    setDark(true);
    saveBoard(folder, QStringLiteral("dark"));

    // A user theme: a copy named Evening with its own choices, light.
    setDark(false);
    QXThemeRegistry& registry = QXThemeRegistry::sharedRegistry();
    // The copy may come back null; the board is then still saved under the name user, with the
    // warm window colour but the theme that was current before.
    qv::RefPtr<QXTheme> user = registry.themeWithTheme(registry.theme());
    if (user) {
        static_cast<void>(user->setDisplayName(QStringLiteral("Evening"))); // a refused name leaves the copy's own
        user->setAppAppearance(QXTheme::AppearanceLight);
        user->setPaperColor(QColor(250, 244, 230));
        // Has to happen before the last saveBoard, because board() takes its colours from the
        // current theme.
        registry.setCurrentTheme(qv::Ref<QXTheme>(*user));
    }
    // Begins with the light palette that setDark(false) installed and changes only the window
    // colour, to the same tone as the paper. Calling setDark after this would replace the whole
    // palette and lose it.
    QPalette warm = QApplication::palette();
    warm.setColor(QPalette::Window, QColor(250, 244, 230));
    QApplication::setPalette(warm);
    saveBoard(folder, QStringLiteral("user"));
    return 0;
}
