#include "actions/frame/QVStyleAction.h"
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionModule.h"
#include "QVWP/additions/QVWPTextAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include <QComboBox>

// Replaces paragraph styles by other paragraph styles, row by row of the style map ("currentStyle" ->
// "replacementStyle", both display names). The replacements come from the chosen style sheet; styles of
// another sheet are imported into the text's own first. Answers its input unchanged.
class ReplaceStyles final : public QVStyleAction {
public:
    explicit ReplaceStyles(qv::Ref<QVActionBundle> bundle)
        : QVStyleAction(std::move(bundle), QStringLiteral("currentStyle")) { }

    void prepareForAssistant() override
    {
        if (!workflowController())
            return;
        // A target that is the current sheet itself is offered as the current one (the menu has no item
        // of its own for it), so its styles are the replacements offered.
        const bool separateTarget = targetStylesheet() && targetStylesheet().get() != currentStylesheet().get();
        if (stylesheetPath().isEmpty() || (stylesheetPath() == TargetStylesheetAlias && !separateTarget))
            parameters().insert(QStringLiteral("stylesheetPath"), separateTarget ? TargetStylesheetAlias : CurrentStylesheetAlias);
        if (qv::RefPtr<QVStylesheet> current = currentStylesheet()) {
            if (!styleMap().isEmpty()) {
                updateAvailableStyles();
            } else {
                // By the name the writer sees: a style whose display name is its internal name
                // ("Chapter") is stored without one once the text was saved, and has its row all the same.
                QVStyleList styles;
                for (const qv::Ref<QVStyle>& style : current->styles()) {
                    if (!style->displayName().isEmpty() && style->isParagraphStyle())
                        styles.append(style);
                }
                // Outline level, then display name, then default styles last.
                std::stable_sort(styles.begin(), styles.end(), [](const qv::Ref<QVStyle>& a, const qv::Ref<QVStyle>& b) {
                    if (a->outlineLevel() != b->outlineLevel())
                        return a->outlineLevel() < b->outlineLevel();
                    if (const int order = QString::compare(a->displayName(), b->displayName()); order != 0)
                        return order < 0;
                    return !a->isDefaultStyle() && b->isDefaultStyle();
                });
                qv::ValueArray rows;
                for (const qv::Ref<QVStyle>& style : styles)
                    rows.append(qv::ValueDictionary { { QStringLiteral("currentStyle"), style->displayName() } });
                setStyleMap(rows);
            }
        }
        updateStylesheetMenu();
        if (stylesheetPopup() && stylesheetPopup()->findData(stylesheetPath()) >= 0)
            updateAvailableStyles();
    }

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error*) override
    {
        if (stylesheetPath().isEmpty())
            return input;
        for (const qv::Value& entry : QVActionInput::entries(input, true)) {
            if (entry.kind() == qv::Value::Kind::Dictionary && QVActionInput::textStorage(entry))
                replaceStylesInTextStorage(*QVActionInput::textStorage(entry), entry.toDictionary());
        }
        return input;
    }

    void replaceStylesInTextStorage(qv::TextStorage& storage, const qv::ValueDictionary& arguments)
    {
        qv::RefPtr<QVStylesheet> source = stylesheetForPath(stylesheetPath());
        qv::RefPtr<QVStylesheet> document = stylesheetOfArguments(arguments);
        if (!source || !document)
            return;
        QVTextViewInterface* view = QVTextToolAction::textView(arguments);
        const qv::Range range = QVActionInput::range(arguments, storage.length());
        const QList<qv::Ref<QVStyle>> used = QVWPAdditions::stylesInRange(storage, range);
        QHash<QString, qv::Ref<QVStyle>> replacements;
        QVStyleList imports;
        for (const qv::Value& row : styleMap()) {
            const QString current = row.toDictionary().value(QStringLiteral("currentStyle")).toString();
            const QString replacement = row.toDictionary().value(QStringLiteral("replacementStyle")).toString();
            if (current.isEmpty() || replacement.isEmpty())
                continue;
            qv::RefPtr<QVStyle> currentStyle = document->styleForDisplayName(current);
            qv::RefPtr<QVStyle> replacementStyle = source->styleForDisplayName(replacement);
            const bool isUsed = currentStyle && std::any_of(used.begin(), used.end(), [&](const qv::Ref<QVStyle>& style) { return style.ptr() == currentStyle.get(); });
            if (!isUsed || !replacementStyle || replacements.contains(currentStyle->styleName()))
                continue;
            replacements.insert(currentStyle->styleName(), qv::Ref<QVStyle>(*replacementStyle));
            if (!std::any_of(imports.begin(), imports.end(), [&](const qv::Ref<QVStyle>& style) { return style.ptr() == replacementStyle.get(); }))
                imports.append(qv::Ref<QVStyle>(*replacementStyle));
        }
        const bool foreign = source.get() != document.get();
        const qv::ValueDictionary imported = foreign ? document->importStyles(imports, true) : qv::ValueDictionary();
        for (const qv::Ref<QVStyle>& style : used) {
            auto found = replacements.constFind(style->styleName());
            if (found == replacements.constEnd())
                continue;
            qv::RefPtr<QVStyle> replacement = foreign ? qv::RefPtr<QVStyle>(imported.value((*found)->styleName()).object<QVStyle>()) : qv::RefPtr<QVStyle>(*found);
            if (!replacement || replacement.get() == style.ptr())
                continue;
            if (view && !view->shouldChangeTextInRange(range, std::nullopt))
                continue;
            QVWPAdditions::convertTextWithStyle(storage, *style, *replacement, range);
            if (view)
                view->didChangeText();
        }
    }

    QString className() const override { return QStringLiteral("ReplaceStyles"); }
};

QV_ACTION_MODULE(ReplaceStyles)
