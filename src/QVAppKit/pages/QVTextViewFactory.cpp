#include "QVAppKit/pages/QVTextViewFactory.h"

#include "platform/ui/textview/TextView.h"

qv::TextView* QVMakeTextView(qv::TextContainer& container, QWidget* parent) { return new qv::TextView(container, parent); }
