// The goals popover's views, its gear menu, goal editing, export and reset. The pages' numbers, the
// filters and the live update are in QXGoalViewControllerPages.cpp.

#include "QuorvelApp/window/goals/QXGoalViewController.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/goals/QXSessionData.h"

#include "QVAppKit/views/goals/QXCircleProgressView.h"
#include "QVAppKit/views/goals/QXGoalColors.h"
#include "QVAppKit/views/goals/QXPageControl.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/panels/Alert.h"
#include "platform/ui/panels/SavePanel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int PopoverWidth = 320;
constexpr int RingSide = 96;
// The upper bound of both goal fields. It must fit an int, since QSpinBox holds its value as one.
constexpr qint64 LargestGoal = 100000000;

// Reads the key as UTF-8, which titles such as "Edit Goals…" need for their ellipsis.
QString tr(const char* text)
{
    return qv::localizedString(QString::fromUtf8(text));
}

// The 6-point dot of the buttons that lead back to the current month, drawn for the screen's scale.
QIcon dotImage()
{
    return QXUITheme::vectorIcon(QSizeF(6, 6), [](QPainter& painter, const QRectF& rect) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QXGoalColors::darkGrayColor());
        painter.drawEllipse(rect);
    });
}

// Made without a parent: the layout it is added to hands it to the page's widget, which then owns
// it.
QToolButton* flatButton(const QString& text, const QString& name)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

QLabel* summaryValueLabel(const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    // Values set on these labels are read as markup, so a literal "<" or "&" in them has to be
    // escaped.
    label->setTextFormat(Qt::RichText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

QXGoalViewController::QXGoalViewController()
    : m_countedItems(qv::make<QXCountedItemsChooser>())
{
}

QXGoalViewController::~QXGoalViewController()
{
    // Takes this object out of the default centre, so that no notification is delivered to it once
    // it is destroyed.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

void QXGoalViewController::setDocument(QuorvelDocument* document)
{
    // The old project is let go before the new one is stored; otherwise its word counts would
    // still reach this popover. It also keeps a second call with the same document from connecting
    // twice. Null is allowed and just leaves the popover without a project.
    if (QuorvelDocument* before = m_document.get())
        before->wordCountChanged().disconnect(this);
    m_document = qv::WeakPtr<QuorvelDocument>(document);
    // The chooser gets the same document, so the items ticked for counting and the goals shown
    // belong to one project.
    m_countedItems->setDocument(document);
    if (document)
        document->wordCountChanged().connect(this, [this](qint64 delta, bool dailySessionDidChange) { projectWordCountDidChange(delta, dailySessionDidChange); });
}

// Builds two containers in one column, the main view and the goal setup, of which only one is
// shown at a time. A hidden widget takes no room in a Qt layout, so swapping them and calling
// adjustSize gives the popover its new height while its width stays fixed.
void QXGoalViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("goalsPopover"));
    view->setFixedWidth(PopoverWidth);
    auto* outer = new QVBoxLayout(view);
    outer->setContentsMargins(0, 0, 0, 0);
    m_mainContainer = new QWidget;
    outer->addWidget(m_mainContainer);
    auto* layout = new QVBoxLayout(m_mainContainer);
    layout->setContentsMargins(12, 12, 12, 8);

    // The ring and its three lines, the gear at the top right.
    auto* top = new QHBoxLayout;
    m_progressView = new QXCircleProgressView;
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_progressView->setFixedSize(RingSide, RingSide);
    m_progressView->setAction([this](QXCircleProgressView&) { /* the ring is a display; a click changes nothing */ });
    top->addWidget(m_progressView);
    auto* lines = new QVBoxLayout;
    lines->addStretch();
    m_topLabel = new QLabel;
    m_topLabel->setObjectName(QStringLiteral("topLabel"));
    m_middleLabel = new QLabel;
    m_middleLabel->setObjectName(QStringLiteral("middleLabel"));
    QFont large = m_middleLabel->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    m_middleLabel->setFont(large);
    m_bottomLabel = new QLabel;
    m_bottomLabel->setObjectName(QStringLiteral("bottomLabel"));
    m_bottomLabel->setForegroundRole(QPalette::PlaceholderText);
    for (QLabel* label : { m_topLabel.data(), m_middleLabel.data(), m_bottomLabel.data() })
        lines->addWidget(label);
    lines->addStretch();
    top->addLayout(lines, 1);
    m_gearButton = new QToolButton;
    m_gearButton->setObjectName(QStringLiteral("gearButton"));
    m_gearButton->setIcon(QXUITheme::imageOfActionTemplate10());
    m_gearButton->setAutoRaise(true);
    m_gearButton->setToolTip(tr("Goals"));
    // The menu is built anew for each click because its check marks and its Minimize or Maximize
    // title are read from the state at that moment.
    QObject::connect(m_gearButton, &QToolButton::clicked, m_gearButton, [this] {
        QMenu* menu = makeGoalsMenu(m_gearButton);
        // Without this each click would leave one more closed menu behind as a child of the gear
        // button.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_gearButton->mapToGlobal(QPoint(0, m_gearButton->height() + 5)));
    });
    top->addWidget(m_gearButton, 0, Qt::AlignTop);
    layout->addLayout(top);

    // The filter and its range.
    auto* filterRow = new QHBoxLayout;
    m_filterPopup = new QComboBox;
    m_filterPopup->setObjectName(QStringLiteral("projectFilterPopup"));
    // Each entry carries its filter tag as item data, and the choice is read back from there. Rows
    // can therefore move without changing what a stored tag means.
    for (qint64 tag : { QXGoalFilterProject, QXGoalFilterLast7Days, QXGoalFilterLast30Days, QXGoalFilterThisWeek, QXGoalFilterThisMonth, QXGoalFilterLastWeek,
             QXGoalFilterLastMonth, QXGoalFilterCustom })
        m_filterPopup->addItem(QXGoalStatistics::filterName(tag), tag);
    // Sets the whole-project entry apart from the date filters. The separator is a row of its own,
    // so the 7-day entry moves from index 1 to 2; an index must not be taken for a place in the
    // tag list above.
    m_filterPopup->insertSeparator(1);
    // QComboBox emits activated only for a choice by the user, so selecting an entry from code
    // does not run the filter action.
    QObject::connect(m_filterPopup, &QComboBox::activated, m_filterPopup, [this](int index) {
        // Stored first, because projectFilterAction is not told which entry was chosen.
        setSelectedFilterTag(m_filterPopup->itemData(index).toLongLong());
        projectFilterAction();
    });
    filterRow->addWidget(m_filterPopup);
    m_dateRangeLabel = new QLabel;
    m_dateRangeLabel->setObjectName(QStringLiteral("dateRangeLabel"));
    m_dateRangeLabel->setForegroundRole(QPalette::PlaceholderText);
    QFont small = m_dateRangeLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_dateRangeLabel->setFont(small);
    m_dateRangeLabel->setMinimumWidth(0);
    // Ignoring the label's own width lets a long date range be cut off instead of pressing on the
    // filter popup in the fixed width of the popover.
    m_dateRangeLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dateRangeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    filterRow->addWidget(m_dateRangeLabel, 1);
    layout->addLayout(filterRow);
    m_dateRangeContainer = new QWidget;
    auto* pickers = new QHBoxLayout(m_dateRangeContainer);
    pickers->setContentsMargins(0, 0, 0, 0);
    m_startDatePicker = new QDateEdit;
    m_startDatePicker->setObjectName(QStringLiteral("filterStartDatePicker"));
    m_endDatePicker = new QDateEdit;
    m_endDatePicker->setObjectName(QStringLiteral("filterEndDatePicker"));
    for (QDateEdit* picker : { m_startDatePicker.data(), m_endDatePicker.data() }) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    }
    // Unlike activated above, dateChanged is also emitted when code sets the date.
    // m_updatingFilterControls must be true during such a change, or it would be handled as a date
    // picked by the user.
    QObject::connect(m_startDatePicker, &QDateEdit::dateChanged, m_startDatePicker, [this](const QDate& date) {
        if (!m_updatingFilterControls)
            filterStartDateAction(date);
    });
    QObject::connect(m_endDatePicker, &QDateEdit::dateChanged, m_endDatePicker, [this](const QDate& date) {
        if (!m_updatingFilterControls)
            filterEndDateAction(date);
    });
    pickers->addWidget(m_startDatePicker);
    pickers->addWidget(new QLabel(QStringLiteral("–")));
    pickers->addWidget(m_endDatePicker);
    layout->addWidget(m_dateRangeContainer);

    // The three pages and their dots.
    m_navigationViewContainer = new QStackedWidget;
    m_navigationViewContainer->setObjectName(QStringLiteral("navigationViewContainer"));
    // The order gives the stack indexes: calendar 0, graph 1, summary 2. viewDidLoad gives the
    // page control the same numbers, so a page added or moved here has to be changed there too.
    m_navigationViewContainer->addWidget(makeCalendarPage());
    m_navigationViewContainer->addWidget(makeGraphPage());
    m_navigationViewContainer->addWidget(makeSummaryPage());
    // One fixed height for the three pages keeps the popover from changing size as the user moves
    // between them.
    m_navigationViewContainer->setFixedHeight(190);
    layout->addWidget(m_navigationViewContainer);
    m_pageControl = new QXPageControl;
    m_pageControl->setObjectName(QStringLiteral("pageControl"));
    m_pageControl->setAction([this](QXPageControl&) { pageControlAction(); });
    layout->addWidget(m_pageControl, 0, Qt::AlignHCenter);

    m_setupContainer = makeSetupContainer();
    // Starts hidden; viewDidLoad brings it up through editGoalsAction when a goal or the counted
    // items are missing.
    m_setupContainer->hide();
    outer->addWidget(m_setupContainer);
    setView(view);
}

QWidget* QXGoalViewController::makeCalendarPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("calendarItem"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    auto* header = new QHBoxLayout;
    QToolButton* previous = flatButton(QStringLiteral("‹"), QStringLiteral("previousMonthButton"));
    QObject::connect(previous, &QToolButton::clicked, previous, [this] { previousButtonAction(); });
    // The two dots stand on either side of the month's name and run the same action as the Today
    // button.
    m_backToToday = flatButton({}, QStringLiteral("backToToday"));
    m_forwardToToday = flatButton({}, QStringLiteral("forwardToToday"));
    for (QToolButton* button : { m_backToToday.data(), m_forwardToToday.data() }) {
        button->setIcon(dotImage());
        button->setIconSize(QSize(6, 6));
        button->setToolTip(tr("Today"));
        QObject::connect(button, &QToolButton::clicked, button, [this] { todayButtonAction(); });
    }
    m_dateLabel = new QLabel;
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setAlignment(Qt::AlignCenter);
    QFont bold = m_dateLabel->font();
    bold.setBold(true);
    m_dateLabel->setFont(bold);
    QToolButton* next = flatButton(QStringLiteral("›"), QStringLiteral("nextMonthButton"));
    QObject::connect(next, &QToolButton::clicked, next, [this] { nextButtonAction(); });
    QToolButton* today = flatButton(tr("Today"), QStringLiteral("todayButton"));
    QObject::connect(today, &QToolButton::clicked, today, [this] { todayButtonAction(); });
    header->addWidget(previous);
    header->addWidget(m_backToToday);
    header->addWidget(m_dateLabel, 1);
    header->addWidget(m_forwardToToday);
    header->addWidget(next);
    header->addWidget(today);
    layout->addLayout(header);
    m_calendarView = new QXCalendarView;
    m_calendarView->setObjectName(QStringLiteral("calendarView"));
    m_calendarView->setDelegate(this);
    // The calendar takes the current day from the controller, so both agree on what today is.
    // `this->` is needed because the local button named `today` hides the method.
    m_calendarView->setClock([this] { return this->today(); });
    layout->addWidget(m_calendarView, 1);
    return page;
}

QWidget* QXGoalViewController::makeGraphPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("graphItem"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 8, 0, 4);
    m_barGraphView = new QXBarGraphView;
    m_barGraphView->setObjectName(QStringLiteral("barGraphView"));
    m_barGraphView->setDelegate(this);
    layout->addWidget(m_barGraphView);
    return page;
}

QWidget* QXGoalViewController::makeSummaryPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("projectItem"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(8, 8, 8, 8);
    m_averageDayLabel = summaryValueLabel(QStringLiteral("averageDayText"));
    m_bestDayLabel = summaryValueLabel(QStringLiteral("bestDayText"));
    m_writingDaysLabel = summaryValueLabel(QStringLiteral("writingDaysText"));
    m_goalsMetLabel = summaryValueLabel(QStringLiteral("goalsMetText"));
    // The labels must exist before this table is built, since it copies their pointers.
    const std::pair<const char*, QLabel*> rows[] = { { "Average Day", m_averageDayLabel }, { "Best Day", m_bestDayLabel }, { "Writing Days", m_writingDaysLabel },
        { "Goals Met", m_goalsMetLabel } };
    int row = 0;
    for (const auto& [title, value] : rows) {
        grid->addWidget(new QLabel(tr(title)), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    // After the loop `row` is 4, the first empty row. It takes all the spare height, which keeps
    // the four lines together at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* QXGoalViewController::makeSetupContainer()
{
    auto* setup = new QWidget;
    setup->setObjectName(QStringLiteral("setupContainer"));
    auto* layout = new QVBoxLayout(setup);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* title = new QLabel(tr("Writing Goals"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto* form = new QFormLayout;
    m_dailyGoalField = new QSpinBox;
    m_dailyGoalField->setObjectName(QStringLiteral("dailyGoalField"));
    m_projectGoalField = new QSpinBox;
    m_projectGoalField->setObjectName(QStringLiteral("projectGoalField"));
    for (QSpinBox* field : { m_dailyGoalField.data(), m_projectGoalField.data() }) {
        // Zero is a valid entry and stands for no goal: viewDidLoad opens the setup again when it
        // finds one. The smaller of the two limits is 100000000, so the cast to int loses nothing.
        field->setRange(0, int(std::min<qint64>(LargestGoal, std::numeric_limits<int>::max())));
        field->setGroupSeparatorShown(true);
        field->setSuffix(QLatin1Char(' ') + tr("words"));
    }
    // A goal typed in is a change of the project that its next save keeps.
    QObject::connect(m_dailyGoalField, &QSpinBox::valueChanged, m_dailyGoalField, [this](int value) {
        QuorvelDocument* document = m_document.get();
        // A project may have no daily session; a number typed then is not stored anywhere.
        if (!document || !document->sessions().dailySession() || document->sessions().dailySession()->wordCountGoal() == value)
            return;
        document->sessions().dailySession()->setWordCountGoal(value);
        document->updateChangeCount(qv::DocumentChangeType::Done);
    });
    // Works like the daily field, but relies on the document having a project session and checks
    // only the document itself.
    QObject::connect(m_projectGoalField, &QSpinBox::valueChanged, m_projectGoalField, [this](int value) {
        QuorvelDocument* document = m_document.get();
        if (!document || document->sessions().projectSession()->wordCountGoal() == value)
            return;
        document->sessions().projectSession()->setWordCountGoal(value);
        document->updateChangeCount(qv::DocumentChangeType::Done);
    });
    form->addRow(tr("Daily Goal:"), m_dailyGoalField);
    form->addRow(tr("Project Goal:"), m_projectGoalField);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Count these items towards the project goal:")));
    // The chooser builds the outline and this layout takes it in; the stretch gives it the height
    // the other rows leave over.
    QVOutlineView* outline = m_countedItems->setupOutlineView();
    outline->setMinimumHeight(160);
    layout->addWidget(outline, 1);
    auto* done = new QPushButton(tr("Done"));
    done->setObjectName(QStringLiteral("doneEditingGoalsButton"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, done, [this] { doneEditingGoalsAction(); });
    layout->addWidget(done, 0, Qt::AlignRight);
    return setup;
}

void QXGoalViewController::viewDidLoad()
{
    qv::UserDefaults& defaults = qv::UserDefaults::standardUserDefaults();
    // The theme is read once, while the view loads, and decides the ring's background and the look
    // of the page dots.
    if (QXThemeRegistry::currentTheme().darkMode()) {
        m_pageControl->setIsDark(true);
        m_progressView->setBackgroundRingColor(QXGoalColors::darkBackgroundRingColor());
    } else {
        m_progressView->setBackgroundRingColor(QXGoalColors::lightBackgroundRingColor());
    }
    m_progressView->setProgressRingColor(QXGoalColors::progressRingColor());
    // `this->` is required: inside its own initialiser the name `today` already means the
    // variable.
    const QDate today = this->today();
    m_calendarView->setSelectedDate(today);
    m_calendarView->setDisplayDate(today);
    // A date that was never stored comes out invalid, and the start of today takes its place. With
    // neither stored, the custom range begins and ends on today.
    const QDateTime storedStart = defaults.objectForKey(QXGoalFilterStartDateKey).toDate();
    const QDateTime storedEnd = defaults.objectForKey(QXGoalFilterEndDateKey).toDate();
    m_filterStartDate = storedStart.isValid() ? storedStart : QXGoalStatistics::startOfDay(today);
    m_filterEndDate = storedEnd.isValid() ? storedEnd : QXGoalStatistics::startOfDay(today);
    // Asks whether a value exists instead of testing the number, so the 30-day default applies
    // only when no filter was ever stored.
    m_selectedFilterTag = defaults.hasStoredValue(QXSelectedGoalFilterKey) ? defaults.integerForKey(QXSelectedGoalFilterKey) : qint64(QXGoalFilterLast30Days);
    // Comes after the tag and both dates are set, because the controls are to show them.
    showFilterControls();

    QuorvelDocument* document = m_document.get();
    // One missing part is enough: a project goal of 50000 with a daily goal of 0 still counts as
    // missing, as does a project without a daily session.
    const bool goalsMissing = !document || document->sessions().projectSession()->wordCountGoal() == 0 || !document->sessions().dailySession()
        || document->sessions().dailySession()->wordCountGoal() == 0;
    // The setup opens over the page chosen below, which is selected all the same and appears once
    // Done is pressed.
    if (m_countedItems->itemCount() == 0 || goalsMissing)
        editGoalsAction();

    m_pageControl->setNumberOfPages(3);
    // The stored number is a value of Page, not the index of a dot, so each case names its dot
    // itself. A number that matches neither summary nor graph ends at the calendar.
    const qint64 page = defaults.integerForKey(QXSelectedGoalPageKey);
    if (page == SummaryPage) {
        m_pageControl->setCurrentPage(2);
        selectSummaryItem();
    } else if (page == GraphPage) {
        m_pageControl->setCurrentPage(1);
        selectGraphItem();
    } else {
        m_pageControl->setCurrentPage(0);
        selectCalendarItem();
    }
}

QMenu* QXGoalViewController::makeGoalsMenu(QWidget* parent)
{
    // The parent owns the menu, and the connections below use the menu as their context, so they
    // end when it is deleted. A caller that builds menus repeatedly has to see to their deletion,
    // as the gear button does.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("goalsMenu"));
    QFont small = menu->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    menu->setFont(small);
    const std::pair<const char*, Page> pages[] = { { "Calendar", CalendarPage }, { "Graph", GraphPage }, { "Summary", SummaryPage } };
    for (const auto& [title, page] : pages) {
        QAction* item = menu->addAction(tr(title));
        item->setCheckable(true);
        // Checked from the current page as the menu is made; the items are not kept in step
        // afterwards.
        item->setChecked(selectedPage() == page);
        QObject::connect(item, &QAction::triggered, menu, [this, page] { selectPage(page); });
    }
    menu->addSeparator();
    QObject::connect(menu->addAction(tr("Edit Goals…")), &QAction::triggered, menu, [this] { editGoalsAction(); });
    QObject::connect(menu->addAction(tr("Export Session Data…")), &QAction::triggered, menu, [this] { exportSessionsAction(); });
    QObject::connect(menu->addAction(tr("Reset Session Data…")), &QAction::triggered, menu, [this] { resetSessionsAction(); });
    menu->addSeparator();
    // The title names what the click will do, not the present state.
    QAction* minimize = menu->addAction(isMinimized() ? tr("Maximize") : tr("Minimize"));
    minimize->setObjectName(QStringLiteral("minimizeAction"));
    QObject::connect(minimize, &QAction::triggered, menu, [this] { minimizeAction(); });
    return menu;
}

bool QXGoalViewController::isMinimized() const
{
    // isHidden is true only when the container itself was hidden. Testing isVisible instead would
    // report a minimised layout whenever the popover is closed or the goal setup covers the main
    // view. Before the view is loaded the answer is false.
    return m_navigationViewContainer && m_navigationViewContainer->isHidden();
}

void QXGoalViewController::minimizeAction()
{
    // Read once before anything changes, since the first setVisible below alters what isMinimized
    // returns. The pages and their dots are switched together.
    const bool show = isMinimized();
    m_navigationViewContainer->setVisible(show);
    m_pageControl->setVisible(show);
    view()->adjustSize();
}

bool QXGoalViewController::isEditingGoals() const
{
    // Uses isHidden for the same reason as isMinimized: a closed popover that was left in goal
    // editing still counts as editing.
    return m_setupContainer && !m_setupContainer->isHidden();
}

void QXGoalViewController::editGoalsAction()
{
    // The fields are filled before they appear, so they show the project's present goals. Without
    // a daily session the daily field shows 0; without a document both fields keep what they had.
    if (QuorvelDocument* document = m_document.get()) {
        m_dailyGoalField->setValue(int(document->sessions().dailySession() ? std::min<qint64>(document->sessions().dailySession()->wordCountGoal(), m_dailyGoalField->maximum()) : 0));
        m_projectGoalField->setValue(int(std::min<qint64>(document->sessions().projectSession()->wordCountGoal(), m_projectGoalField->maximum())));
    }
    m_mainContainer->hide();
    m_setupContainer->show();
    view()->adjustSize();
}

void QXGoalViewController::doneEditingGoalsAction()
{
    // There is nothing to store here, because the two fields write each change to the sessions as
    // it is made.
    m_setupContainer->hide();
    m_mainContainer->show();
    // Leaving goal editing also leaves a minimised layout.
    m_navigationViewContainer->show();
    m_pageControl->show();
    view()->adjustSize();
}

void QXGoalViewController::exportSessionsAction()
{
    QuorvelDocument* document = m_document.get();
    if (!document)
        return;
    // Shared with the callback below, which keeps the panel alive after this method returns and
    // until the sheet has been answered.
    auto panel = std::make_shared<qv::SavePanel>();
    panel->setTitle(tr("Export Session Data"));
    panel->setNameFieldLabel(tr("Export As:"));
    panel->setPrompt(tr("Export"));
    panel->setAllowedFileTypes({ QStringLiteral("public.comma-separated-values-text") });
    panel->setMessage(tr("Export session data as comma separated (.csv) values."));
    panel->setNameFieldStringValue(document->displayName() + QStringLiteral(".csv"));
    qv::Ref<QXGoalViewController> self(*this);
    // Held weakly so that an open sheet does not keep a closed project alive; the callback looks
    // again before it writes.
    qv::WeakPtr<QuorvelDocument> weakDocument(document);
    // The sheet hangs on m_sheetWindow when one is set, otherwise on the window that holds this
    // view.
    QWidget* window = m_sheetWindow ? m_sheetWindow.data() : view()->window();
    panel->beginSheetModalForWindow(window, [self, panel, weakDocument, sheetWindow = QPointer<QWidget>(window)](int response) {
        QuorvelDocument* document = weakDocument.get();
        if (response != qv::ModalResponseOK || !document)
            return;
        QString path = panel->URL().toLocalFile();
        // A name typed without an ending gets one, so "Novel" is written as "Novel.csv"; a name
        // such as "Novel.txt" is kept as it is.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".csv");
        // The sessions are read now, so words counted while the panel was open are included.
        const qv::Result<void> written = qv::AtomicFile::write(path, QXSessionData::csvDataForSessions(document->sessions().dailySessions()));
        if (!written) {
            // A write that failed is said, never passed over.
            std::shared_ptr<qv::Alert> alert = qv::Alert::alertWithError(written.error());
            // The window may have closed while the panel was up, and then there is nothing left to
            // attach the alert to.
            if (sheetWindow)
                alert->beginSheetModalForWindow(sheetWindow, [alert](int) {});
        }
    });
}

void QXGoalViewController::resetSessionsAction()
{
    if (!m_document.get())
        return;
    auto alert = std::make_shared<qv::Alert>();
    alert->setAlertStyle(qv::AlertStyle::Critical);
    alert->setMessageText(tr("Reset Word Count Data?"));
    alert->setInformativeText(tr("Are you sure you want to reset your daily word count data? All information from previous writing sessions will be removed from "
                                 "the project.\n\nYou can't undo this operation."));
    // Has to stay the first button added: the callback resets only on the first button's answer,
    // so swapping the two would make Cancel erase the data.
    alert->addButtonWithTitle(tr("Reset"));
    alert->addButtonWithTitle(tr("Cancel"));
    qv::WeakPtr<QuorvelDocument> weakDocument(m_document.get());
    QWidget* window = m_sheetWindow ? m_sheetWindow.data() : view()->window();
    // The alert is captured to keep it alive until it is answered.
    alert->beginSheetModalForWindow(window, [alert, weakDocument](int response) {
        if (response != qv::AlertFirstButtonReturn)
            return;
        // The project may have been closed while the question stood open; then nothing is reset.
        if (QuorvelDocument* document = weakDocument.get())
            QXSessionData::resetSessions(*document);
    });
}
