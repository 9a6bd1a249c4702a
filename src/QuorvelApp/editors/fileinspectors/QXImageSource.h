#pragma once

// What the image inspector reads of an image file: its properties as a dictionary in the image world's
// usual names ("PixelWidth", "DPIHeight", "ColorModel", and the groups "{TIFF}", "{Exif}", "{GPS}" and,
// for text chunks, "{PNG}" and the like), the uniform type identifier of its format and the file's size.
// The names shown for the keys and types come from one table (`localizedPropertyName`).
//
// The file is read as a bounded regular file (never a pipe or device). The camera data of JPEG and TIFF
// files is read from its TIFF directories with every offset and count checked against the bytes there:
// a damaged directory ends that group with what was read before it. Text values are cut at 4096
// characters (with an ellipsis).

#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

struct QXImageSource {
    qv::ValueDictionary properties;
    QString typeIdentifier;
    std::optional<qint64> fileSize;

    // The file's source, or nothing when it is no image the program reads.
    static std::optional<QXImageSource> sourceWithURL(const QUrl& url);
    // The same from the file's bytes.
    static std::optional<QXImageSource> sourceWithData(const QByteArray& data);

    // The groups a TIFF structure holds ("{TIFF}", "{Exif}", "{GPS}") and the orientation, from the
    // bytes that start with the byte-order mark ("II" or "MM").
    static qv::ValueDictionary propertiesOfTIFFData(const QByteArray& tiff);

    // The display name of a property key or type identifier; the key itself when the table has none.
    static QString localizedPropertyName(const QString& key);
};
