#include "QVCSS/Shared.h"

#include <QtGlobal>

namespace CSS {

SharedObject::~SharedObject()
{
    // A destructor may not throw: a reference still held elsewhere is a programming error that stops the
    // program. An object ends with its count at 0 (released) or 1 (never shared: a local or a member).
    if (m_refCount > 1)
        qFatal("CSS object destroyed while %d references to it were held", int(m_refCount));
}

} // namespace CSS
