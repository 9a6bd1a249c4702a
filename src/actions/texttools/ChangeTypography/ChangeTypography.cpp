/*
 * Runs the text tools that the mode parameters ask for over each text storage in the input.
 * runWithInput finds the storage and its view, and change calls the tools one after another on the
 * same text, so each works on what the one before it left. Since a replacement can alter the
 * length, the range is measured again for each tool.
 */
#include "actions/frame/QVActionOptionsView.h"
#include "actions/frame/QVTextToolAction.h"

#include "QVWP/actions/QVActionInput.h"
#include "QVWP/actions/QVActionModule.h"
#include "QVWP/tools/QXTextTools.h"

// Up to four typographic conversions over the whole text of each dictionary, in a fixed order: quotes,
// em dashes, ellipses, emphasis. Each mode is 0 (no change), 1 (to the typographic or italic form) or 2
// (back); any other value is 0. The run answers its input.
class ChangeTypography final : public QVAction {
public:
    static constexpr char16_t gEmDash = u'\u2014';
    static constexpr char16_t gEllipsis = u'\u2026';

    explicit ChangeTypography(qv::Ref<QVActionBundle> bundle)
        : QVAction(std::move(bundle)) { }

    QWidget* view() override { return m_options.view(*this); }

    std::optional<qv::Value> runWithInput(const qv::Value& input, qv::Error* error) override
    {
        const qv::ValueArray entries = QVActionInput::entries(input, true);
        for (const qv::Value& entry : entries) {
            qv::TextStorage* storage = QVActionInput::textStorage(entry);
            // An entry without a text storage is not changed but is still part of the answer.
            if (storage)
                change(*storage, QVTextToolAction::textView(entry.toDictionary()), error);
        }
        return qv::Value(entries);
    }

    QString className() const override { return QStringLiteral("ChangeTypography"); }

private:
    // Reduces a parameter to 0, 1 or 2, so 3 or -1 counts as no change; replace relies on this.
    qint64 mode(const char* key) const
    {
        const qint64 value = parameters().value(QString::fromLatin1(key)).toInteger();
        return value == 1 || value == 2 ? value : 0;
    }

    // The tools' results are ignored: each changes what it can.
    void change(qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error) const
    {
        // A function and not a stored range, because the length changes between calls:
        // "wait--what" has 10 characters, but 9 once its hyphens become an em dash, and a range of
        // 10 would then run past the end.
        const auto whole = [&storage] { return qv::Range { 0, storage.length() }; };
        if (const qint64 quotes = mode("quoteMode"); quotes == 1)
            static_cast<void>(QXTextTools::changeToSmartQuotesInRange(whole(), storage, view, error));
        else if (quotes == 2)
            static_cast<void>(QXTextTools::changeToStraightQuotesInRange(whole(), storage, view, error));
        replace(mode("emDashMode"), QStringLiteral("--"), QString(QChar(gEmDash)), storage, view, error);
        replace(mode("ellipsisMode"), QStringLiteral("..."), QString(QChar(gEllipsis)), storage, view, error);
        // Mode 1 turns underlining into italics and mode 2 turns italics into underlining.
        if (const qint64 emphasis = mode("emphasisMode"); emphasis == 1)
            static_cast<void>(QXTextTools::changeToItalicsInRange(whole(), storage, view, error));
        else if (emphasis == 2)
            static_cast<void>(QXTextTools::changeToUnderlineInRange(whole(), storage, view, error));
    }

    static void replace(qint64 mode, const QString& plain, const QString& typographic, qv::TextStorage& storage, QVTextViewInterface* view, qv::Error* error)
    {
        if (mode == 0)
            return;
        const qv::Range whole { 0, storage.length() };
        // Only 1 or 2 gets this far, so the second branch means mode 2, with the search text and
        // the replacement exchanged.
        static_cast<void>(mode == 1 ? QXTextTools::replaceOccurrencesOfString(plain, typographic, whole, storage, view, error)
                                    : QXTextTools::replaceOccurrencesOfString(typographic, plain, whole, storage, view, error));
    }

    QVActionOptionsView m_options;
};

QV_ACTION_MODULE(ChangeTypography)
