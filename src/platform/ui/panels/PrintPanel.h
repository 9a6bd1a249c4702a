#pragma once

// The print panel and page set-up over QtPrintSupport, with a document's print information
// (DocumentPrintInfo) carried into and out of the printer settings.
//
// `PrintPanel` shows the desktop's print dialog for a printer made from the print information, with
// optional accessory tabs (a controller's own options). `PageLayoutPanel` is page set-up of our own
// (paper size, orientation, margins in the locale's unit; Qt's page set-up dialog works only with a
// system printer, and a desktop may have none): it writes the choice back into the print information
// when the user accepts.
// Both run modally or as sheets; the completion gets ModalResponseOK or ModalResponseCancel.

#include "platform/foundation/Object.h"
#include "platform/ui/panels/Sheet.h"

#include <QList>
#include <QPointer>

#include <memory>

class QPrinter;
class QPrintDialog;
class QComboBox;
class QDialog;
class QDoubleSpinBox;
class QRadioButton;
class QWidget;

namespace qv {

class DocumentPrintInfo;

// Puts the print information's paper, margins and orientation on a printer, and reads them back.
void applyPrintInfo(const DocumentPrintInfo& info, QPrinter& printer);
Ref<DocumentPrintInfo> printInfoFromPrinter(const QPrinter& printer);

class PrintPanel {
public:
    explicit PrintPanel(const DocumentPrintInfo& info);
    ~PrintPanel();

    QPrinter& printer() const { return *m_printer; }
    // Tabs of the caller's own options, shown beside the dialog's own (the panel takes them).
    void addAccessoryController(QWidget* tab);

    int runModal();
    void beginSheetModalForWindow(QWidget* window, SheetCompletion completion);
    QPrintDialog* dialog();

private:
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintDialog> m_dialog;
    QList<QWidget*> m_tabs;
};

class PageLayoutPanel {
public:
    // The print information is changed when the user accepts.
    explicit PageLayoutPanel(const Ref<DocumentPrintInfo>& info);
    ~PageLayoutPanel();

    int runModal();
    void beginSheetModalForWindow(QWidget* window, SheetCompletion completion);
    QDialog* dialog();

    // The controls (named "paper", "portrait", "landscape", "top", "bottom", "left", "right").
    QComboBox* paperSizes() const { return m_paper; }

private:
    void build();
    void accept();

    Ref<DocumentPrintInfo> m_info;
    QPointer<QDialog> m_dialog;
    QComboBox* m_paper { nullptr };
    QRadioButton* m_portrait { nullptr };
    QRadioButton* m_landscape { nullptr };
    QDoubleSpinBox* m_margins[4] {};
    double m_pointsPerUnit { 72.0 };
};

} // namespace qv
