// Reading a model from RDF/XML and writing it back.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItemDepth.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"
#include "QVRDF/RDFXMLParser.h"
#include "QVRDF/RDFXMLSerializer.h"

#include "platform/foundation/RegularFile.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Entries noted under small integer keys, visited key by key.
struct KeyedEntry {
    qint32 key;
    qint32 value;
};

// Calls `visit(key, values, count)` for each key that has entries, its values in the order noted.
template<typename Visit>
void forEachKey(const std::vector<KeyedEntry>& entries, size_t keyCount, Visit visit)
{
    std::vector<qint32> starts(keyCount + 1, 0);
    for (const auto& entry : entries)
        ++starts[size_t(entry.key) + 1];
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<qint32> values(entries.size());
    std::vector<qint32> next(starts.begin(), starts.end() - 1);
    for (const auto& entry : entries)
        values[size_t(next[size_t(entry.key)]++)] = entry.value;
    for (size_t key = 0; key < keyCount; ++key) {
        if (starts[key] < starts[key + 1])
            visit(key, values.data() + starts[key], starts[key + 1] - starts[key]);
    }
}

} // namespace

// Fills a new model from a read document without telling anyone: nobody observes a model being read. The
// model's indexes (predicate, type, backlinks) are built in bulk: each statement notes what it adds to
// them by number, and each index entry is then filled once at its final size.
class RDFModelLoader {
public:
    explicit RDFModelLoader(RDFModel& model)
        : m_model(model) { }

    void load(const RDFParsedGraph& graph)
    {
        // One object per node, of the kind its first type asks for, registered in the order the nodes
        // first appear.
        std::vector<RDFResource*> resources;
        resources.reserve(graph.nodes.size());
        m_model.m_resources.reserve(m_model.m_resources.size() + qsizetype(graph.nodes.size()));
        for (const auto& node : graph.nodes)
            resources.push_back(&resource(node.value, node.type >= 0 ? graph.nodes[size_t(node.type)].value : QString()));

        // Room for each resource's properties and items, made once.
        std::vector<qint32> valueCounts(graph.nodes.size()), itemCounts(graph.nodes.size());
        for (const auto& statement : graph.statements) {
            const bool membership = !statement.hasLiteralObject() && graph.predicates[size_t(statement.predicate)].membershipPosition;
            ++(membership ? itemCounts : valueCounts)[size_t(statement.subject)];
        }
        for (size_t i = 0; i < resources.size(); ++i) {
            resources[i]->m_properties.reserve(valueCounts[i]);
            resources[i]->m_items.reserve(itemCounts[i]);
        }

        std::vector<bool> typePredicates;
        for (const auto& predicate : graph.predicates)
            typePredicates.push_back(predicate.uri == RDFTypeProperty);
        std::vector<KeyedEntry> subjectsByPredicate, referrersByObject, resourcesByType;
        subjectsByPredicate.reserve(graph.statements.size());
        referrersByObject.reserve(graph.statements.size());

        std::vector<Membership> memberships;
        for (const auto& statement : graph.statements) {
            RDFResource& subject = *resources[size_t(statement.subject)];
            const auto& predicate = graph.predicates[size_t(statement.predicate)];
            if (statement.hasLiteralObject()) {
                const auto& literal = graph.literals[size_t(statement.literal())];
                subject.ensureProperty(predicate.uri).values.append(m_model.createLiteral(literal.value, literal.language, literal.datatype));
                subjectsByPredicate.push_back({ statement.predicate, statement.subject });
            } else if (predicate.membershipPosition) {
                memberships.push_back({ statement.subject, predicate.membershipPosition, statement.object });
            } else {
                subject.ensureProperty(predicate.uri).values.append(*resources[size_t(statement.object)]);
                subjectsByPredicate.push_back({ statement.predicate, statement.subject });
                referrersByObject.push_back({ statement.object, statement.subject });
                if (typePredicates[size_t(statement.predicate)])
                    resourcesByType.push_back({ statement.object, statement.subject });
            }
        }
        // Items in the order of their positions; a position given twice keeps the document's order.
        std::stable_sort(memberships.begin(), memberships.end(), [](const Membership& a, const Membership& b) {
            return a.container != b.container ? a.container < b.container : a.position < b.position;
        });
        const std::vector<bool> closing = cycleClosings(memberships, graph.nodes.size(), m_deepestNesting);
        for (size_t i = 0; i < memberships.size(); ++i) {
            const Membership& membership = memberships[i];
            RDFResource& container = *resources[size_t(membership.container)];
            RDFResource& item = *resources[size_t(membership.item)];
            if (closing[i]) {
                qWarning().noquote() << QStringLiteral("WARNING: %1 held %2, which is or holds it: that place was left out.")
                                            .arg(container.stringValue(), item.stringValue());
                m_model.m_membershipsLeftOut.append(RDFStatement { container, QVRDF::membershipProperty(membership.position), item });
                continue;
            }
            container.m_items.append(item);
            referrersByObject.push_back({ membership.item, membership.container });
        }
        m_model.m_statementCount += qint64(graph.statements.size()) - m_model.m_membershipsLeftOut.size();

        forEachKey(subjectsByPredicate, graph.predicates.size(), [&](size_t predicate, const qint32* subjects, qint32 count) {
            auto& counts = m_model.m_subjectsByPredicate[graph.predicates[predicate].uri];
            counts.reserve(counts.size() + count);
            for (qint32 i = 0; i < count; ++i)
                ++counts[resources[size_t(subjects[i])]];
        });
        m_model.m_referrers.reserve(m_model.m_referrers.size() + qsizetype(graph.nodes.size()));
        forEachKey(referrersByObject, graph.nodes.size(), [&](size_t object, const qint32* referrers, qint32 count) {
            auto& counts = m_model.m_referrers[resources[object]];
            counts.reserve(count);
            for (qint32 i = 0; i < count; ++i)
                counts.add(resources[size_t(referrers[i])], 1);
        });
        forEachKey(resourcesByType, graph.nodes.size(), [&](size_t type, const qint32* subjects, qint32 count) {
            auto& typed = m_model.m_resourcesByType[resources[type]->m_uri];
            typed.reserve(typed.size() + count);
            for (qint32 i = 0; i < count; ++i)
                typed.insert(resources[size_t(subjects[i])]);
        });
    }

    // The most levels of items below one another once the cycles are broken (0 without memberships).
    qint64 deepestNesting() const { return m_deepestNesting; }

private:
    struct Membership {
        qint32 container;
        qint64 position;
        qint32 item;
    };

    // Which memberships (sorted by container) close a cycle. A walk goes down from the containers that no
    // one holds, in the order they appear, then from the rest; a membership leading back to a container on
    // the walk's current path closes a cycle, so each item keeps the place the walk met first. The walk
    // keeps its own stack: a chain of folders in a file may be as deep as the file is long. On the way it
    // measures each container's height (the longest chain of memberships below it, cycles left out) and
    // sets `deepest` to the greatest.
    static std::vector<bool> cycleClosings(const std::vector<Membership>& memberships, size_t nodeCount, qint64& deepest)
    {
        deepest = 0;
        std::vector<bool> closing(memberships.size(), false);
        if (memberships.empty())
            return closing;
        std::vector<size_t> firstOf(nodeCount + 1, 0);
        std::vector<bool> held(nodeCount, false);
        for (const auto& membership : memberships) {
            ++firstOf[size_t(membership.container) + 1];
            held[size_t(membership.item)] = true;
        }
        std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());

        enum class Mark : quint8 { Unvisited,
            OnPath,
            Done };
        std::vector<Mark> marks(nodeCount, Mark::Unvisited);
        std::vector<qint64> heights(nodeCount, 0);
        struct Frame {
            size_t node;
            size_t next; // the next membership of the node to follow
        };
        std::vector<Frame> path;
        const auto walkFrom = [&](size_t start) {
            marks[start] = Mark::OnPath;
            path.push_back({ start, firstOf[start] });
            while (!path.empty()) {
                Frame& frame = path.back();
                if (frame.next == firstOf[frame.node + 1]) {
                    const size_t done = frame.node;
                    marks[done] = Mark::Done;
                    deepest = std::max(deepest, heights[done]);
                    path.pop_back();
                    if (!path.empty())
                        heights[path.back().node] = std::max(heights[path.back().node], heights[done] + 1);
                    continue;
                }
                const size_t index = frame.next++;
                const auto item = size_t(memberships[index].item);
                if (marks[item] == Mark::OnPath) {
                    closing[index] = true;
                } else if (marks[item] == Mark::Done) {
                    heights[frame.node] = std::max(heights[frame.node], heights[item] + 1);
                } else {
                    marks[item] = Mark::OnPath;
                    path.push_back({ item, firstOf[item] });
                }
            }
        };
        for (size_t node = 0; node < nodeCount; ++node) {
            if (!held[node] && marks[node] == Mark::Unvisited)
                walkFrom(node);
        }
        for (size_t node = 0; node < nodeCount; ++node) {
            if (marks[node] == Mark::Unvisited)
                walkFrom(node);
        }
        return closing;
    }

    RDFResource& resource(const QString& uri, const QString& type)
    {
        auto it = m_model.m_resources.constFind(uri);
        if (it != m_model.m_resources.cend())
            return *it.value();
        auto made = m_model.makeResource(uri, type);
        m_model.registerResource(*made);
        return *made;
    }

    RDFModel& m_model;
    qint64 m_deepestNesting { 0 };
};

static qv::Error readError(const QUrl& url, const QString& reason)
{
    return qv::Error(RDFErrorDomain, RDFErrorCode::ReadFailed,
        QStringLiteral("The file \u201c%1\u201d could not be read.").arg(url.fileName()), reason);
}

qv::Result<qv::Ref<RDFModel>> RDFModel::modelWithData(const QByteArray& data, const QUrl& baseURL, qv::RefPtr<RDFVocabulary> vocabulary)
{
    auto graph = RDFXMLParser::parse(data, baseURL.toString(QUrl::FullyEncoded));
    if (!graph)
        return qv::failure(graph.error());
    auto model = qv::make<RDFModel>(baseURL, vocabulary);
    RDFModelLoader loader(*model);
    loader.load(*graph);
    if (loader.deepestNesting() > QVRDF::MaximumItemDepth)
        return qv::failure(qv::Error(RDFErrorDomain, RDFErrorCode::UnsafeDocument, QStringLiteral("The document was refused."),
            QStringLiteral("The document's items are nested more than %1 levels deep.").arg(QVRDF::MaximumItemDepth)));
    return model;
}

qv::Result<qv::Ref<RDFModel>> RDFModel::modelWithContentsOfURL(const QUrl& url)
{
    return create(url, {});
}

qv::Result<qv::Ref<RDFModel>> RDFModel::create(const QUrl& url, const qv::ValueDictionary& arguments)
{
    // Only local files: a model never reaches out to the network.
    if (!url.isLocalFile())
        return qv::failure(readError(url, QStringLiteral("Only local files can be read.")));
    // Opened without blocking: a FIFO or device in the model's place is refused, not waited on.
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile());
    if (!data)
        return qv::failure(readError(url, data.error().localizedFailureReason()));
    qv::RefPtr<RDFVocabulary> vocabulary(arguments.value(RDFModelVocabularyKey).object<RDFVocabulary>());
    auto model = modelWithData(*data, url, vocabulary);
    if (!model) {
        qv::Error error = readError(url, model.error().localizedFailureReason());
        error.setUnderlyingError(model.error());
        return qv::failure(error);
    }
    return model;
}

static RDFParsedTerm termFor(const RDFItem& item)
{
    RDFParsedTerm term;
    term.value = item.stringValue();
    if (item.isResource()) {
        term.kind = static_cast<const RDFResource&>(item).isBlank() ? RDFParsedTerm::Kind::Blank : RDFParsedTerm::Kind::URI;
    } else {
        const auto& literal = static_cast<const RDFLiteral&>(item);
        term.kind = RDFParsedTerm::Kind::Literal;
        term.language = literal.language();
        term.datatype = literal.datatype();
    }
    return term;
}

qv::Result<QByteArray> RDFModel::dataRepresentation(const QUrl& baseURL) const
{
    const QUrl base = baseURL.isValid() && !baseURL.isEmpty() ? baseURL : m_baseURL;
    RDFXMLSerializer serializer(base.toString(QUrl::FullyEncoded));
    for (const auto& subject : subjects()) {
        if (subject->isTransient())
            continue;
        const RDFParsedTerm subjectTerm = termFor(*subject);
        for (const auto& property : subject->m_properties) {
            for (const auto& value : property.values) {
                if (value->isResource() && static_cast<const RDFResource&>(*value).isTransient())
                    continue;
                serializer.add(subjectTerm, property.predicate, termFor(*value));
            }
        }
        qint64 position = 0;
        for (const auto& item : subject->m_items) {
            if (!item->isTransient())
                serializer.add(subjectTerm, QVRDF::membershipProperty(++position), termFor(*item));
        }
    }
    return serializer.finish();
}

qv::Result<void> RDFModel::writeToURL(const QUrl& url, int options) const
{
    if (!url.isLocalFile())
        return qv::failure(qv::Error(RDFErrorDomain, RDFErrorCode::WriteFailed, QStringLiteral("The model could not be saved."),
            QStringLiteral("Only local files can be written.")));
    auto data = dataRepresentation(m_baseURL.isValid() && !m_baseURL.isEmpty() ? m_baseURL : url);
    if (!data)
        return qv::failure(data.error());
    QSaveFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(*data) != data->size() || !file.commit())
        return qv::failure(qv::Error(RDFErrorDomain, RDFErrorCode::WriteFailed,
            QStringLiteral("The file \u201c%1\u201d could not be saved.").arg(url.fileName()), file.errorString()));
    return {};
}
