#pragma once

// The floor the converter benches set their readers beside: our own flat ODF reader reading the same text.

#include "QVAppKit/model/nativeformat/ODFDocumentAttributes.h"
#include "QVAppKit/model/nativeformat/QVTextStorageODFAdditions.h"
#include "platform/text/TextStorage.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace qvbench {

// Reads `odf` into a plain text storage once per iteration, as if from `fileName` in the bench folder.
inline void readFlatODF(benchmark::State& state, const QByteArray& odf, const QString& fileName)
{
    const qv::ValueDictionary options { { NSBaseURLDocumentOption, QUrl::fromLocalFile(QStringLiteral("/tmp/quorvel-bench/") + fileName) } };
    qint64 characters = 0;
    for (auto _ : state) {
        auto storage = qv::TextStorage::create();
        qv::ValueDictionary documentAttributes;
        qv::Error error;
        if (!OpenDocAdditions::initWithODF(*storage, odf, options, &documentAttributes, &error)) {
            state.SkipWithError("the flat ODF reader failed");
            return;
        }
        characters = storage->length();
    }
    state.counters["characters"] = double(characters);
    state.counters["bytes"] = double(odf.size());
}

} // namespace qvbench
