#include "QVWP/actions/QVActionModule.h"
#include "QVWP/actions/QVConverterActions.h"

// Styled text to ePub books (one book per text).
class EPubExporter final : public QVConverterExportAction {
public:
    explicit EPubExporter(qv::Ref<QVActionBundle> bundle)
        : QVConverterExportAction(std::move(bundle), QStringLiteral("org.idpf.epub-container"), false, false) { }
    QString className() const override { return QStringLiteral("EPubExporter"); }
};

QV_ACTION_MODULE(EPubExporter)
