/*
 * Counts the text view's contents when the view loads and lays the results out as a form of
 * titled, selectable labels. `loadView` takes the counts first, then passes each one to `addRow`,
 * which writes it into a label once. `setStatistics` is where the stored counts change, and it
 * tells observers of the keys that differ.
 */
#include "QVAppKit/editors/pages/choosers/QXTextStatsController.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QFormLayout>
#include <QLabel>
#include <QLocale>

QXTextStatsController::QXTextStatsController(Layout layout)
    : m_layout(layout)
{
}

// The table extends the base class's one and is built on the first call, then shared by all
// instances; the getters therefore take the controller as an argument instead of capturing one.
const qv::KeyTable& QXTextStatsController::keyTable() const
{
    using Stats = QXTextStatsController;
    static const qv::KeyTable table = qv::KeyTableBuilder<Stats>(ViewController::keyTable())
                                          .readOnly(Key::words, [](const Stats& c) { return qint64(c.words()); })
                                          .readOnly(Key::lines, [](const Stats& c) { return qint64(c.lines()); })
                                          .readOnly(Key::paragraphs, [](const Stats& c) { return qint64(c.paragraphs()); })
                                          .readOnly(Key::characters, [](const Stats& c) { return qint64(c.characters()); })
                                          .readOnly(Key::charactersNoSpaces, [](const Stats& c) { return qint64(c.charactersNoSpaces()); })
                                          .readOnly(Key::pages, [](const Stats& c) { return qint64(c.pages()); })
                                          .build();
    return table;
}

void QXTextStatsController::setStatistics(const QXTextStatistics& statistics)
{
    // What differs is worked out before the assignment, since afterwards there is nothing left to
    // compare. If words go from 10 to 12 and the rest stay, only `words` is announced.
    const std::pair<const QString&, bool> changes[] = {
        { Key::words, statistics.words != m_statistics.words },
        { Key::lines, statistics.lines != m_statistics.lines },
        { Key::paragraphs, statistics.paragraphs != m_statistics.paragraphs },
        { Key::characters, statistics.characters != m_statistics.characters },
        { Key::charactersNoSpaces, statistics.charactersNoSpaces != m_statistics.charactersNoSpaces },
        { Key::pages, statistics.pages != m_statistics.pages },
    };
    for (const auto& [key, changed] : changes) {
        if (changed)
            willChangeValueForKey(key);
    }
    // All the announcements of a coming change are made before this line and all the others after
    // it, so an observer of one key never sees a mix of old and new counts.
    m_statistics = statistics;
    for (const auto& [key, changed] : changes) {
        if (changed)
            didChangeValueForKey(key);
    }
}

void QXTextStatsController::loadView()
{
    // This must come before the rows, which copy the values into their labels. Without a text view
    // or a storage the counts stay 0.
    if (m_textView && m_textView->textStorage())
        setStatistics(QXTextStatistics::count(*m_textView->textStorage(), m_textView->layoutManager()));
    auto* view = new QWidget;
    view->setObjectName(m_layout == Layout::Pages ? QStringLiteral("QXTextStatsController-Pages") : QStringLiteral("QXTextStatsController"));
    auto* form = new QFormLayout(view);
    form->setContentsMargins(14, 12, 14, 12);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(4);
    form->setLabelAlignment(Qt::AlignRight);
    addRow(*form, qv::localizedString(QStringLiteral("Words:")), Key::words, words());
    addRow(*form, qv::localizedString(QStringLiteral("Lines:")), Key::lines, lines());
    addRow(*form, qv::localizedString(QStringLiteral("Paragraphs:")), Key::paragraphs, paragraphs());
    addRow(*form, qv::localizedString(QStringLiteral("Characters:")), Key::characters, characters());
    addRow(*form, qv::localizedString(QStringLiteral("Characters (no spaces):")), Key::charactersNoSpaces, charactersNoSpaces());
    if (m_layout == Layout::Pages)
        addRow(*form, qv::localizedString(QStringLiteral("Pages:")), Key::pages, pages());
    setView(view);
}

void QXTextStatsController::addRow(QFormLayout& form, const QString& title, const QString& key, quint64 value)
{
    auto* label = new QLabel(QLocale().toString(value), form.parentWidget());
    label->setObjectName(key);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form.addRow(title, label);
    m_labels.insert(key, label);
}

// Null before the view loads, for an unknown key, and for `pages` in the standard layout, which
// has no such row.
QLabel* QXTextStatsController::labelForKey(const QString& key) const { return m_labels.value(key); }
