#pragma once

// The four conversions of the style editor's controls, registered under the names its controls use.
//
// - TextAlignmentTransformer: the model's alignment codes (0 left, 1 right, 2 centre, 3 justified,
//   4 natural) to the alignment pop-up, whose order is Left, Center, Right, Justified.
// - TextTransformTransformer: the model's transforms (1 lower case, 2 upper case, 3 capitalize) to the
//   pop-up None, Upper Case, Lower Case, Capitalize; it is its own inverse.
// - UnderlineStyleTransformer: the underline integer to the pop-up None, Single, Double (9 is double;
//   single and thick both show Single).
// - QVMeasurementUnitsTransformer: a length in points to a string in the user's measurement units and
//   back ("2.540000 cm" <-> 72).

#include "QVAppKit/editors/styles/editor/QVValueTransformer.h"

inline const QString TextAlignmentTransformerName = QStringLiteral("TextAlignmentTransformer");
inline const QString UnderlineStyleTransformerName = QStringLiteral("UnderlineStyleTransformer");
inline const QString QVMeasurementUnitsTransformerName = QStringLiteral("QVMeasurementUnitsTransformer");
inline const QString TextTransformTransformerName = QStringLiteral("TextTransformTransformer");

class TextAlignmentTransformer : public QVValueTransformer {
public:
    qv::Value transformedValue(const qv::Value& value) const override;
    qv::Value reverseTransformedValue(const qv::Value& value) const override;
};

class TextTransformTransformer : public QVValueTransformer {
public:
    qv::Value transformedValue(const qv::Value& value) const override;
    qv::Value reverseTransformedValue(const qv::Value& value) const override;
};

class UnderlineStyleTransformer : public QVValueTransformer {
public:
    qv::Value transformedValue(const qv::Value& value) const override;
    qv::Value reverseTransformedValue(const qv::Value& value) const override;
};

// Units come from the user default "AppleMeasurementUnits" ("Millimetres", "Centimetres", "Inches");
// without one, from the desktop's measurement system (QXMeasurementUnits::currentSetting).
class QVMeasurementUnitsTransformer : public QVValueTransformer {
public:
    qv::Value transformedValue(const qv::Value& value) const override;
    qv::Value reverseTransformedValue(const qv::Value& value) const override;
};

// Registers the four under their names (once; later calls do nothing).
void registerStyleEditorTransformers();
