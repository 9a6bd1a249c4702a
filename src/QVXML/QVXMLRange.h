#pragma once

// A live range between two boundary points of one document, in the manner of the DOM Level 2 Range:
// comparison of points, selection of nodes, deletion (collapsing or merging the two sides afterwards),
// insertion at the start, splitting the tree at a collapsed range and text extraction. A boundary point is
// a container and an offset: in character data the number of UTF-16 units before the point, elsewhere the
// number of children before it.
//
// A range keeps itself current by listening, in the capture phase, to its document's node-inserted,
// node-removed and character-data events. Every failure is a programming error
// (NSInternalInconsistencyException).

#include "QVXML/QVXMLEvent.h"

#include "platform/foundation/Object.h"

class QVXMLDocument;
class QVXMLNode;

class QVXMLRange : public qv::Object, public QVXMLEventListener {
public:
    // A range without boundaries that listens once they are set.
    QVXMLRange();
    ~QVXMLRange() override;
    QString className() const override { return QStringLiteral("QVXMLRange"); }

    static qv::Ref<QVXMLRange> range() { return qv::make<QVXMLRange>(); }
    static qv::Ref<QVXMLRange> rangeWithStartContainer(QVXMLNode& start, quint64 startOffset, QVXMLNode& end, quint64 endOffset);
    // A collapsed range at the point.
    static qv::Ref<QVXMLRange> rangeWithContainer(QVXMLNode& container, quint64 offset);
    // The range that selects the node in its parent; none without a parent.
    static qv::RefPtr<QVXMLRange> rangeWithNode(QVXMLNode& node);

    QVXMLNode* startContainer() const { return m_startContainer.get(); }
    quint64 startOffset() const { return m_startOffset; }
    QVXMLNode* endContainer() const { return m_endContainer.get(); }
    quint64 endOffset() const { return m_endOffset; }
    bool isDetached() const { return m_detached; }
    void setIsDetached(bool detached) { m_detached = detached; }
    bool shouldMergeAfterDelete() const { return m_shouldMergeAfterDelete; }
    void setShouldMergeAfterDelete(bool merge) { m_shouldMergeAfterDelete = merge; }
    bool shouldAddListeners() const { return m_shouldAddListeners; }
    void setShouldAddListeners(bool add) { m_shouldAddListeners = add; }
    bool isListening() const { return m_isListening; }

    bool collapsed() const;
    qv::RefPtr<QVXMLNode> commonAncestorContainer() const;

    void setStart(QVXMLNode* container, quint64 offset);
    void setEnd(QVXMLNode* container, quint64 offset);
    void setStartBefore(QVXMLNode& node);
    void setStartAfter(QVXMLNode& node);
    void setEndBefore(QVXMLNode& node);
    void setEndAfter(QVXMLNode& node);
    void collapseToStart();
    void collapseToEnd();
    void selectNode(QVXMLNode& node);
    void selectNodeContents(QVXMLNode& node);

    bool isEqualToRange(const QVXMLRange& other) const;
    enum How { StartToStart = 0,
        StartToEnd = 1,
        EndToEnd = 2,
        EndToStart = 3 };
    // A point of this range against a point of `other`: -1, 0 or 1.
    int compareToRange(const QVXMLRange& other, int how) const;
    static int compareContainer(QVXMLNode* a, quint64 offsetA, QVXMLNode* b, quint64 offsetB);
    // Touching ranges do not intersect; `intersection`, when given, gets the overlap.
    bool intersectsRange(const QVXMLRange& other, QVXMLRange* intersection = nullptr) const;
    bool selectsNode(QVXMLNode& node, bool* isPartialSelection = nullptr) const;

    void deleteContents();
    void removeSelectedComponentsOfNode(QVXMLNode& node);
    void collapseAfterDelete();
    void mergeAfterDelete();
    void insertNode(QVXMLNode& node);
    void insertString(const QString& string);
    void splitBelowNode(QVXMLNode& node);

    qv::Ref<QVXMLRange> copyRange() const;
    void appendContentFromNode(QVXMLNode& node, QString& into) const;
    QString toString() const;
    QString description() const override;

    void handleEvent(QVXMLEvent& event) override;
    void addListeners();
    void removeListeners();
    static quint64 lengthOfContainer(const QVXMLNode& node);

private:
    // The first child of `node` at or after the range's start, as deletion and text extraction walk them.
    qv::RefPtr<QVXMLNode> firstCandidateChild(QVXMLNode& node, bool strict) const;
    void adjustForInsertion(QVXMLNode& child, QVXMLNode& parent, bool start);
    void adjustForRemoval(QVXMLNode& child, QVXMLNode& parent, bool start);

    qv::RefPtr<QVXMLNode> m_startContainer;
    quint64 m_startOffset { 0 };
    qv::RefPtr<QVXMLNode> m_endContainer;
    quint64 m_endOffset { 0 };
    int m_lastEventID { 0 };
    QVXMLNode* m_lastEventTarget { nullptr };
    quint64 m_lastEventStartClip { 0 };
    quint64 m_lastEventEndClip { 0 };
    bool m_detached { false };
    bool m_isListening { false };
    bool m_shouldMergeAfterDelete { false };
    bool m_shouldAddListeners { true };
    qv::WeakPtr<QVXMLDocument> m_listeningDocument;
};
