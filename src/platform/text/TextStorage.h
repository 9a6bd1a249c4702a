#pragma once

// The text of an editor: a mutable attributed string that records its changes and processes them.
//
// Every change goes through the two primitives (`replaceCharactersInRange`, `setAttributes`), which call
// `edited` with the edit mask (EditedAttributes 1, EditedCharacters 2), the range changed (in the text
// before the change) and the change in length. `edited` accumulates the edited range (in the text after
// the change), the summed change in length and the mask; outside a batch it processes at once, inside
// `beginEditing`/`endEditing` (nested) when the outermost batch ends.
//
// Processing, in this order:
//   1. the delegate's `textStorageWillProcessEditing`, then the notification
//      TextStorageWillProcessEditingNotification; both may still change characters and attributes;
//   2. `fixAttributesInRange` over the edited range widened to whole paragraphs (font, paragraph style and
//      attachment fix-ups, which subclasses extend); it may change attributes;
//   3. the delegate's `textStorageDidProcessEditing`; it may change attributes but not characters;
//   4. every layout manager's `processEditingForTextStorage` with the edited and the invalidated range;
//   5. the notification TextStorageDidProcessEditingNotification.
// Changes made in steps 1 to 3 join the edit being processed (steps 3 to 5 see the widened range). A
// change of characters from step 3 on, or any change from step 4 on, is refused before it is made with
// NSInternalInconsistencyException. `editedRange`, `changeInLength` and `editedMask` stay readable until
// step 5 has finished; then they are reset ((NotFound, 0), 0, 0).
//
// A subclass may keep its characters elsewhere: it overrides `string`, `length`, `attributesAtIndex` and
// the two primitives, calls `checkEditAllowed` before changing anything and `edited` after.

#include "platform/text/AbstractLayoutManager.h"
#include "platform/text/MutableAttributedString.h"

#include <QList>

namespace qv {

class TextStorage;

namespace TextStorageEditActions {
inline constexpr quint64 EditedAttributes = 1;
inline constexpr quint64 EditedCharacters = 2;
}

inline const QString TextStorageWillProcessEditingNotification = QStringLiteral("NSTextStorageWillProcessEditingNotification");
inline const QString TextStorageDidProcessEditingNotification = QStringLiteral("NSTextStorageDidProcessEditingNotification");

// The delegate of a text storage; both calls do nothing unless overridden.
class TextStorageDelegate {
public:
    virtual ~TextStorageDelegate() = default;
    virtual void textStorageWillProcessEditing(TextStorage& storage, quint64 editedMask, Range editedRange, qint64 changeInLength) { }
    virtual void textStorageDidProcessEditing(TextStorage& storage, quint64 editedMask, Range editedRange, qint64 changeInLength) { }
};

class TextStorage : public MutableAttributedString {
public:
    TextStorage() = default;
    explicit TextStorage(const QString& string, const ValueDictionary& attributes = {})
        : MutableAttributedString(string, attributes) { }
    explicit TextStorage(const AttributedString& string)
        : MutableAttributedString(string) { }
    ~TextStorage() override;

    static Ref<TextStorage> create(const QString& string = {}, const ValueDictionary& attributes = {})
    {
        return make<TextStorage>(string, attributes);
    }

    void replaceCharactersInRange(Range range, const QString& string) override;
    using MutableAttributedString::replaceCharactersInRange;
    void setAttributes(const ValueDictionary& attributes, Range range) override;
    void replaceCharactersInRange(Range range, const QString& string, const ValueDictionary& attributes) override;
    void replaceCharactersWithRuns(Range range, const QString& string, std::vector<RunArray::Run> runs) override;

    void beginEditing() override;
    void endEditing() override;
    qint64 editingDepth() const { return m_editingDepth; }

    void edited(quint64 editedMask, Range range, qint64 changeInLength);
    quint64 editedMask() const { return m_editedMask; }
    Range editedRange() const { return m_editedRange; }
    qint64 changeInLength() const { return m_changeInLength; }
    bool isProcessingEditing() const { return m_phase != Phase::Idle; }

    // Raises NSInternalInconsistencyException when a change of this kind is not allowed now.
    void checkEditAllowed(quint64 editedMask) const;

    // The delegate is not owned.
    TextStorageDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextStorageDelegate* delegate) { m_delegate = delegate; }

    void addLayoutManager(const Ref<AbstractLayoutManager>& layoutManager);
    void removeLayoutManager(AbstractLayoutManager& layoutManager);
    const QList<Ref<AbstractLayoutManager>>& layoutManagers() const { return m_layoutManagers; }

    // The fix-ups of step 2; subclasses extend them and call the base.
    virtual void fixAttributesInRange(Range range);
    // Each paragraph takes the paragraph style of its first character throughout (or none throughout).
    virtual void fixParagraphStyleAttributeInRange(Range range);
    // No font fallback is done here: the drawing engine falls back per glyph. A hook for subclasses.
    virtual void fixFontAttributeInRange(Range range);
    // Attachments ride only on U+FFFC: the attachment attribute is removed from every other character.
    virtual void fixAttachmentAttributeInRange(Range range);

    QString className() const override { return QStringLiteral("TextStorage"); }

protected:
    virtual void processEditing();

private:
    enum class Phase { Idle,
        WillProcess,
        Fixing,
        DidProcess,
        Notifying };

    void resetEdit();

    TextStorageDelegate* m_delegate { nullptr };
    QList<Ref<AbstractLayoutManager>> m_layoutManagers;
    qint64 m_editingDepth { 0 };
    quint64 m_editedMask { 0 };
    Range m_editedRange { NotFound, 0 };
    qint64 m_changeInLength { 0 };
    Phase m_phase { Phase::Idle };
};

} // namespace qv
