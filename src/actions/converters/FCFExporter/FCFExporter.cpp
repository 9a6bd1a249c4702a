#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Styled text to Final Draft FCF files. FCF has no room for document attributes, so the writer is given
// none, whatever the text carries.
class FCFExporter final : public QVConverterExportAction {
public:
    explicit FCFExporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QStringLiteral("com.finaldraft.fcf"), false, false) { }
    QString className() const override { return QStringLiteral("FCFExporter"); }

protected:
    qv::ValueDictionary exportedAttributes(const qv::ValueDictionary&) const override { return {}; }
};

QV_ACTION_MODULE(FCFExporter)
