#pragma once

// Reading RTF text in tests: the storage, the document attributes and the error of one read.

#include "QVWP/converters/rtf/QVRTFImport.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/storage/TextTestSupport.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>

struct RTFRead {
    qv::RefPtr<QVStyledTextStorage> storage;
    qv::ValueDictionary attributes;
    qv::Error error;

    QString text() const { return storage ? storage->string() : QString(); }
    bool ok() const { return storage != nullptr; }
};

inline RTFRead readRTF(const QByteArray& data)
{
    RTFRead read;
    read.storage = RTFAdditions::initWithQVRTF(data, &read.attributes, &read.error);
    return read;
}
