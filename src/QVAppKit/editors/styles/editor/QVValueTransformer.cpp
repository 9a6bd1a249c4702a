/*
 * Keeps one process-wide table of shared transformers by name, filled through the setter and read
 * by the lookup.
 */
#include "QVAppKit/editors/styles/editor/QVValueTransformer.h"

#include <QHash>

namespace {

QHash<QString, std::shared_ptr<QVValueTransformer>>& registeredTransformers()
{
    static QHash<QString, std::shared_ptr<QVValueTransformer>> transformers;
    return transformers;
}

} // namespace

void QVValueTransformer::setValueTransformer(std::shared_ptr<QVValueTransformer> transformer, const QString& name)
{
    if (transformer)
        registeredTransformers().insert(name, std::move(transformer));
    else
        registeredTransformers().remove(name);
}

QVValueTransformer* QVValueTransformer::valueTransformerForName(const QString& name)
{
    // The table stays an owner: the pointer is good until the entry is replaced or removed.
    return registeredTransformers().value(name).get();
}
