#pragma once

// Typing any Latin-1 character with QTest, which names keys from ASCII only: the key a keyboard sends for
// a character ("ï" is Qt::Key_Idiaeresis, named by its capital) with the character as its text.

#include <QChar>
#include <QString>
#include <QTest>

namespace qvtest {

inline Qt::Key keyOfCharacter(QChar c)
{
    return c.unicode() < 0x80 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key(c.toUpper().unicode());
}

// Each character as a key press and release sent to `target` (a widget or a window).
template<typename Target>
void typeCharacters(Target* target, const QString& characters)
{
    for (QChar c : characters)
        QTest::sendKeyEvent(QTest::Click, target, keyOfCharacter(c), QString(c), Qt::NoModifier);
}

} // namespace qvtest
