#pragma once

// What a layout manager tells its delegate while it lays text out. Unowned by the layout manager.

namespace qv {

class LayoutManager;
class TextContainer;

class LayoutManagerDelegate {
public:
    virtual ~LayoutManagerDelegate() = default;

    // Layout has filled `container` (the next line did not fit) or the text ended in it (`atEnd`); a null
    // container means text is left and no container remains. Called once each time a container is
    // completed: a container laid out again (its geometry changed, an edit reached it) is reported again.
    // The delegate may add, insert or remove containers and change their geometry from here; layout then
    // goes on from the first line that is no longer valid.
    virtual void layoutManagerDidCompleteLayoutForTextContainer(LayoutManager& layoutManager, TextContainer* container, bool atEnd) { }
};

} // namespace qv
