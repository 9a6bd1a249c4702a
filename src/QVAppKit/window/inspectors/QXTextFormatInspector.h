#pragma once

// The Format page of the inspector panel for styled texts. It shows the formatting at the selection of
// one text view and changes it: the named paragraph style (Styles pane), font, traits and colours (Font),
// alignment, indents and line spacing (Spacing), tab stops (Tabs), and the page geometry, headers,
// footers and page numbering of the text's master page (Margins, Headers & Footers, Page Numbers).
//
// Reading: the values come from the attributes at the start of the selection (the typing attributes at
// the end of the text); the rest of the selection is walked once for fonts and once for paragraph
// records, and a property that differs somewhere is flagged as having several values (its control then
// shows no value). Selection and typing-attribute changes and processed edits of the storage schedule
// one refresh for the next turn of the event loop, however many arrive in one turn.
//
// Writing: every change to the text goes through the text view's change check (`shouldChangeTextInRanges`
// with no replacement strings), so it is vetoed, recorded as one undo step and announced like any edit.
// Character changes convert each run of the selection (and the typing attributes); paragraph changes copy
// the masked properties of the working paragraph record into every paragraph record of the selection
// (and the typing attributes), as the "Paragraph Attribute" step. Page changes go to the master page and
// its layout, each registering its inverse with the text view's undo manager.
//
// `internalUpdate` is raised around every refresh and every write: setters called meanwhile only store
// their value, so a refresh never writes back what it reads. The same object serves every text of the
// window (the panel keeps it); the text editor points it at a text view and master page before it shows.
//
// The panes' widgets are built in QXTextFormatInspectorPanes.cpp, the Styles pane in
// QXTextFormatInspectorStyles.cpp, the page panes in QXTextFormatInspectorPage.cpp. Main thread only.

#include "QVAppKit/window/inspectors/QXInspectorView.h"

#include "QVWP/layout/QVMasterPage.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/foundation/Object.h"
#include "platform/ui/textview/TextView.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"
#include "platform/ui/window/ViewController.h"
#include "platform/text/Forward.h"
#include "platform/ui/Forward.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QVPageLayout;
class QVStyle;
class QVStyledPageController;

inline const QString QXTextFormatInspectorExpandedPanesKey = QStringLiteral("QXTextFormatInspectorExpandedPanes");

class QXTextFormatInspector : public qv::ViewController {
public:
    static inline const QString Identifier = QStringLiteral("com.quorvel.quorvel.inspector.textInspector");
    struct PaneIdentifier {
        static inline const QString styles = QStringLiteral("com.quorvel.inspector.text.format.stylesPane");
        static inline const QString font = QStringLiteral("com.quorvel.inspector.text.format.fontPane");
        static inline const QString spacing = QStringLiteral("com.quorvel.inspector.text.format.spacingPane");
        static inline const QString tabs = QStringLiteral("com.quorvel.inspector.text.format.tabsPane");
        static inline const QString margins = QStringLiteral("com.quorvel.inspector.text.format.marginsPane");
        static inline const QString headers = QStringLiteral("com.quorvel.inspector.text.format.headersPane");
        static inline const QString pageNumbering = QStringLiteral("com.quorvel.inspector.text.format.pageNumberingPane");
    };

    // Kinds of character change.
    enum class ChangeType { FontFamily,
        Typeface,
        Size,
        TextColor,
        BackgroundColor };

    // Paragraph properties, as the bits of a write mask.
    enum ParagraphProperty : quint64 {
        FirstLineHeadIndent = 1,
        HeadIndent = 2,
        TailIndent = 4,
        ParagraphSpacingBefore = 8,
        ParagraphSpacingAfter = 16,
        LineHeightMultiple = 64,
        MinimumLineHeight = 128,
        MaximumLineHeight = 256,
        TabStops = 512,
        DefaultTabInterval = 1024,
        LineSpacing = LineHeightMultiple | MinimumLineHeight | MaximumLineHeight,
    };

    // Which displayed properties the selection holds several values of.
    struct MultipleValues {
        bool fontFamily {}, fontName {}, fontSize {}, alignment {}, firstLineHeadIndent {}, headIndent {},
            tailIndent {}, paragraphSpacingBefore {}, paragraphSpacing {}, lineSpacingMode {}, lineSpacingInfo {},
            tabStops {}, defaultTabInterval {};
        bool any() const;
    };

    QXTextFormatInspector();
    ~QXTextFormatInspector() override;

    QString identifier() const { return Identifier; }
    // The column of panes. The controls are built when the inspector first comes into sight (a collapsed
    // inspector column never pays for them) or when they are asked for here first.
    QXInspectorView* inspectorView();
    // Builds the controls if the view is in sight now (a collapsed inspector column is shown out of its
    // window's sight); its panel calls it when it moves.
    void buildControlsOnceInSight();

    // What is inspected ---------------------------------------------------------------------------------
    qv::TextView* textView() const { return m_textView; }
    // Follows the view's selection and edits; the same view again only takes a replaced style sheet.
    void setTextView(qv::TextView* view);
    QVMasterPage* masterPage() const { return m_masterPage.get(); }
    void setMasterPage(qv::RefPtr<QVMasterPage> masterPage);
    // The text view's delegate, when it is a styled editor.
    QVStyledPageController* pageController() const;
    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }

    // Reading -------------------------------------------------------------------------------------------
    const std::optional<qv::ValueDictionary>& textAttributes() const { return m_textAttributes; }
    // Takes a copy of the attributes (or none) as the inspector's working values.
    void setTextAttributes(std::optional<qv::ValueDictionary> attributes);
    const qv::MutableParagraphStyle& paragraphStyle() const { return *m_paragraphStyle; }
    bool hasParagraphStyle() const { return m_hasParagraphStyle; }
    const MultipleValues& multipleValues() const { return m_multiple; }
    bool canEditAttributes() const { return m_canEditAttributes; }
    bool canEditPageMargins() const { return true; }
    // What the selection's formatting adds to its paragraph style, in words; empty without one.
    const QString& summary() const { return m_summary; }
    bool attributesNeedUpdate() const { return m_attributesNeedUpdate; }
    // Schedules one refresh for the next turn of the event loop.
    void setNeedsUpdate();
    void updateAttributesFromTextStorageIfNecessary();
    void updateAttributesFromTextStorage();
    // How many times the inspector read the text's attributes (tests count the refreshes a change causes).
    quint64 updateCount() const { return m_updateCount; }
    qint64 internalUpdate() const { return m_internalUpdate; }

    // Font pane -----------------------------------------------------------------------------------------
    // Null (no value) without a text view or with several values.
    std::optional<QString> fontFamily() const;
    std::optional<QString> fontName() const;
    std::optional<double> fontSize() const;
    void setFontFamily(const QString& family);
    void setFontName(const QString& name);
    // A size of 0 changes nothing in the text.
    void setFontSize(double size);
    QStringList availableFontFamilies() const;
    // The faces of the shown family: (font name, typeface name), in the catalog's order.
    QList<std::pair<QString, QString>> availableTypefaces() const;
    // Trait segments: 0 bold, 1 italic, 2 underline; whether any run of the selection has the trait.
    bool traitSelected(int segment) const { return m_traitSelected[segment]; }
    // A click on a trait segment that leaves it `selected`.
    void setFontTraitsAction(int segment, bool selected);
    qv::RefPtr<qv::Color> color() const;
    void setColor(qv::RefPtr<qv::Color> color);
    qv::RefPtr<qv::Color> backgroundColor() const;
    void setBackgroundColor(qv::RefPtr<qv::Color> color);

    // Spacing pane --------------------------------------------------------------------------------------
    // Left 0, right 1, centre 2, justified 3, natural 4; none with several.
    std::optional<qint64> alignment() const;
    // A click on the alignment segment with that tag.
    void setAlignmentAction(qint64 tag);
    // The indents and the spacing around the paragraph, in points; none with several values.
    enum class ParagraphLength { FirstLineHeadIndent,
        HeadIndent,
        TailIndent,
        SpacingBefore,
        SpacingAfter };
    static constexpr int ParagraphLengthCount = 5;
    std::optional<double> paragraphLength(ParagraphLength length) const;
    void setParagraphLength(ParagraphLength length, double points);
    static QStringList availableLineSpacingModes();
    std::optional<QString> lineSpacingMode() const;
    void setLineSpacingMode(const QString& title);
    // None for the modes without a value (Single, 1.5 Lines, Double) and with several values.
    std::optional<double> lineSpacingInfo() const;
    void setLineSpacingInfo(double value);

    // Tabs pane -----------------------------------------------------------------------------------------
    // Empty with several; none without a paragraph record.
    std::optional<qv::TextTabList> tabStops() const;
    void setTabStops(const qv::TextTabList& tabs);
    bool canDeleteTabStop() const;
    // A left tab one default interval (36 points when it is 0) after the last tab stop.
    void addTextTab();
    void removeTextTab(int row);
    // The alignment column's index of a tab type: left 0, centre 1, right 2, decimal 3.
    static int alignmentIndexForTabType(qv::TextTab::Type type);
    static qv::TextTab::Type tabTypeForAlignmentIndex(qint64 index);
    // Edits a cell of the tab table: column 0 the alignment index, column 1 the location.
    void setTabStopValue(int row, int column, double value);
    std::optional<double> defaultTabInterval() const;
    void setDefaultTabInterval(double points);

    // Margins, Headers & Footers and Page Numbers panes (QXTextFormatInspectorPage.cpp) -------------------
    std::optional<double> contentTopMargin() const;
    void setContentTopMargin(std::optional<double> points);
    std::optional<double> contentBottomMargin() const;
    void setContentBottomMargin(std::optional<double> points);
    std::optional<double> leftMargin() const;
    void setLeftMargin(std::optional<double> points);
    std::optional<double> rightMargin() const;
    void setRightMargin(std::optional<double> points);
    bool shouldMirrorPages() const;
    void setShouldMirrorPages(bool mirror);
    QString leftMarginLabel() const;
    QString rightMarginLabel() const;
    std::optional<double> headerSpacing() const;
    void setHeaderSpacing(std::optional<double> points);
    std::optional<double> footerSpacing() const;
    void setFooterSpacing(std::optional<double> points);
    bool differentFirstHeader() const;
    void setDifferentFirstHeader(bool different);
    bool differentHeaders() const;
    void setDifferentHeaders(bool different);
    bool differentFirstFooter() const;
    void setDifferentFirstFooter(bool different);
    bool differentFooters() const;
    void setDifferentFooters(bool different);
    // 0: no first page number; 1: numbering starts at `firstPageNumber`.
    quint64 pageNumberingMatrixIndex() const;
    void setPageNumberingMatrixIndex(quint64 index);
    std::optional<qint64> firstPageNumber() const;
    void setFirstPageNumber(std::optional<qint64> number);

    // Styles pane (QXTextFormatInspectorStyles.cpp) -------------------------------------------------------
    // The styles listed: the page controller's style list, in its order.
    QList<qv::Ref<QVStyle>> listedStyles() const;
    // The styles of the selection, as the list selects them.
    const QList<qv::Ref<QVStyle>>& selectedStyles() const { return m_selectedStyles; }
    // Whether the text of the selection carrying the style differs from the style's definition.
    bool styleIsModified(const QVStyle& style) const;
    void updateSelectedStyles();
    // Applies a style to the selected paragraphs, through the page controller (one "Style Change").
    void applyStyle(QVStyle& style);
    // The list's menu of style commands (new from the selection, redefine, revert, edit, delete, import),
    // popped up by a row's info button or as the list's context menu. The commands act on the style of
    // `rowForStyleAction` and go to the page controller.
    qv::Menu& styleMenu();
    // The row a command acts on: the row the menu was opened for, else the first selected one; -1 none.
    int rowForStyleAction() const;
    QVStyle* styleForAction() const;
    // Opens the menu for a row (-1: the selection's) at a point of `view`.
    void popUpStyleMenu(int row, QWidget* view, const QPoint& position);
    bool validateMenuItem(qv::MenuItem& item) override;

    // Writing -------------------------------------------------------------------------------------------
    void updateTextStorageForChangeType(ChangeType type);
    // The attributes of one run after the change being written.
    qv::ValueDictionary convertAttributes(const qv::ValueDictionary& attributes, ChangeType type) const;
    void updateTextStorageParagraphProperties(quint64 mask);
    // Copies the masked properties of `source` into `style`; false when the mask names none.
    static bool updateParagraphStyle(qv::MutableParagraphStyle& style, quint64 mask, const qv::ParagraphStyle& source);

    // The panes' controls follow the values (after a refresh or a page change); a hidden inspector's
    // follow when it appears.
    void updateControls();
    void viewWillAppear() override;

    QString className() const override { return QStringLiteral("QXTextFormatInspector"); }

protected:
    void loadView() override;

private:
    struct Controls;
    friend struct Controls;

    // The column and its panes, top to bottom, once (QXTextFormatInspectorPanes.cpp).
    void buildControls();
    void buildPanes();
    void buildStylesPane();
    void buildFontPane();
    void buildSpacingPane();
    void buildTabsPane();
    void buildMarginsPane();
    void buildHeadersAndFootersPane();
    void buildPageNumbersPane();
    void addStyleActions(); // QXTextFormatInspectorStyles.cpp
    // Whether the keyboard is in the inspected text (the focused view, or the first view of its text).
    bool inspectedTextHasFocus() const;
    qv::ValueDictionary attributesAtSelectionStart() const;
    void updatePaneControls(); // QXTextFormatInspectorPanes.cpp
    void observeTextView();
    void stopObservingTextView();
    void resetMultipleValueFlags() { m_multiple = {}; }
    void updateMultipleValuesForFontAttributesInRange(qv::Range range);
    void updateMultipleValuesForParagraphStyleInRange(qv::Range range);
    void updateSummaryInterfaceForAttributes();
    void updateCanEditAttributes();
    // Converts every run of the selection (and the typing attributes) as one undoable step.
    void convertSelectedRuns(const std::function<qv::ValueDictionary(const qv::ValueDictionary&)>& convert, const QString& actionName);
    qv::RefPtr<qv::Color> colorAttribute(const QString& name) const;
    void setColorAttribute(const QString& name, qv::RefPtr<qv::Color> color, ChangeType type);
    void writeParagraphProperty(quint64 mask, bool MultipleValues::*flag, const std::function<void(qv::MutableParagraphStyle&)>& set);
    qv::UndoManager* undoManager() const;
    QVPageLayout* pageLayout() const;
    void pageDidChange();
    void setPageLength(std::optional<double> points, std::optional<double> (QXTextFormatInspector::*get)() const,
        void (QXTextFormatInspector::*setter)(std::optional<double>), void (QVPageLayout::*set)(double));
    void setMasterPageSwitch(bool value, bool (QVMasterPage::*get)() const, void (QVMasterPage::*set)(bool),
        void (QXTextFormatInspector::*setter)(bool));

    QPointer<qv::TextView> m_textView;
    qv::RefPtr<QVMasterPage> m_masterPage;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    std::optional<qv::ValueDictionary> m_textAttributes;
    qv::Ref<qv::MutableParagraphStyle> m_paragraphStyle;
    bool m_hasParagraphStyle { false };
    QString m_fontFamily;
    QString m_fontName;
    double m_fontSize { 0 };
    bool m_traitSelected[3] { false, false, false };
    MultipleValues m_multiple;
    qint64 m_internalUpdate { 0 };
    bool m_attributesNeedUpdate { false };
    bool m_canEditAttributes { false };
    bool m_controlsNeedUpdate { false };
    QString m_summary;
    QList<qv::Ref<QVStyle>> m_selectedStyles;
    QPointer<qv::Menu> m_styleMenu;
    int m_clickedStyleRow { -1 };
    mutable QStringList m_sortedFontFamilies;
    QList<quint64> m_observations;
    qv::WeakPtr<QVStyledPageController> m_followedController;
    quint64 m_updateCount { 0 };
    QPointer<QXInspectorView> m_inspectorView;
    std::unique_ptr<Controls> m_controls;
};
