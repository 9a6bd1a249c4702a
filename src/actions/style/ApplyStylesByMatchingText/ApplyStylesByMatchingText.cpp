/*
 * Matches paragraphs against the style map and applies the styles found, in three passes: collect
 * a style and range for each matching paragraph, import the collected styles if the text has a
 * different sheet, then edit the storage. runWithInput feeds each dictionary's text to
 * replaceStylesInTextStorage with the sheet that runTarget picks. The import has to come before
 * the edits, because it can exchange a collected style for the one in the text's own sheet.
 * prepareForAssistant fills the style names and starting rows, and does so only with a host.
 */
#include "actions/frame/QVStyleAction.h"
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionModule.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/text/TextStorage.h"

#include <QComboBox>
#include <QFileInfo>

// Gives each paragraph the style of the first style-map row whose "textPattern" begins it (compared
// without regard to case; "*" matches every paragraph), looked up by display name in the target style
// sheet. Answers a new array of the dictionaries.
//
// Inside the program the target is the host's target sheet. Run without a host (from quorvel-action), the
// target is the sheet of an RTF file named by "stylesheetPath", else the text's own sheet, so the rows
// given on the command line take effect.
class ApplyStylesByMatchingText final : public QVStyleAction {
public:
    explicit ApplyStylesByMatchingText(qv::Ref<QVActionBundle> bundle)
        : QVStyleAction(std::move(bundle), QStringLiteral("textPattern")) { }

    void opened() override
    {
        QVStyleAction::opened();
        // Only an empty path is filled in, so a sheet chosen earlier stays chosen.
        if (stylesheetPath().isEmpty())
            parameters().insert(QStringLiteral("stylesheetPath"), CurrentStylesheetAlias);
    }

    QList<MenuItem> stylesheetMenuItems() const override
    {
        QList<MenuItem> items;
        if (targetStylesheet())
            items.append({ QStringLiteral("Template Stylesheet"), TargetStylesheetAlias });
        // A sheet picked from disk is listed by its file name without the last extension:
        // "Novel.v2.rtf" shows as "Novel.v2". The two aliases are not paths and get no such item.
        if (const QString path = stylesheetPath(); !path.isEmpty() && path != CurrentStylesheetAlias && path != TargetStylesheetAlias)
            items.append({ QFileInfo(path).completeBaseName(), path });
        // The empty item divides the sheets from "Choose...", so it is added only when a sheet
        // stands above it.
        if (!items.isEmpty())
            items.append(MenuItem {});
        items.append({ QStringLiteral("Choose..."), QStringLiteral("choose:") });
        return items;
    }

    void prepareForAssistant() override
    {
        if (!workflowController())
            return;
        qv::RefPtr<QVStylesheet> target = targetStylesheet();
        if (target) {
            // By the name the writer sees: a style whose display name is its internal name ("Chapter")
            // is stored without one once the text was saved, and is offered all the same.
            QStringList names;
            for (const qv::Ref<QVStyle>& style : target->styles()) {
                if (const QString name = style->displayName(); !name.isEmpty())
                    names.append(name);
            }
            setAvailableStyles(names);
            // With a host, runTarget takes the host's target sheet whatever stylesheetPath says,
            // so there is nothing to choose here.
            setShowStylesheetChooser(false);
        }
        static const std::pair<const char*, const char*> defaults[] = {
            { "Chapter", "Chapter Title" },
            { "#", "Section Separator" },
            { "*", "Section Text" },
            { "INT", "Scene Heading" },
            { "EXT", "Scene Heading" },
            { "I/E", "Scene Heading" },
        };
        qv::ValueArray rows;
        for (const auto& [pattern, style] : defaults) {
            // A default row is offered only if the target sheet has its style. Without a target no
            // row is made, and the style map stays as it was.
            if (target && target->styleForDisplayName(QString::fromUtf8(style)))
                rows.append(qv::ValueDictionary { { QStringLiteral("textPattern"), QString::fromUtf8(pattern) }, { QStringLiteral("replacementStyle"), QString::fromUtf8(style) } });
        }
        if (!rows.isEmpty())
            setStyleMap(rows);
    }

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error*) override
    {
        qv::ValueArray result;
        for (const qv::Value& entry : QVActionInput::entries(input, true)) {
            // Entries that are not dictionaries are left out of the result; a dictionary without a
            // text storage is passed on with no styles applied.
            if (entry.kind() != qv::Value::Kind::Dictionary)
                continue;
            qv::ValueDictionary arguments = entry.toDictionary();
            if (qv::TextStorage* storage = QVActionInput::textStorage(entry))
                replaceStylesInTextStorage(*storage, runTarget(arguments), arguments);
            result.append(entry);
        }
        return qv::Value(result);
    }

    void replaceStylesInTextStorage(qv::TextStorage& storage, const qv::RefPtr<QVStylesheet>& target, qv::ValueDictionary& arguments)
    {
        // No target sheet means no styles to look up, so the text stays untouched.
        if (!target)
            return;
        qv::RefPtr<QVStylesheet> document = stylesheetOfArguments(arguments);
        if (!document) {
            // For a text without a sheet the target stands in, which makes the two pointers equal
            // further down, so nothing is imported.
            document = target;
            if (arguments.contains(QVActionDocumentAttributesKey)) {
                qv::ValueDictionary attributes = arguments.value(QVActionDocumentAttributesKey).toDictionary();
                attributes.insert(QVStylesheetDocumentAttribute, qv::Value(target));
                arguments.insert(QVActionDocumentAttributesKey, attributes);
            }
        }
        const qv::Range range = QVActionInput::range(arguments, storage.length());
        const QString text = storage.string();
        // A style and the paragraph it goes to, kept until the matching is done, so that all
        // styles can be imported in one call before the first edit.
        struct Record {
            qv::Ref<QVStyle> style;
            qv::Range range;
        };
        QList<Record> records;
        QVStyleList used;
        // The minimum length of 1 lets an empty selection still reach its paragraph. With the
        // range at 5, length 0, and a first paragraph of 12 characters, the limit is 6: the
        // paragraph at 0 is handled whole, location moves to 12 and the loop ends.
        for (qint64 location = range.location; location < range.location + std::max<qint64>(range.length, 1) && location < storage.length();) {
            const qv::Range paragraph = storage.paragraphRangeForRange({ location, 0 });
            const QString paragraphText = text.mid(paragraph.location, paragraph.length);
            for (const qv::Value& row : styleMap()) {
                const QString pattern = row.toDictionary().value(QStringLiteral("textPattern")).toString();
                // An empty pattern matches nothing. "INT" matches a paragraph that begins "int.
                // kitchen", since case is ignored.
                const bool matches = pattern == QLatin1String("*") || (!pattern.isEmpty() && paragraphText.size() >= pattern.size() && paragraphText.startsWith(pattern, Qt::CaseInsensitive));
                if (!matches)
                    continue;
                qv::RefPtr<QVStyle> style = target->styleForDisplayName(row.toDictionary().value(QStringLiteral("replacementStyle")).toString());
                // A matching row whose style the target lacks does not end the search. If
                // "Chapter" matches but its style is missing, a later "*" row can still style the
                // paragraph.
                if (!style)
                    continue;
                records.append({ qv::Ref<QVStyle>(*style), paragraph });
                // Compared by pointer, so a style used by many paragraphs is listed once for the
                // import.
                if (!std::any_of(used.begin(), used.end(), [&](const qv::Ref<QVStyle>& known) { return known.ptr() == style.get(); }))
                    used.append(qv::Ref<QVStyle>(*style));
                break;
            }
            // Goes on to the next paragraph; the minimum of 1 keeps the loop moving if a paragraph
            // range comes back empty.
            location = paragraph.location + std::max<qint64>(paragraph.length, 1);
        }
        if (document.get() != target.get() && !used.isEmpty()) {
            const qv::ValueDictionary imported = document->importStyles(used, true);
            for (Record& record : records) {
                // The imported styles are looked up by the target style's internal name, not its
                // display name. A record without an entry there keeps the target's style.
                if (auto* style = imported.value(record.style->styleName()).object<QVStyle>())
                    record.style = qv::Ref<QVStyle>(*style);
            }
        }
        QVTextViewInterface* view = QVTextToolAction::textView(arguments);
        storage.beginEditing();
        for (const Record& record : records) {
            // The view can refuse a single paragraph; the others are still styled. didChangeText
            // follows only an accepted change, and the refusal stays inside the loop, so
            // endEditing is still reached.
            if (view && !view->shouldChangeTextInRange(record.range, std::nullopt))
                continue;
            // Bold, italic and underline given by hand survive, as when the writer applies a style.
            QVWPAdditions::applyStyle(storage, *record.style, LocalTraitsKept, record.range);
            if (view)
                view->didChangeText();
        }
        storage.endEditing();
    }

    QString className() const override { return QStringLiteral("ApplyStylesByMatchingText"); }

private:
    static constexpr quint64 LocalTraitsKept = 1 | 2 | 4; // bold, italic, underline

    // Without a host both aliases count as no path and lead to the text's own sheet, in which case
    // no import is needed. The result can be null, and replaceStylesInTextStorage then does
    // nothing.
    qv::RefPtr<QVStylesheet> runTarget(const qv::ValueDictionary& arguments) const
    {
        if (workflowController())
            return targetStylesheet();
        const QString path = stylesheetPath();
        if (!path.isEmpty() && path != CurrentStylesheetAlias && path != TargetStylesheetAlias)
            return stylesheetForPath(path);
        return stylesheetOfArguments(arguments);
    }
};

QV_ACTION_MODULE(ApplyStylesByMatchingText)
