#pragma once

// The content of the text statistics popover: words, lines, paragraphs, characters, characters without
// spaces and (in the pages layout) pages of the whole text of one text view. The counts are taken once,
// when the view loads (QXTextStatistics), and are not kept up to date while it is shown; a new popover
// counts again. Every count is an observable key.
//
// The owner makes it, sets `textView` (its first text view) before the view loads, and shows its view in
// a transient popover against the clicked placard.

#include "QVAppKit/editors/pages/choosers/QXTextStatistics.h"

#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/ViewController.h"

#include <QHash>
#include <QPointer>

class QFormLayout;
class QLabel;

class QXTextStatsController : public qv::ViewController {
public:
    struct Key {
        static inline const QString words = QStringLiteral("words");
        static inline const QString lines = QStringLiteral("lines");
        static inline const QString paragraphs = QStringLiteral("paragraphs");
        static inline const QString characters = QStringLiteral("characters");
        static inline const QString charactersNoSpaces = QStringLiteral("charactersNoSpaces");
        static inline const QString pages = QStringLiteral("pages");
    };
    // Standard: the counts of a scrolling text; Pages: with the page count, for an editor showing pages.
    enum class Layout { Standard,
        Pages };

    explicit QXTextStatsController(Layout layout = Layout::Standard);

    Layout layout() const { return m_layout; }
    // Not owned.
    qv::TextView* textView() const { return m_textView.data(); }
    void setTextView(qv::TextView* view) { m_textView = view; }

    quint64 words() const { return m_statistics.words; }
    quint64 lines() const { return m_statistics.lines; }
    quint64 paragraphs() const { return m_statistics.paragraphs; }
    quint64 characters() const { return m_statistics.characters; }
    quint64 charactersNoSpaces() const { return m_statistics.charactersNoSpaces; }
    quint64 pages() const { return m_statistics.pages; }

    // The label that shows a count (by its key), once the view is loaded.
    QLabel* labelForKey(const QString& key) const;

    const qv::KeyTable& keyTable() const override;
    QString className() const override { return QStringLiteral("QXTextStatsController"); }

protected:
    void loadView() override;

private:
    void setStatistics(const QXTextStatistics& statistics);
    void addRow(QFormLayout& form, const QString& title, const QString& key, quint64 value);

    Layout m_layout;
    QPointer<qv::TextView> m_textView;
    QXTextStatistics m_statistics;
    QHash<QString, QLabel*> m_labels;
};
