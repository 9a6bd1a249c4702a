// Reading a model from RDF/XML and writing it back.

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFVocabulary.h"
#include "QVRDF/RDFXMLParser.h"
#include "QVRDF/RDFXMLSerializer.h"

#include "platform/foundation/RegularFile.h"

#include <QFile>
#include <QSaveFile>

// Fills a new model from parsed triples without telling anyone: nobody observes a model being read.
class RDFModelLoader {
public:
    explicit RDFModelLoader(RDFModel& model)
        : m_model(model) { }

    void load(const QList<RDFParsedTriple>& triples)
    {
        // The kind of each object follows the subject's first type, so find the types first.
        for (const auto& triple : triples) {
            if (triple.predicate == RDFTypeProperty && triple.object.kind != RDFParsedTerm::Kind::Literal && !m_types.contains(triple.subject.value))
                m_types.insert(triple.subject.value, triple.object.value);
        }
        struct Membership {
            qint64 position;
            RDFResource* item;
        };
        QHash<RDFResource*, QList<Membership>> memberships;
        m_model.m_resources.reserve(m_types.size() + 16);
        // A subject's statements come one after another: the last subject is looked up once.
        const QString* lastURI = nullptr;
        RDFResource* lastSubject = nullptr;
        for (const auto& triple : triples) {
            if (!lastURI || triple.subject.value != *lastURI) {
                lastSubject = &resource(triple.subject.value);
                lastURI = &triple.subject.value;
            }
            RDFResource& subject = *lastSubject;
            if (triple.object.kind != RDFParsedTerm::Kind::Literal) {
                RDFResource& object = resource(triple.object.value);
                if (const qint64 position = QVRDF::membershipPosition(triple.predicate)) {
                    memberships[&subject].append(Membership { position, &object });
                    continue;
                }
                append(subject, triple.predicate, object);
            } else {
                append(subject, triple.predicate, *m_model.createLiteral(triple.object.value, triple.object.language, triple.object.datatype));
            }
        }
        for (auto it = memberships.begin(); it != memberships.end(); ++it) {
            std::stable_sort(it->begin(), it->end(), [](const auto& a, const auto& b) { return a.position < b.position; });
            for (const auto& membership : *it) {
                it.key()->m_items.append(*membership.item);
                m_model.indexItem(*it.key(), *membership.item, +1);
            }
        }
    }

private:
    RDFResource& resource(const QString& uri)
    {
        auto it = m_model.m_resources.constFind(uri);
        if (it != m_model.m_resources.cend())
            return *it.value();
        auto made = m_model.makeResource(uri, m_types.value(uri));
        m_model.registerResource(*made);
        return *made;
    }

    void append(RDFResource& subject, const QString& predicate, RDFItem& object)
    {
        subject.ensureProperty(predicate).values.append(object);
        m_model.indexValue(subject, predicate, object, +1);
    }

    RDFModel& m_model;
    QHash<QString, QString> m_types;
};

static qv::Error readError(const QUrl& url, const QString& reason)
{
    return qv::Error(RDFErrorDomain, RDFErrorCode::ReadFailed,
        QStringLiteral("The file \u201c%1\u201d could not be read.").arg(url.fileName()), reason);
}

qv::Result<qv::Ref<RDFModel>> RDFModel::modelWithData(const QByteArray& data, const QUrl& baseURL, qv::RefPtr<RDFVocabulary> vocabulary)
{
    auto triples = RDFXMLParser::parse(data, baseURL.toString(QUrl::FullyEncoded));
    if (!triples)
        return qv::failure(triples.error());
    auto model = qv::make<RDFModel>(baseURL, vocabulary);
    RDFModelLoader(*model).load(*triples);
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
