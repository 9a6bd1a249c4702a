/*
 * Keeps a working copy of one paragraph style in step with the editor's controls and a sample
 * text. `setStyle` makes the copy and hands it to `setEditingStyle`, which moves the key-value
 * observers to it and reloads the font, line-spacing, style-list and sample state. Setters write
 * to the copy, whose change notifications return through `observeValueForKeyPath` to rebuild the
 * sample and refresh the controls. While `m_internalUpdate` is set, the line-spacing and tab-type
 * setters store their value without writing it to the copy. The sheet is ended by `commitEditing`,
 * which first takes in the field being edited, or by `discardEditing`.
 */
#include "QVAppKit/editors/styles/editor/QVStyleEditor.h"

#include "QVAppKit/editors/pages/QVGlyphGenerator.h"
#include "QVAppKit/editors/styles/editor/QVStyleEditorTransformers.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVWP/formatters/QXMeasurementUnits.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/layout/LayoutManager.h"
#include "platform/text/FontManager.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"

#include <QAbstractSpinBox>
#include <QDialog>
#include <QTableWidget>

#include <algorithm>

namespace {

// The copy's properties whose changes the sample follows.
const QStringList StyleEditorObservedKeys {
    QVStyle::Key::parentStyle, QVStyle::Key::font, QVStyle::Key::fontSize, QVStyle::Key::foregroundColor,
    QVStyle::Key::underlineStyle, QVStyle::Key::textTransform, QVStyle::Key::alignment, QVStyle::Key::headIndent,
    QVStyle::Key::tailIndent, QVStyle::Key::firstLineHeadIndent, QVStyle::Key::paragraphSpacingBefore,
    QVStyle::Key::paragraphSpacing, QVStyle::Key::lineHeightMultiple, QVStyle::Key::minimumLineHeight,
    QVStyle::Key::maximumLineHeight, QVStyle::Key::tabStops
};

// The size line-spacing conversions count with when a style has none.
constexpr double EditorFallbackFontSize = 12.0;
// The step between tab stops added to a style without a default tab interval.
constexpr double EditorFallbackTabInterval = 36.0;

// Tab types in the order of the type pop-up: Left, Center, Right, Decimal.
constexpr qint64 EditorTabTypeForPopupIndex[] = { qv::TextTab::Left, qv::TextTab::Center, qv::TextTab::Right, qv::TextTab::Decimal };

// The row of a tab stop object in a list (tab stops compare by value, the table by row).
qsizetype rowOfEditorTab(const qv::TextTabList& tabs, const qv::TextTab* tab)
{
    // Pointers are compared because two stops of the same type and location are equal by value,
    // and only identity tells which of them is meant. The result is -1 when the list no longer
    // holds that object, so callers must check it before indexing.
    for (qsizetype row = 0; row < tabs.size(); ++row) {
        if (tabs[row].ptr() == tab)
            return row;
    }
    return -1;
}

void sortEditorStylesByDisplayName(QVStyleList& styles)
{
    // The stable sort leaves styles that share a display name in the order of the style sheet. The
    // comparison is QString's plain one, which is case-sensitive: "Zebra" comes before "apple".
    std::stable_sort(styles.begin(), styles.end(), [](const qv::Ref<QVStyle>& a, const qv::Ref<QVStyle>& b) {
        return a->displayName() < b->displayName();
    });
}

} // namespace

QString QVStyleEditor::pangramText()
{
    return qv::localizedString(QStringLiteral("How razorback-jumping frogs can level six piqued gymnasts! Cozy lummox gives smart squid who asks for job pen."));
}

QVStyleEditor::QVStyleEditor(const qv::FontManager* fontManager)
    : m_fontManager(fontManager)
    , m_pangram(qv::MutableAttributedString::create())
{
    registerStyleEditorTransformers();
    // The window must be loaded before the lines below, which use the colour well it provides.
    loadWindow();
    m_canAddTextTab = true;
    m_canRemoveTextTab = true;
    m_canEditStyle = true;
    m_fontColorWell->setDelegate(this);
    updatePangram();
    updateAppearance();
    // The observer captures `this`, so the destructor has to remove it before the editor goes
    // away.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification&) { updateAppearance(); });
    connectControls();
    updateControls();
}

QVStyleEditor::~QVStyleEditor()
{
    // Both kinds of observation refer to this object and end first, so that no notification
    // reaches an editor that is being torn down.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_editingStyle)
        removeObserversForStyle(*m_editingStyle);
    // `m_window` is a QPointer and reads null if the dialog was already deleted elsewhere. The raw
    // control pointers get no such reset, so the colour well is touched only inside this check.
    if (m_window) {
        m_fontColorWell->setDelegate(nullptr);
        // A sheet still showing is ended as cancelled before its dialog is deleted.
        if (m_window->isVisible())
            qv::endSheet(m_window, qv::ModalResponseCancel);
        delete m_window.data();
    }
}

QVStyleEditor& QVStyleEditor::sharedInstance()
{
    // Kept for the life of the process: its window must not be deleted after the application object.
    static QVStyleEditor* const shared = qv::make<QVStyleEditor>().leakRef();
    return *shared;
}

void QVStyleEditor::beginSheetModalForWindow(QWidget* parent, std::function<void(int)> completion)
{
    qv::beginSheet(parent, m_window, std::move(completion));
}

const qv::FontManager& QVStyleEditor::fontManager() const
{
    return m_fontManager ? *m_fontManager : qv::FontManager::sharedFontManager();
}

// MARK: The style and its copy

void QVStyleEditor::setStylesheet(qv::RefPtr<QVStylesheet> stylesheet)
{
    // The sheet may be set before or after the style, since `setEditingStyle` rebuilds the same
    // two lists.
    m_stylesheet = std::move(stylesheet);
    updateAvailableStyles();
    updateAvailableParents();
    updateControls();
}

void QVStyleEditor::setStyle(qv::RefPtr<QVStyle> style)
{
    // `m_style` is set before the copy is installed because the list updates in `setEditingStyle`
    // compare the sheet's styles with it. A null style leaves the editor with no copy.
    m_style = std::move(style);
    qv::RefPtr<QVStyle> copy;
    if (m_style) {
        copy = m_style->copy();
        // A style that follows itself is followed by its copy.
        if (m_style->nextStyle() == m_style)
            copy->setNextStyle(copy);
        if (m_style->tabStyle() == m_style)
            copy->setTabStyle(copy);
    }
    setEditingStyle(copy);
    updatePangram();
}

void QVStyleEditor::setEditingStyle(qv::RefPtr<QVStyle> style)
{
    // The old copy must lose its observers while `m_editingStyle` still points to it; after the
    // assignment the wrong style would be addressed.
    if (m_editingStyle)
        removeObserversForStyle(*m_editingStyle);
    m_editingStyle = std::move(style);
    // The current tab stop belongs to the former copy and is found by identity, so it means
    // nothing in the new copy's list.
    m_currentTextTab = nullptr;
    if (m_editingStyle) {
        installObserversForStyle(*m_editingStyle);
        // A style without a font in its chain keeps none: the controls show the user font.
        if (const qv::RefPtr<qv::Font> font = m_editingStyle->font())
            setEditingFont(font.releaseNonNull());
    }
    updateAvailableFontFamilyMembers();
    updateLineSpacingInterfaceFromEditingStyle();
    updateAvailableStyles();
    updateAvailableParents();
    updatePangram();
    updateControls();
}

void QVStyleEditor::installObserversForStyle(QVStyle& style)
{
    // This list and the one walked in `removeObserversForStyle` must stay the same, so that each
    // registration is matched by one removal.
    for (const QString& key : StyleEditorObservedKeys)
        style.addObserver(*this, key, qv::KeyValueObservingOption::New);
}

void QVStyleEditor::removeObserversForStyle(QVStyle& style)
{
    for (const QString& key : StyleEditorObservedKeys)
        style.removeObserver(*this, key);
}

void QVStyleEditor::observeValueForKeyPath(const QString& keyPath, qv::Object* object, const qv::KeyValueChange& change, const void* context)
{
    // Changes of objects other than the present copy are left to the base class.
    if (object != m_editingStyle.get()) {
        qv::Object::observeValueForKeyPath(keyPath, object, change, context);
        return;
    }
    if (keyPath != QVStyle::Key::displayName)
        updatePangram();
    updateControls();
}

QString QVStyleEditor::editingStyleDisplayName() const
{
    return m_editingStyle ? m_editingStyle->displayName() : QString();
}

// Stores the typed name on the copy at once, then decides whether it may be confirmed. The style
// name is derived only from an acceptable display name, so while the name is empty or taken the
// copy keeps its last derived one. Without a style sheet every non-empty name is accepted.
void QVStyleEditor::setEditingStyleDisplayName(const QString& name)
{
    if (!m_editingStyle)
        return;
    m_editingStyle->setDisplayName(name);
    const qv::RefPtr<QVStyle> namesake = m_stylesheet && !name.isEmpty() ? m_stylesheet->styleForDisplayName(name) : nullptr;
    // Finding `m_style` itself is no clash. When the style "Body" is edited, typing "Body" again
    // finds the original and is accepted, while the name of another style in the sheet clears
    // `m_canEditStyle`.
    if (name.isEmpty() || (namesake && namesake != m_style)) {
        // The name stays on the copy; OK waits for a name of its own.
        m_canEditStyle = false;
    } else {
        m_editingStyle->setStyleName(QVStylesheet::styleNameForDisplayName(name));
        m_canEditStyle = true;
    }
    updateControls();
}

// MARK: Font

QStringList QVStyleEditor::availableFontFamilies() const
{
    QStringList families = fontManager().availableFontFamilies();
    families.sort();
    families.removeDuplicates();
    return families;
}

double QVStyleEditor::editingFontSizeOrDefault() const
{
    // A missing copy and a size of zero or less both give the fallback of 12, so the result is
    // above zero and the line-spacing code can divide by it.
    const double size = m_editingStyle ? m_editingStyle->fontSize() : 0.0;
    return size > 0.0 ? size : EditorFallbackFontSize;
}

qv::Ref<qv::Font> QVStyleEditor::editingFont() const
{
    if (m_editingStyle) {
        if (qv::RefPtr<qv::Font> font = m_editingStyle->font())
            return font.releaseNonNull();
    }
    return qv::Font::userFontOfSize(editingFontSizeOrDefault());
}

// Works on a local font: the copy's bold and italic flags are applied over its font, and only the
// resulting name is returned. Each trait is forced one way or the other, so a bold font whose copy
// has the bold flag off is named as its unbold face.
QString QVStyleEditor::editingFontName() const
{
    const qv::FontManager& manager = fontManager();
    qv::Ref<qv::Font> font = editingFont();
    const bool bold = m_editingStyle && m_editingStyle->hasBoldFontWeight();
    const bool italic = m_editingStyle && m_editingStyle->hasItalicFontStyle();
    font = manager.convertFontToHaveTrait(font, bold ? qv::FontTrait::Bold : qv::FontTrait::Unbold);
    font = manager.convertFontToHaveTrait(font, italic ? qv::FontTrait::Italic : qv::FontTrait::Unitalic);
    return font->fontName();
}

void QVStyleEditor::setEditingFontName(const QString& fontName)
{
    if (!m_editingStyle)
        return;
    // The chosen face takes the point size in use now, so picking a typeface does not change the
    // size.
    const qv::RefPtr<qv::Font> font = qv::Font::fontWithName(fontName, editingFont()->pointSize(), fontManager().catalog());
    if (!font)
        return; // a face that went away since the list was made
    const quint64 traits = fontManager().traitsOfFont(*font);
    // The flags must follow the chosen face because `editingFontName` applies them over the font.
    // With the bold flag left off, a newly chosen bold face would be converted straight back. They
    // are stored before `setEditingFont`, whose refresh of the controls then already sees them.
    m_editingStyle->setHasBoldFontWeight(traits & qv::FontTrait::Bold);
    m_editingStyle->setHasItalicFontStyle(traits & qv::FontTrait::Italic);
    setEditingFont(font.releaseNonNull());
}

QString QVStyleEditor::editingFontFamilyName() const
{
    return editingFont()->familyName();
}

void QVStyleEditor::setEditingFontFamilyName(const QString& family)
{
    if (!m_editingStyle)
        return;
    // Only the font is converted here; the copy's bold and italic flags stay as they are.
    setEditingFont(fontManager().convertFontToFamily(editingFont(), family));
}

void QVStyleEditor::setEditingFont(const qv::Ref<qv::Font>& font)
{
    if (!m_editingStyle)
        return;
    // An equal font is not written again. `setEditingStyle` passes in the font the copy already
    // reports, and merely loading a style must not set a font on it. The face list and the
    // controls are refreshed either way.
    if (!qv::objectsEqual(m_editingStyle->font().get(), font.ptr()))
        m_editingStyle->setFont(font);
    updateAvailableFontFamilyMembers();
    updateControls();
}

void QVStyleEditor::updateAvailableFontFamilyMembers()
{
    m_availableFontFamilyMembers.clear();
    const qv::FontCatalog& catalog = fontManager().catalog();
    // The family comes from `editingFont`, so without a copy, or with a copy that has no font, the
    // faces listed are those of the user font's family.
    for (const qv::FontFace& face : catalog.facesOfFamily(editingFont()->familyName()))
        m_availableFontFamilyMembers.append({ face.postScriptName, face.style });
}

// MARK: Colour

qv::RefPtr<qv::Color> QVStyleEditor::color() const
{
    return m_editingStyle ? m_editingStyle->foregroundColor() : nullptr;
}

void QVStyleEditor::setColor(const qv::Ref<qv::Color>& color)
{
    if (m_editingStyle)
        m_editingStyle->setForegroundColor(color); // colours are immutable values
}

// MARK: Line spacing

quint64 QVStyleEditor::lineSpacingUnits() const
{
    return m_lineSpacingMode == QVLineSpacing::Multiple ? 0 : QXMeasurementUnits::Points;
}

// Changes the mode and converts the extra value so that the spacing stays about the same. At size
// 12, going from 1.5 lines to Exactly gives 1.5 * 12 = 18 points, and going on to Multiple gives
// 18 / 12 = 1.5. While an internal update runs, only the mode is stored.
void QVStyleEditor::setLineSpacingMode(quint64 mode)
{
    if (m_internalUpdate) {
        m_lineSpacingMode = mode;
        return;
    }
    // The flag stays set while the copy is written, so a nested call to this setter stores the
    // mode without converting the value a second time.
    m_internalUpdate = true;
    // The old mode, value and size are read before anything is overwritten, since the conversions
    // below depend on all three.
    const quint64 previous = m_lineSpacingMode;
    const double value = m_extraLineSpacingInfo.toDouble(); // null reads 0
    const double size = editingFontSizeOrDefault();
    m_lineSpacingMode = mode;
    if (mode == QVLineSpacing::AtLeast || mode == QVLineSpacing::Exactly) {
        switch (previous) {
        case QVLineSpacing::Single: m_extraLineSpacingInfo = size; break;
        case QVLineSpacing::OneAndAHalf: m_extraLineSpacingInfo = 1.5 * size; break;
        case QVLineSpacing::Double: m_extraLineSpacingInfo = 2.0 * size; break;
        case QVLineSpacing::Multiple: m_extraLineSpacingInfo = value * size; break;
        // Between At least and Exactly the value is in points on both sides, so it is kept.
        // Choosing the same mode again keeps it too.
        default: break;
        }
    } else if (mode == QVLineSpacing::Multiple) {
        switch (previous) {
        case QVLineSpacing::Single: m_extraLineSpacingInfo = 1.0; break;
        case QVLineSpacing::OneAndAHalf: m_extraLineSpacingInfo = 1.5; break;
        case QVLineSpacing::Double: m_extraLineSpacingInfo = 2.0; break;
        case QVLineSpacing::AtLeast:
        case QVLineSpacing::Exactly: m_extraLineSpacingInfo = value / size; break;
        // Multiple chosen again keeps its factor.
        default: break;
        }
    } else {
        // The three fixed modes carry no extra value, so going through one of them drops what was
        // typed: Exactly 20, then Single, then Exactly at size 12 gives 12.
        m_extraLineSpacingInfo = qv::Value();
    }
    if (m_editingStyle)
        m_editingStyle->setLineSpacingMode(m_lineSpacingMode, m_extraLineSpacingInfo);
    m_internalUpdate = false;
    updateControls();
}

void QVStyleEditor::setExtraLineSpacingInfo(const qv::Value& info)
{
    m_extraLineSpacingInfo = info;
    // During an internal update the value comes from the copy and is not written back to it.
    if (!m_internalUpdate)
        updateEditingStyleFromLineSpacingInterface();
}

void QVStyleEditor::updateEditingStyleFromLineSpacingInterface()
{
    // Mode and value are handed over together because the value's meaning, points or a factor,
    // depends on the mode.
    if (m_editingStyle)
        m_editingStyle->setLineSpacingMode(m_lineSpacingMode, m_extraLineSpacingInfo);
}

void QVStyleEditor::updateLineSpacingInterfaceFromEditingStyle()
{
    // Loading must not count as an edit. Without the flag, the mode setter would convert the
    // previous style's extra value and write the result into this copy.
    m_internalUpdate = true;
    qv::Value info;
    const quint64 mode = m_editingStyle ? m_editingStyle->lineSpacingModeWithInfo(&info) : quint64(QVLineSpacing::Single);
    setLineSpacingMode(mode);
    setExtraLineSpacingInfo(info);
    m_internalUpdate = false;
    updateControls();
}

// MARK: Tab stops

qint64 QVStyleEditor::currentTextTabIndex() const
{
    // The inverse of `EditorTabTypeForPopupIndex`. The two must change together; a type not named
    // here shows as Left.
    switch (m_currentTextTabType) {
    case qv::TextTab::Center: return 1;
    case qv::TextTab::Right: return 2;
    case qv::TextTab::Decimal: return 3;
    default: return 0;
    }
}

void QVStyleEditor::setCurrentTextTabIndex(qint64 index)
{
    // Index 2 gives Right; an index outside the table, such as -1 or 4, gives Left.
    const qint64 type = index >= 0 && index < qint64(std::size(EditorTabTypeForPopupIndex)) ? EditorTabTypeForPopupIndex[index] : qv::TextTab::Left;
    m_currentTextTabType = quint64(type);
    // The type is kept even when no tab stop is selected, because `addTextTab` uses it for the
    // next stop it makes.
    if (m_internalUpdate || !m_editingStyle || !m_currentTextTab)
        return;
    const qv::TextTabList tabs = m_editingStyle->tabStops();
    const qsizetype row = rowOfEditorTab(tabs, m_currentTextTab.get());
    if (row < 0)
        return;
    // The tab at the selected row is replaced by one of the new type at the same place.
    qv::TextTabList changed = tabs;
    auto replacement = qv::TextTab::create(qv::TextTab::Type(type), tabs[row]->location(), tabs[row]->options());
    changed[row] = replacement;
    m_editingStyle->setTabStops(changed);
    // The current stop must be the object now in the list. The old one would no longer be found by
    // identity, and later changes to it would have no effect.
    m_currentTextTab = replacement;
    updateTabTable();
    selectTabRow(rowOfEditorTab(m_editingStyle->tabStops(), replacement.ptr()));
}

void QVStyleEditor::setCurrentTextTab(qv::RefPtr<qv::TextTab> tab)
{
    m_currentTextTab = std::move(tab);
    m_internalUpdate = true;
    setCurrentTextTabType(m_currentTextTab ? quint64(m_currentTextTab->tabStopType()) : 0);
    m_internalUpdate = false;
    updateControls();
}

qint64 QVStyleEditor::numberOfTabStops() const
{
    return m_editingStyle ? m_editingStyle->tabStops().size() : 0;
}

double QVStyleEditor::tabStopLocationAtRow(qint64 row) const
{
    // A row outside the list, or no copy at all, reads as location 0.
    const qv::TextTabList tabs = m_editingStyle ? m_editingStyle->tabStops() : qv::TextTabList();
    return row >= 0 && row < tabs.size() ? tabs[row]->location() : 0.0;
}

void QVStyleEditor::setTabStopLocationAtRow(double location, qint64 row)
{
    if (!m_editingStyle)
        return;
    qv::TextTabList tabs = m_editingStyle->tabStops();
    if (row < 0 || row >= tabs.size())
        return;
    // This is asked before the row is overwritten, while the old object can still be compared.
    const bool wasCurrent = m_currentTextTab.get() == tabs[row].ptr();
    auto moved = qv::TextTab::create(tabs[row]->tabStopType(), location, tabs[row]->options());
    tabs[row] = moved;
    m_editingStyle->setTabStops(tabs);
    updateTabTable();
    if (wasCurrent) {
        m_currentTextTab = moved;
        // The row is looked up again in the list the style returns instead of being assumed
        // unchanged after the move.
        selectTabRow(rowOfEditorTab(m_editingStyle->tabStops(), moved.ptr()));
    }
}

void QVStyleEditor::addTextTab()
{
    if (!m_editingStyle)
        return;
    // Built on the tab stops in force (an inherited list included), not only the copy's own record.
    qv::TextTabList tabs = m_editingStyle->tabStops();
    const double interval = m_editingStyle->defaultTabInterval();
    const double last = tabs.isEmpty() ? 0.0 : tabs.last()->location();
    // The new stop goes one interval past the last one in the list. With the last at 72 and no
    // default interval it lands at 72 + 36 = 108; in an empty list with an interval of 28 it lands
    // at 28.
    auto tab = qv::TextTab::create(qv::TextTab::Type(m_currentTextTabType), last + (interval == 0.0 ? EditorFallbackTabInterval : interval));
    tabs.append(tab);
    m_editingStyle->setTabStops(tabs);
    updateTabTable();
    m_currentTextTab = tab;
    selectTabRow(rowOfEditorTab(m_editingStyle->tabStops(), tab.ptr()));
    if (m_tabStopTable)
        m_tabStopTable->setFocus(Qt::OtherFocusReason);
}

void QVStyleEditor::removeTextTab()
{
    if (!m_editingStyle || !m_currentTextTab)
        return;
    qv::TextTabList tabs = m_editingStyle->tabStops();
    const qsizetype row = rowOfEditorTab(tabs, m_currentTextTab.get());
    // The current stop is no longer in the copy's list, so there is nothing to remove and only the
    // stale selection is dropped.
    if (row < 0) {
        setCurrentTextTab(nullptr);
        return;
    }
    tabs.removeAt(row);
    m_editingStyle->setTabStops(tabs);
    updateTabTable();
    // The selection moves to the stop before the removed one. Removing row 2 selects row 1;
    // removing row 0 selects the stop that takes its place, or none when the list is now empty.
    if (row == 0) {
        setCurrentTextTab(tabs.isEmpty() ? nullptr : qv::RefPtr<qv::TextTab>(tabs.first()));
        selectTabRow(tabs.isEmpty() ? -1 : 0);
    } else {
        setCurrentTextTab(tabs[row - 1]);
        selectTabRow(row - 1);
    }
}

// MARK: Choices

void QVStyleEditor::updateAvailableStyles()
{
    m_availableStyles.clear();
    if (m_stylesheet) {
        for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
            // Only paragraph styles are offered. Without a style sheet the list stays empty, and
            // the pop-ups are refreshed all the same.
            if (!style->isParagraphStyle())
                continue;
            if (style.ptr() == m_style.get() && m_editingStyle)
                m_availableStyles.append(m_editingStyle.releaseNonNull());
            else
                m_availableStyles.append(style);
        }
    }
    sortEditorStylesByDisplayName(m_availableStyles);
    updateStylePopups();
}

void QVStyleEditor::updateAvailableParents()
{
    m_availableParents.clear();
    if (m_stylesheet) {
        for (const qv::Ref<QVStyle>& style : m_stylesheet->styles()) {
            if (!style->isParagraphStyle() || style.ptr() == m_style.get())
                continue;
            // Making a descendant the parent would close a loop in the chain of parents. Both the
            // original and the copy are checked, since a style may descend from either one.
            if ((m_style && style->isDescendantOfStyle(m_style.get())) || (m_editingStyle && style->isDescendantOfStyle(m_editingStyle.get())))
                continue;
            m_availableParents.append(style);
        }
    }
    sortEditorStylesByDisplayName(m_availableParents);
    updateStylePopups();
}

// MARK: Preview

void QVStyleEditor::updatePangram()
{
    const qv::ValueDictionary attributes = m_editingStyle ? m_editingStyle->attributes() : qv::ValueDictionary();
    // The sample is rebuilt before the preview is looked at, so `pangram()` is up to date even
    // when there is no preview. Without a copy it has no attributes.
    m_pangram = qv::MutableAttributedString::create(pangramText(), attributes);
    if (!m_preview)
        return;
    // The copy's text transform shows in the sample while its characters stay as written.
    QVGlyphGenerator::installInLayoutManager(*m_preview->layoutManager());
    qv::TextStorage& storage = *m_preview->textStorage();
    // The whole old text is replaced, so no attribute of the former sample is left behind.
    storage.replaceCharactersInRange(qv::Range(0, storage.length()), *m_pangram);
    m_preview->setSelectedRange(qv::Range(0, 0));
}

// MARK: Ending

void QVStyleEditor::commitEditing()
{
    if (!m_window)
        return;
    // Ending the editing of the field in use makes its value reach the copy.
    if (QWidget* focused = m_window->focusWidget()) {
        // The focus is usually on the line edit inside a spin box, so the walk goes up through the
        // parents to reach the spin box itself. `interpretText` makes it read its text now, which
        // matters because the measurement fields have keyboard tracking off and do not take a
        // value while it is being typed.
        for (QWidget* widget = focused; widget; widget = widget->parentWidget()) {
            if (auto* field = qobject_cast<QAbstractSpinBox*>(widget))
                field->interpretText();
        }
        // Losing the focus makes a plain line edit report that its editing has finished.
        focused->clearFocus();
    }
    m_window->setFocus(Qt::OtherFocusReason);
    // The sheet ends last because the opener reads the copy at that point, and the value just
    // typed must already be in it.
    qv::endSheet(m_window, qv::ModalResponseOK);
}

void QVStyleEditor::discardEditing()
{
    // The field being edited is not interpreted here, unlike in `commitEditing`.
    if (m_window)
        qv::endSheet(m_window, qv::ModalResponseCancel);
}
