#pragma once

// Qt finds the faces it draws by family and style name. A face named by its file (FontFace::namedByFile)
// shares those names with its siblings inside the installed file, so Qt could draw any of them; it is
// given instead a copy of the file carrying the face's own names (SfntFaceNames), once, and then finds it
// as it finds any face.

#include "platform/text/FontFace.h"

namespace qv::FontFileRegistration {

// Registers with Qt the copies of every face of the system catalog named by its file, and of `face`
// itself, each file once. Answers whether Qt now draws `face` from its own file under the face's family
// and style names: false for faces that need no copy, without a QGuiApplication, or when the file
// cannot be read or renamed (Qt then draws whatever it finds by the names).
bool ensureRegistered(const FontFace& face);

} // namespace qv::FontFileRegistration
