#pragma once

// A destination of the RTF reader: the object that receives the properties and the text of one group
// (the body, a field, a header, a picture, a list table ...). The parser keeps a stack of them; the group
// that opens a destination ends it, and its parent then takes what it collected.
//
// The base destination collects text with attributes made from its automatic style (the current
// character and paragraph formatting) and from the properties it records ("s", "ls", "ilvl", "uc",
// "f", "intbl" ...). What a group changes is undone at its closing brace: every group saves a copy of the
// properties and of the automatic style. Lengths arrive in twips (1/20 point), font sizes in half-points.
//
// Tables are read as text: the cells of a row are separated by tabs and the row is one paragraph (the
// paragraphs inside a cell are joined by line separators). A picture ("pict") that ends inside a
// destination that keeps text becomes an image attachment there (see QVRTFPictureDestinations.h).
//
// `QVRTFField` reads a field group: a HYPERLINK instruction makes its result a link (the URL is kept as
// data, never opened), a PAGE instruction makes it a page-number field.

#include "QVWP/converters/rtf/QVRTFControlTable.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"

#include <QString>

#include <utility>
#include <vector>

class QVRTFDocument;
class QVStyle;

class QVRTFDestination : public qv::Object {
public:
    // A destination of `type` reading for `document`. With `sharedStyle` the destination works on that
    // style object (the parent's) until its first nested group ends; otherwise it makes its own default
    // style with the document's page layout.
    QVRTFDestination(qint64 type, QVRTFDocument* document, qv::RefPtr<QVStyle> sharedStyle = nullptr);
    ~QVRTFDestination() override;

    qint64 type() const { return m_type; }
    QVRTFDocument* document() const { return m_document; }

    virtual void startDestination(QVRTFDestination& child) { }
    // The base appends the text of an ended field.
    virtual void endDestination(QVRTFDestination& child);
    virtual void startGroup();
    virtual void endGroup();
    virtual void setProperty(const QVRTFControlWord& word, qint64 value);
    virtual void setText(const QString& text);
    // "par": a line feed; inside a table cell a line separator, so that a row stays one paragraph.
    void paragraphBreak();
    // "cell" and "nestcell": a tab after the cell's text (in place of the cell's last paragraph break).
    void endTableCell();
    // "row": the row's paragraph ends (in place of its last cell's tab).
    void endTableRow();
    // The attributes of text appended now.
    virtual qv::ValueDictionary attributes();
    // The Unicode fallback count ("uc", 1 when not recorded).
    virtual qint64 uc() const;
    // Whether the destination records properties at all (the font and style tables do not).
    virtual bool keepsProperties() const { return true; }

    // The recorded value of a word (by its token), or `fallback`.
    qint64 recordedProperty(int32_t token, qint64 fallback) const;
    bool hasRecordedProperty(int32_t token) const;
    void recordProperty(int32_t token, qint64 value);
    void forgetProperty(int32_t token);

    // The text collected (null for destinations that keep none).
    virtual qv::MutableAttributedString* textStorage() { return m_textStorage.get(); }
    QVStyle& automaticStyle() { return *m_automaticStyle; }
    const qv::Ref<QVStyle>& automaticStyleRef() const { return m_automaticStyle; }
    qint64 currentGroup() const { return m_currentGroup; }

    QString className() const override { return QStringLiteral("QVRTFDestination"); }

protected:
    // Group bookkeeping without saving state, for destinations that only count their groups; asserts
    // "start/end mismatch" below zero.
    void countGroupStart() { ++m_currentGroup; }
    void countGroupEnd();
    // The document reads itself: it is attached once its master page exists.
    void attachDocument(QVRTFDocument* document) { m_document = document; }
    // Forgets the cached run attributes (the formatting changed).
    void formattingChanged() { m_attributesValid = false; }

    qint64 m_currentGroup { 0 };

private:
    using Properties = std::vector<std::pair<int32_t, qint64>>;

    qint64 m_type;
    QVRTFDocument* m_document; // not owned: the document outlives its destinations
    qv::RefPtr<qv::MutableAttributedString> m_textStorage;
    Properties m_properties;
    qv::Ref<QVStyle> m_automaticStyle;
    std::vector<Properties> m_propertyStack;
    std::vector<qv::Ref<QVStyle>> m_styleStack;
    qv::ValueDictionary m_cachedAttributes;
    quint64 m_cachedGeneration { 0 };
    bool m_attributesValid { false };
    // Text lengths right after the last paragraph break inside a table and after the last cell's tab:
    // what a cell or row end replaces, only while nothing has been appended since.
    qint64 m_tableParagraphEnd { -1 };
    qint64 m_cellEnd { -1 };
};

class QVRTFField : public QVRTFDestination {
public:
    enum FieldType : int32_t { NoField = 0,
        HyperlinkField = 1,
        PageNumberField = 2 };

    QVRTFField(QVRTFDocument* document, qv::RefPtr<QVStyle> sharedStyle);

    void endDestination(QVRTFDestination& child) override;

    FieldType fieldType() const { return m_fieldType; }
    const QUrl& fieldValue() const { return m_fieldValue; }

    // The link target of a field instruction ("HYPERLINK \"url\""), invalid when it is none.
    static QUrl hyperlinkForInstruction(const QString& instruction);

    QString className() const override { return QStringLiteral("QVRTFField"); }

private:
    FieldType m_fieldType { NoField };
    QUrl m_fieldValue;
};
