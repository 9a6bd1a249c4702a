// Copy, cut and paste of the text view, and the MIME forms of its pasteboard types.

#include "platform/ui/textview/TextView.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/HTMLTextConversion.h"
#include "platform/ui/textview/TextChecker.h"
#include "platform/ui/textview/TextViewCommandRegistry.h"
#include "platform/ui/textview/TextViewPasteboardTypes.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace qv {

// Plain text, HTML and file lists get the standard MIME names that other programs understand; the
// remaining types are looked up in the registry.
QString mimeTypeForPasteboardType(const QString& type)
{
    if (type == StringPboardType)
        return QStringLiteral("text/plain");
    if (type == HTMLPboardType)
        return QStringLiteral("text/html");
    if (type == FileURLPboardType)
        return QStringLiteral("text/uri-list");
    return TypeRegistry::pasteboardMimeType(type);
}

namespace {

// A function-local static exists from its first use on, so a converter can be installed during
// static initialization whatever the order of the source files. Either of its two functions may be
// empty, and callers test the one they need first.
RichTextConverter& installedConverter()
{
    static RichTextConverter converter;
    return converter;
}

} // namespace

// Replaces the one converter shared by all text views. The type lists below ask for it on each
// call, so a change takes effect at once.
void setRichTextConverter(RichTextConverter converter) { installedConverter() = std::move(converter); }
const RichTextConverter& richTextConverter() { return installedConverter(); }

// Null means that there is no reader, that the format is absent or that reading failed;
// readSelectionFromMimeData then goes on to the simpler forms.
RefPtr<AttributedString> richTextFromMimeData(const QMimeData& data)
{
    const QString mimeType = mimeTypeForPasteboardType(RichTextPboardType);
    if (!richTextConverter().read || !data.hasFormat(mimeType))
        return nullptr;
    RefPtr<AttributedString> text = richTextConverter().read(data.data(mimeType));
    if (!text)
        return nullptr;
    // The rich format ends every paragraph it holds.
    const QString plain = data.hasText() ? data.text() : QString();
    // The plain text tells whether the last line end was really copied. With plain "abc" and rich
    // "abc\n" the final character is dropped, so a paste in mid-line does not split the paragraph.
    // Without plain text to compare, nothing is trimmed.
    const QString read = text->string();
    if (!plain.isEmpty() && !plain.endsWith(QLatin1Char('\n')) && read.endsWith(QLatin1Char('\n')))
        text = text->attributedSubstringFromRange({ 0, read.size() - 1 });
    return text;
}

// Richest form first. The rich type is listed only while the installed converter can write it.
QStringList TextView::writablePasteboardTypes() const
{
    if (!m_richText)
        return { StringPboardType };
    QStringList types;
    if (richTextConverter().write)
        types.append(RichTextPboardType);
    types << HTMLPboardType << StringPboardType;
    return types;
}

// File URLs are readable even in a plain text view, because they are inserted as paths.
QStringList TextView::readablePasteboardTypes() const
{
    if (!m_richText)
        return { StringPboardType, FileURLPboardType };
    QStringList types;
    if (richTextConverter().read)
        types.append(RichTextPboardType);
    types << HTMLPboardType << StringPboardType << FileURLPboardType;
    return types;
}

Ref<AttributedString> TextView::selectedAttributedText() const
{
    auto text = MutableAttributedString::create();
    if (!m_storage)
        return text;
    // Separate ranges are joined by line ends: "ab" and "cd" become "ab\ncd". The added line end
    // takes the attributes of the last character before it.
    for (qsizetype i = 0; i < m_selectedRanges.size(); ++i) {
        if (i > 0)
            text->appendString(QStringLiteral("\n"), m_storage->attributesAtIndex(m_selectedRanges[i - 1].end() - 1));
        text->appendAttributedString(*m_storage->attributedSubstringFromRange(m_selectedRanges[i]));
    }
    return text;
}

bool TextView::writeSelectionToMimeData(QMimeData& data) const
{
    Ref<AttributedString> text = selectedAttributedText();
    // An empty selection leaves the data untouched, and false tells the caller that it still has
    // to free it.
    if (text->length() == 0)
        return false;
    for (const QString& type : writablePasteboardTypes()) {
        // A delegate that wrote its own form of a type (rich text with its style sheet) keeps it.
        if (data.hasFormat(mimeTypeForPasteboardType(type)))
            continue;
        if (type == RichTextPboardType) {
            // A writer may give no result; that form is then left out while the others are still
            // written.
            if (std::optional<QByteArray> odf = richTextConverter().write(*text, { 0, text->length() }))
                data.setData(mimeTypeForPasteboardType(type), *odf);
        } else if (type == HTMLPboardType) {
            data.setHtml(HTMLTextConversion::htmlFromAttributedString(*text));
        } else if (type == StringPboardType) {
            // Line separators and page breaks read as line ends elsewhere.
            QString plain = text->string();
            plain.replace(QChar(0x2028), QLatin1Char('\n')).replace(QChar(0x2029), QLatin1Char('\n'));
            data.setText(plain);
        }
    }
    return true;
}

namespace {

// A character that a pasted word stands apart from with a blank.
bool isWordCharacter(QChar character) { return !character.isSpace() && !character.isPunct() && !character.isSymbol(); }

} // namespace

// Works out which blanks keep inserted words apart from their neighbours. Putting "big" at index 1
// of "a cat" needs one before it, since "a" touches "b", but none after it, since a blank already
// follows: "a big cat".
TextView::SmartInsertion TextView::smartInsertForString(const QString& text, Range range) const
{
    SmartInsertion insertion;
    if (!m_storage || text.isEmpty() || !m_checker->smartInsertDeleteEnabled())
        return insertion;
    const QString& string = m_storage->string();
    const qint64 start = std::clamp<qint64>(range.location, 0, string.size());
    // The lower bound is the clamped start, so a range reaching past the text ends at its last
    // position instead of reading beyond it.
    const qint64 end = std::clamp<qint64>(range.location + range.length, start, string.size());
    if (start > 0 && isWordCharacter(string.at(start - 1)) && isWordCharacter(text.front()))
        insertion.before = QStringLiteral(" ");
    if (end < string.size() && isWordCharacter(string.at(end)) && isWordCharacter(text.back()))
        insertion.after = QStringLiteral(" ");
    return insertion;
}

Ref<AttributedString> TextView::textWithSmartInsertion(const AttributedString& text, Range range) const
{
    const SmartInsertion insertion = smartInsertForString(text.string(), range);
    Ref<MutableAttributedString> result = text.mutableCopy();
    if (!insertion.before.isEmpty())
        result->replaceCharactersInRange({ 0, 0 }, insertion.before, typingAttributes());
    // The length is read after the leading blank has gone in, so this one lands at the true end.
    // Both blanks are added to a copy; the caller's text stays unchanged.
    if (!insertion.after.isEmpty())
        result->replaceCharactersInRange({ result->length(), 0 }, insertion.after, typingAttributes());
    return result;
}

// Tries the richest form first: rich text, HTML, local files, then plain text. The first form that
// gives text decides, and the result of its insertion is returned without trying a simpler one.
// Drops and pastes both come through here.
bool TextView::readSelectionFromMimeData(const QMimeData& data, Range range, bool plainOnly)
{
    if (!m_storage || !m_editable)
        return false;
    const QString action = localizedString("Paste");
    const bool rich = m_richText && !plainOnly;
    if (rich) {
        if (RefPtr<AttributedString> text = richTextFromMimeData(data))
            return insertAttributedText(*textWithSmartInsertion(*text, range), range, action);
    }
    if (rich && data.hasHtml()) {
        Ref<AttributedString> text = HTMLTextConversion::attributedStringFromHTML(data.html(), typingAttributes());
        // HTML that converts to nothing, such as markup without text, falls through to the forms
        // below.
        if (text->length() > 0)
            return insertAttributedText(*textWithSmartInsertion(*text, range), range, action);
    }
    // Dropped files arrive as their paths (the URL list also reads as text, in URL form).
    bool localFiles = data.hasUrls() && !data.urls().isEmpty();
    // A single remote URL clears the flag for the whole list, which is then pasted as text if the
    // data has any.
    for (const QUrl& url : data.urls())
        localFiles &= url.isLocalFile();
    if (localFiles) {
        QStringList paths;
        for (const QUrl& url : data.urls())
            paths.append(url.toLocalFile());
        auto text = AttributedString::create(paths.join(QLatin1Char('\n')), typingAttributes());
        // Paths go in exactly as they are, one per line, without the blanks of smart insertion.
        return insertAttributedText(*text, range, action);
    }
    if (data.hasText() && !data.text().isEmpty()) {
        // Plain text takes the attributes of the place it goes to.
        auto text = AttributedString::create(data.text(), typingAttributes());
        return insertAttributedText(*textWithSmartInsertion(*text, range), range, action);
    }
    return false;
}

namespace {

// The clipboard takes ownership of the data, so it is deleted only when nothing was written.
void copySelection(TextView& view)
{
    auto* data = new QMimeData;
    if (!view.writeSelectionToMimeData(*data)) {
        delete data;
        QApplication::beep();
        return;
    }
    QApplication::clipboard()->setMimeData(data);
}

// The selection is captured before the edit but reaches the clipboard only once the change has
// been allowed, so a refused cut leaves the old clipboard contents in place.
void cutSelection(TextView& view)
{
    if (!view.isEditable())
        return QApplication::beep();
    auto* data = new QMimeData;
    if (!view.writeSelectionToMimeData(*data)) {
        delete data;
        return QApplication::beep();
    }
    QList<Range> ranges = view.rangesForUserTextChange();
    // One empty replacement for each range, which is how a deletion is announced.
    QStringList empty;
    for (qsizetype i = 0; i < ranges.size(); ++i)
        empty.append(QString());
    if (!view.shouldChangeTextInRanges(ranges, empty)) {
        delete data;
        return;
    }
    QApplication::clipboard()->setMimeData(data);
    view.textStorage()->beginEditing();
    // Runs from the last range to the first, so that the earlier locations stay valid. With { 2, 3
    // } and { 8, 2 }, removing the second leaves the first where it was.
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        view.textStorage()->replaceCharactersInRange(ranges[i], QString());
    view.textStorage()->endEditing();
    // The insertion point goes where the last range was, less what was removed before it: for { 2,
    // 3 } and { 8, 2 } that is 8 - 3 = 5. This relies on the ranges being in ascending order.
    qint64 removedBefore = 0;
    for (qsizetype i = 0; i + 1 < ranges.size(); ++i)
        removedBefore += ranges[i].length;
    view.setSelectedRange({ ranges.last().location - removedBefore, 0 });
    if (view.undoManager())
        view.undoManager()->setActionName(localizedString("Cut"));
    // Sent last, when the text, the selection and the undo name are all in place.
    view.didChangeText();
}

void paste(TextView& view, bool plainOnly)
{
    // This data belongs to the clipboard and must not be deleted here.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    Range range = view.rangeForUserTextChange();
    if (!data || range.location == NotFound || !view.readSelectionFromMimeData(*data, range, plainOnly))
        QApplication::beep();
}

// Built during static initialization, so no other code has to call anything here. Pasting as rich
// text is the same as an ordinary paste, which already prefers the rich form.
const TextViewCommandRegistration pasteboardCommands {
    { "copy:", &copySelection },
    { "cut:", &cutSelection },
    { "paste:", [](TextView& view) { paste(view, false); } },
    { "pasteAsRichText:", [](TextView& view) { paste(view, false); } },
    { "pasteAsPlainText:", [](TextView& view) { paste(view, true); } },
};

} // namespace

} // namespace qv
