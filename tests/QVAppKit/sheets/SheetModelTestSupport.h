#pragma once

// A project model for sheets whose fields edit it: a character "urn:mara" with a plain "name" property
// and a rich (XML literal) "notes" property, a page standing in for the sheet controller that hands the
// model to the fields, and a small XML literal coder (markup "<p>text</p>", plain text) while a test runs.

#include "SheetTestSupport.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFPropertyDescription.h"
#include "QVRDF/RDFValueCoding.h"

#include "platform/text/MutableAttributedString.h"

namespace sheettest {

inline const QString NameProperty = QStringLiteral("urn:test#name");
inline const QString NotesProperty = QStringLiteral("urn:test#notes");
inline const QString Mara = QStringLiteral("urn:mara");

class SheetModel : public QVSheetModelSource {
public:
    SheetModel()
    {
        m_model->vocabulary().addProperty(*qv::make<RDFDatatypeProperty>(NameProperty, QStringLiteral("name"), QStringLiteral("Name"), QString()));
        m_model->vocabulary().addProperty(*qv::make<RDFDatatypeProperty>(NotesProperty, QStringLiteral("notes"), QStringLiteral("Notes"), RDFXMLLiteralType));
        mara = qv::RefPtr<RDFResource>(m_model->createResource(Mara).ptr());
        RDFValueCoding::setXMLLiteralCoder({
            [](const qv::Object& text) -> std::optional<QString> {
                const auto* string = dynamic_cast<const qv::AttributedString*>(&text);
                return string ? std::optional<QString>(QStringLiteral("<p>%1</p>").arg(string->string().toHtmlEscaped())) : std::nullopt;
            },
            [](const QString& markup) -> qv::RefPtr<qv::Object> {
                if (!markup.startsWith(QLatin1String("<p>")) || !markup.endsWith(QLatin1String("</p>")))
                    return nullptr;
                QString text = markup.mid(3, markup.size() - 7);
                text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&amp;"), QLatin1String("&"));
                return qv::RefPtr<qv::Object>(qv::MutableAttributedString::create(text).ptr());
            },
        });
    }
    ~SheetModel() override { RDFValueCoding::setXMLLiteralCoder({}); }
    RDFModel* model() const override { return m_model.ptr(); }

    // The values of a property of Mara, as strings.
    QStringList values(const QString& property) const
    {
        QStringList strings;
        for (const qv::Ref<RDFItem>& item : mara->valuesForProperty(property))
            strings.append(item->stringValue());
        return strings;
    }
    void setValue(const QString& property, const QString& value)
    {
        mara->replaceValue(mara->valueForProperty(property).get(), property, m_model->createLiteral(value).ptr());
    }

    qv::RefPtr<RDFResource> mara;

private:
    qv::Ref<RDFModel> m_model { qv::make<RDFModel>() };
};

} // namespace sheettest
