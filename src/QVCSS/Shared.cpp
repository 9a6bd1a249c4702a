#include "QVCSS/Shared.h"

#include <QtGlobal>

namespace CSS {

SharedObject::~SharedObject()
{
    // A destructor may not throw: a live reference here is a programming error that stops the program.
    if (m_refCount != 0)
        qFatal("refCount == 0");
}

} // namespace CSS
