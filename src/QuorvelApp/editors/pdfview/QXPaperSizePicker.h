#pragma once

// The sheet that lists the paper sizes of the current printer and lets the user pick one as the page
// size of a PDF edition. The caller begins the sheet on its window and, when it ends with 1 (Choose),
// reads `selectedPageSpecification`; Cancel ends it with 0 and leaves the choice as it was (empty for a
// new picker). Choose with nothing selected (an empty list) does nothing.
//
// The list is made once, when the picker is made, from the printer's paper formats, sorted by name;
// without a printer (or when the printing system fails) it is empty. Each entry's unprintable margins
// are what lies outside the format's imageable area. Main thread only.

#include <QDialog>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

// A page size offered by the picker: the paper in points, its name, and the margins a printer cannot
// print on (points; QMarginsF's left, top, right, bottom).
struct QXPaperSpecification {
    QSizeF pageSize;
    QString displayName;
    QMarginsF unprintableMargins;
    bool operator==(const QXPaperSpecification&) const = default;
};

// A paper format as the printing system describes it: the paper in points and where the printer can
// print on it (points, origin at the paper's bottom-left corner).
struct QXPaperFormat {
    QString name;
    QSizeF paperSize;
    QRectF imageableBounds;
};

class QXPaperSizePicker : public QDialog {
public:
    // The formats of the current printer, or none when there is no printer or the printing system fails.
    using FormatSource = std::function<std::optional<QList<QXPaperFormat>>()>;
    static std::optional<QList<QXPaperFormat>> currentPrinterFormats();

    explicit QXPaperSizePicker(QWidget* parent = nullptr, FormatSource source = currentPrinterFormats);
    ~QXPaperSizePicker() override;

    const QList<QXPaperSpecification>& pageSpecifications() const { return m_pageSpecifications; }
    const std::optional<QXPaperSpecification>& selectedPageSpecification() const { return m_selectedPageSpecification; }
    // Rebuilds the list from the source; a failing source leaves it as it was.
    void updatePageSpecifications();
    static QXPaperSpecification specificationOfFormat(const QXPaperFormat& format);

    void chooseAction();
    void cancelAction() { done(0); }
    void reject() override { cancelAction(); }

    // Shows the sheet on `window`; `completion` gets 1 (Choose) or 0 (Cancel).
    void beginSheetForWindow(QWidget* window, std::function<void(int returnCode)> completion);

    QListWidget* list() const { return m_list; }
    QPushButton* chooseButton() const { return m_chooseButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

private:
    void fillList();

    FormatSource m_source;
    QList<QXPaperSpecification> m_pageSpecifications;
    std::optional<QXPaperSpecification> m_selectedPageSpecification;
    QListWidget* m_list;
    QPushButton* m_chooseButton;
    QPushButton* m_cancelButton;
};
