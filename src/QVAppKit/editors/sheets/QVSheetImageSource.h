#pragma once

// Where a sheet's image wells read the pictures they show: the project's own image items. A well reads a
// picture only through it, so a value naming some other file of the computer shows and exports nothing
// of that file. The project implements it (its images); a sheet without one shows only default pictures.

#include "platform/foundation/Error.h"

#include <QByteArray>

class RDFResource;

class QVSheetImageSource {
public:
    virtual ~QVSheetImageSource() = default;
    // The bytes of the image item's file, or why they cannot be read (the file lies outside the project,
    // is too large, or is no regular file).
    virtual qv::Result<QByteArray> contentsOfImage(const RDFResource& item) const = 0;
};
