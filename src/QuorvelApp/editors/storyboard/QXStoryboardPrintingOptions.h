#pragma once

// The storyboard's print options, shown as a tab of the print panel: only the selected items, headers
// and footers, card borders, colour labels and ruled lines. All but the first are the user's defaults and
// are written at once on every change; "only the selected items" starts off for every print and can be
// chosen only when the board has a selection.

#include <QList>
#include <QPointer>
#include <QString>

class QCheckBox;
class QWidget;

struct QXStoryboardPrintOptionValues {
    bool printOnlySelectedItems { false };
    bool printHeadersAndFooters { true };
    bool printBorders { true };
    bool printColorCoding { false };
    bool printIndexCardLines { true };

    bool operator==(const QXStoryboardPrintOptionValues&) const = default;
};

class QXStoryboardPrintController {
public:
    static inline const QString PrintBordersKey = QStringLiteral("QXPrintBordersKey");
    static inline const QString PrintColorCodingKey = QStringLiteral("QXPrintColorCodingKey");
    static inline const QString PrintIndexCardLinesKey = QStringLiteral("QXPrintIndexCardLinesKey");
    static inline const QString PrintHeadersAndFootersKey = QStringLiteral("QXPrintHeadersAndFootersKey");

    QXStoryboardPrintController() = default;
    ~QXStoryboardPrintController();
    QXStoryboardPrintController(const QXStoryboardPrintController&) = delete;
    QXStoryboardPrintController& operator=(const QXStoryboardPrintController&) = delete;

    // The stored options, read from the user's defaults on every access.
    static bool printBorders();
    static void setPrintBorders(bool on);
    static bool printColorCoding();
    static void setPrintColorCoding(bool on);
    static bool printIndexCardLines();
    static void setPrintIndexCardLines(bool on);
    static bool printHeadersAndFooters();
    static void setPrintHeadersAndFooters(bool on);

    bool printOnlySelectedItems() const { return m_printOnlySelectedItems && m_viewHasSelectedObjects; }
    void setPrintOnlySelectedItems(bool on);
    bool viewHasSelectedObjects() const { return m_viewHasSelectedObjects; }
    void setViewHasSelectedObjects(bool has);

    QXStoryboardPrintOptionValues values() const;

    // The options as (name, "On"/"Off") pairs, in the order the panel lists them.
    QList<std::pair<QString, QString>> localizedSummaryItems() const;

    // The tab of check boxes (made once; the print panel takes it). Each box is named after its option.
    QWidget* view();

private:
    void updateView();

    bool m_printOnlySelectedItems { false };
    bool m_viewHasSelectedObjects { false };
    QPointer<QWidget> m_view;
    QPointer<QCheckBox> m_onlySelected;
};
