#pragma once

// What draws a kind's stack pictures straight, without a copy of its item view: made from the
// prototype's fonts, colours and switches once, then asked for picture after picture (all the stacks one
// paint of a board brings into view).

#include <QImage>
#include <QSize>

namespace qv {
class Object;
}

class QVStackPicturer {
public:
    virtual ~QVStackPicturer() = default;
    virtual QImage picture(qv::Object& item, const QSize& size) const = 0;
};
