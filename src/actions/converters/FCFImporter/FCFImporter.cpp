#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

#include "platform/text/TextStorage.h"

// Final Draft FCF files to text; a file that cannot be read is skipped and reported. The text comes as a
// plain text storage: FCF carries element types and text, which the paragraph attributes keep.
class FCFImporter final : public QVConverterImportAction {
public:
    explicit FCFImporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterImportAction(std::move(bundle), QStringLiteral("com.finaldraft.fcf"), false) { }
    QString className() const override { return QStringLiteral("FCFImporter"); }

protected:
    std::optional<QVImportedText> importFile(const QString& path, qv::Error* error) override
    {
        std::optional<QVImportedText> read = QVConverterImportAction::importFile(path, error);
        if (!read)
            return std::nullopt;
        return QVImportedText { qv::make<qv::TextStorage>(static_cast<const qv::AttributedString&>(*read->text)), read->documentAttributes };
    }
};

QV_ACTION_MODULE(FCFImporter)
