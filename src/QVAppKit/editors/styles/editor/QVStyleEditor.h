#pragma once

// The style editor: the sheet in which the user changes one paragraph style of a text (display name,
// parent, next and tab styles, font family and typeface, size, colour, underline, text transform,
// alignment, indents, spacing, line spacing, tab stops and outline level).
//
// It edits a copy (`editingStyle`) of the style it is given; `style` and the style sheet are never
// changed. The opener reads both when the sheet ends with 1 (OK) and puts the copy in the style's place;
// 0 (Cancel) leaves everything as it was. A preview shows a sample sentence in the copy's attributes and
// follows every change of the copy.
//
// The controls change the copy through the properties below; the properties keep the rules (a name in
// use by another style disables OK, the parent choices never let a style become its own ancestor, the
// line-spacing value converts when the mode changes), so tests and controls go through the same paths.
//
// Main thread only. Make editors with qv::make; each edit gets its own.

#include "QVAppKit/views/colorwell/QXColorWell.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "platform/foundation/Object.h"
#include "platform/text/Font.h"
#include "platform/text/TextTab.h"
#include "platform/ui/Forward.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVMeasurementSpinBox;
class QXMeasurementUnitsFormatter;

class QVStyleEditor : public qv::Object, public QXColorWellDelegate {
public:
    // A typeface of the current family: its PostScript name and face name ("Bold Italic").
    struct FontMember {
        QString fontName;
        QString typeface;
        bool operator==(const FontMember&) const = default;
    };

    // The sample the preview shows (looked up in the translations).
    static QString pangramText();

    // Builds the window; `fontManager` (unowned, outliving the editor) gives the families and faces,
    // the system's by default.
    explicit QVStyleEditor(const qv::FontManager* fontManager = nullptr);
    ~QVStyleEditor() override;

    // A process-wide editor, made on first use (style actions make their own per edit).
    static QVStyleEditor& sharedInstance();

    QDialog* window() const { return m_window; }
    // Shows the window as a sheet of `parent`; `completion` hears 1 for OK and 0 for Cancel.
    void beginSheetModalForWindow(QWidget* parent, std::function<void(int)> completion);

    const qv::RefPtr<QVStylesheet>& stylesheet() const { return m_stylesheet; }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);
    // The style being edited; a copy of it becomes `editingStyle`.
    const qv::RefPtr<QVStyle>& style() const { return m_style; }
    void setStyle(qv::RefPtr<QVStyle> style);
    const qv::RefPtr<QVStyle>& editingStyle() const { return m_editingStyle; }
    void setEditingStyle(qv::RefPtr<QVStyle> style);

    bool internalUpdate() const { return m_internalUpdate; }
    bool canAddTextTab() const { return m_canAddTextTab; }
    bool canRemoveTextTab() const { return m_canRemoveTextTab; }
    bool canEditStyle() const { return m_canEditStyle; }
    bool canChangeOutlineLevel() const { return true; }

    // Choices of next and tab style: every paragraph style of the sheet (the copy in the edited style's
    // place), by display name.
    const QVStyleList& availableStyles() const { return m_availableStyles; }
    // Choices of parent: every paragraph style except the edited style and those descending from it or
    // from the copy, by display name.
    const QVStyleList& availableParents() const { return m_availableParents; }
    const QList<FontMember>& availableFontFamilyMembers() const { return m_availableFontFamilyMembers; }
    QStringList availableFontFamilies() const;
    const qv::Ref<qv::MutableAttributedString>& pangram() const { return m_pangram; }

    // The copy's display name; a name that is empty or used by another style disables OK.
    QString editingStyleDisplayName() const;
    void setEditingStyleDisplayName(const QString& name);

    // The copy's font with its bold and italic flags applied (its PostScript name), and its family.
    QString editingFontName() const;
    void setEditingFontName(const QString& fontName);
    QString editingFontFamilyName() const;
    void setEditingFontFamilyName(const QString& family);
    // The copy's font (the user font at the copy's size when it has none).
    qv::Ref<qv::Font> editingFont() const;
    void setEditingFont(const qv::Ref<qv::Font>& font);

    // Line spacing: mode 0 Single, 1 1.5 lines, 2 Double, 3 At least, 4 Exactly, 5 Multiple; the extra
    // value is points for 3 and 4, a factor for 5, and null for the others.
    quint64 lineSpacingMode() const { return m_lineSpacingMode; }
    void setLineSpacingMode(quint64 mode);
    const qv::Value& extraLineSpacingInfo() const { return m_extraLineSpacingInfo; }
    void setExtraLineSpacingInfo(const qv::Value& info);
    // The units the line-spacing field shows: none in mode 5, points otherwise.
    quint64 lineSpacingUnits() const;

    // Tab stops. The type pop-up lists Left, Center, Right, Decimal.
    const qv::RefPtr<qv::TextTab>& currentTextTab() const { return m_currentTextTab; }
    void setCurrentTextTab(qv::RefPtr<qv::TextTab> tab);
    quint64 currentTextTabType() const { return m_currentTextTabType; }
    void setCurrentTextTabType(quint64 type) { m_currentTextTabType = type; }
    qint64 currentTextTabIndex() const;
    void setCurrentTextTabIndex(qint64 index);
    qint64 numberOfTabStops() const;
    double tabStopLocationAtRow(qint64 row) const;
    void setTabStopLocationAtRow(double location, qint64 row);
    // The tab table's selection changed: its row's tab stop becomes current (none without a row).
    void tabTableSelectionDidChange();
    void addTextTab();
    void removeTextTab();

    // QXColorWellDelegate: the copy's foreground colour.
    qv::RefPtr<qv::Color> color() const override;
    void setColor(const qv::Ref<qv::Color>& color) override;

    void updateLineSpacingInterfaceFromEditingStyle();
    void updateEditingStyleFromLineSpacingInterface();
    void updateAvailableStyles();
    void updateAvailableParents();
    void updateAvailableFontFamilyMembers();
    void updatePangram();
    // Gives the preview and the colour well the theme's text-editor appearance.
    void updateAppearance();

    // OK: ends field editing (the last typed value reaches the copy), then ends the sheet with 1.
    void commitEditing();
    // Cancel: ends the sheet with 0.
    void discardEditing();

    // Any change of the copy's formatting (its name aside) rebuilds the sample.
    void observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context) override;

    // The controls, for keyboard users' tests and the pictures of the window.
    QLineEdit* nameField() const { return m_nameField; }
    QComboBox* parentPopup() const { return m_parentPopup; }
    QComboBox* nextStylePopup() const { return m_nextStylePopup; }
    QComboBox* tabStylePopup() const { return m_tabStylePopup; }
    QComboBox* fontFamilyPopup() const { return m_fontFamilyPopup; }
    QComboBox* typefacePopup() const { return m_typefacePopup; }
    QVMeasurementSpinBox* fontSizeField() const { return m_fontSizeField; }
    QXColorWell* fontColorWell() const { return m_fontColorWell; }
    QComboBox* underlinePopup() const { return m_underlinePopup; }
    QComboBox* textTransformPopup() const { return m_textTransformPopup; }
    QComboBox* alignmentPopup() const { return m_alignmentPopup; }
    QVMeasurementSpinBox* headIndentField() const { return m_headIndentField; }
    QVMeasurementSpinBox* firstLineHeadIndentField() const { return m_firstLineHeadIndentField; }
    QVMeasurementSpinBox* tailIndentField() const { return m_tailIndentField; }
    QComboBox* lineSpacingPopup() const { return m_lineSpacingPopup; }
    QVMeasurementSpinBox* lineSpacingField() const { return m_lineSpacingField; }
    QVMeasurementSpinBox* beforeParagraphField() const { return m_beforeParagraphField; }
    QVMeasurementSpinBox* afterParagraphField() const { return m_afterParagraphField; }
    QTableWidget* tabStopTable() const { return m_tabStopTable; }
    QComboBox* tabTypePopup() const { return m_tabTypePopup; }
    QPushButton* addTabButton() const { return m_addTabButton; }
    QPushButton* removeTabButton() const { return m_removeTabButton; }
    QComboBox* outlineLevelPopup() const { return m_outlineLevelPopup; }
    qv::TextView* preview() const { return m_preview; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    QString className() const override { return QStringLiteral("QVStyleEditor"); }

private:
    // QVStyleEditorWindow.cpp: the window, its controls and their wiring.
    void loadWindow();
    void connectControls();
    // Shows the editor's present values in the controls.
    void updateControls();
    void updateStylePopups();
    void updateTabTable();
    void selectTabRow(qint64 row);

    void installObserversForStyle(QVStyle& style);
    void removeObserversForStyle(QVStyle& style);
    const qv::FontManager& fontManager() const;
    double editingFontSizeOrDefault() const;

    const qv::FontManager* m_fontManager { nullptr };
    bool m_internalUpdate { false };
    bool m_updatingControls { false };
    bool m_canAddTextTab { false };
    bool m_canRemoveTextTab { false };
    bool m_canEditStyle { false };
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<QVStyle> m_style;
    qv::RefPtr<QVStyle> m_editingStyle;
    QVStyleList m_availableStyles;
    QVStyleList m_availableParents;
    QList<FontMember> m_availableFontFamilyMembers;
    qv::Ref<qv::MutableAttributedString> m_pangram;
    qv::RefPtr<qv::TextTab> m_currentTextTab;
    quint64 m_currentTextTabType { 0 };
    quint64 m_lineSpacingMode { 0 };
    qv::Value m_extraLineSpacingInfo;

    QPointer<QDialog> m_window;
    QLineEdit* m_nameField { nullptr };
    QComboBox* m_parentPopup { nullptr };
    QComboBox* m_nextStylePopup { nullptr };
    QComboBox* m_tabStylePopup { nullptr };
    QComboBox* m_fontFamilyPopup { nullptr };
    QComboBox* m_typefacePopup { nullptr };
    QVMeasurementSpinBox* m_fontSizeField { nullptr };
    QXColorWell* m_fontColorWell { nullptr };
    QComboBox* m_underlinePopup { nullptr };
    QComboBox* m_textTransformPopup { nullptr };
    QComboBox* m_alignmentPopup { nullptr };
    QVMeasurementSpinBox* m_headIndentField { nullptr };
    QVMeasurementSpinBox* m_firstLineHeadIndentField { nullptr };
    QVMeasurementSpinBox* m_tailIndentField { nullptr };
    QComboBox* m_lineSpacingPopup { nullptr };
    QVMeasurementSpinBox* m_lineSpacingField { nullptr };
    QVMeasurementSpinBox* m_beforeParagraphField { nullptr };
    QVMeasurementSpinBox* m_afterParagraphField { nullptr };
    QTableWidget* m_tabStopTable { nullptr };
    QComboBox* m_tabTypePopup { nullptr };
    QPushButton* m_addTabButton { nullptr };
    QPushButton* m_removeTabButton { nullptr };
    QComboBox* m_outlineLevelPopup { nullptr };
    qv::TextView* m_preview { nullptr };
    QPushButton* m_okButton { nullptr };
    QPushButton* m_cancelButton { nullptr };
};
