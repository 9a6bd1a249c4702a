#pragma once

// Colours in the RDF model. The model library sits below the text layer and cannot know its colour
// objects, so this library installs the coder that turns them into the stored form of RDFColorString
// ("calibratedRGB 1 0.5 0 1") and back. Loading the library installs it, so every process that has
// styles also reads and writes coloured labels.
//
// RGB colours keep their space and components exactly, so a colour read back equals the one written.
// The system text colour is stored as "system 0 0 0 1" and reads back as that colour. A catalog colour
// has no stored form of its own: it is stored as the sRGB colour it stands for.

#include "platform/foundation/Object.h"

#include <QString>

#include <optional>

namespace QVRDFColorCoding {

// The stored form of a colour; nothing for an object that is not a colour.
std::optional<QString> encode(const qv::Object& object);
// The colour of a stored form; null for text that is not one.
qv::RefPtr<qv::Object> decode(const QString& text);
// Hands the two functions above to the model library (done once when the library loads).
void install();

} // namespace QVRDFColorCoding
