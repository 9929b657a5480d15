#pragma once

// The hostile values the screens' matrices put through every field, and the ways a value
// reaches a field: set by the program, pasted from the clipboard, typed key by key, or
// committed by an input method. Each way is the real one (QLineEdit::paste, key events,
// QInputMethodEvent), so a field's own filters and limits act as they do for the user. Also
// the check that a field's last free place never keeps half of a character.

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <ostream>
#include <vector>

namespace quelnor::test::hostil {

inline QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

struct Hostil {
    const char* nombre;
    QString texto;
};

inline std::vector<Hostil> Valores()
{
    return {
        {"apostrofo", s("O'Brien")},
        {"comillas", s("Dice \"hola\"")},
        {"inyeccion", s("'; DROP TABLE R2_Sujetos; --")},
        {"comodines", s("100% _x_ %%")},
        {"barras", s("C:\\dir\\x\\")},
        {"control", s("A\tB\x01"
                      "C\x1F"
                      "D\x7F")},
        {"nul", QString::fromUtf8("NUL\0MEDIO", 9)},
        {"kanji", s("漢字")},
        {"emoji", s("😀")},
        {"mil_letras", QString(1000, u'A')},
        {"mil_kanji", s("漢").repeated(1000)},
        {"emojis", s("😀").repeated(500)},
        {"emoji_partido", s("x") + s("😀").repeated(500)},  // the cut falls inside a pair
        {"mil_hostiles", s("'\"%_\\;").repeated(170)},
        // Numbers a digit field must not take for its own: other scripts' digits (which
        // QChar::isDigit accepts), a sign, an exponent, blanks.
        {"digitos_anchos", s("２０１３")},
        {"digitos_arabes", s("٢٠١٣")},
        {"signo", s("-12")},
        {"exponente", s("1e3")},
        {"blancos", s(" 12 ")},
    };
}

// How a value reaches the field.
enum class Via {
    Directa,    // setText, as the program sets it
    Pegada,     // the clipboard's text pasted (menu, Shift+Insert, middle button)
    Tecleada,   // one key event per character, the character as its text
    Compuesta,  // committed by an input method, which sends no key events
};

inline const char* Nombre(Via v)
{
    switch (v) {
    case Via::Directa:
        return "directa";
    case Via::Pegada:
        return "pegada";
    case Via::Tecleada:
        return "tecleada";
    case Via::Compuesta:
        return "compuesta";
    }
    return "?";
}

// The messages a user may be shown: never the database's own words.
using test::MensajeDelPrograma;

// Capitals where the files' code page has them; the other characters as they are. (Every
// letter of the values above with a capital is ASCII.)
inline QString Mayusculas(const QString& t)
{
    QString r = t;
    for (QChar& c : r)
        if (c.unicode() < 0x80)
            c = c.toUpper();
    return r;
}

// An amount field's text in the shape its key filter keeps (decimal comma): up to 13 integer
// digits, an optional comma and up to 2 decimals; nothing else.
inline bool EnFormaDeImporte(const QString& t)
{
    int enteros = 0, decimales = 0;
    bool coma = false;
    for (QChar c : t) {
        if (c == u',' && !coma)
            coma = true;
        else if (c >= u'0' && c <= u'9')
            ++(coma ? decimales : enteros);
        else
            return false;
    }
    return enteros <= 13 && decimales <= 2;
}

// The number such a text stands for (blank: 0).
inline double NumeroDeImporte(QString t)
{
    t.replace(u',', u'.');
    return t.isEmpty() || t == QStringLiteral(".") ? 0.0 : t.toDouble();
}

inline QString Hex(const QString& t)
{
    return QString::fromLatin1(t.toUtf8().toHex());
}

// Each character as one key press carrying it as its text (a pair outside the basic plane
// is one key); printable ASCII with its own key code, as a keyboard sends it.
inline void Tecleo(QWidget* w, const QString& texto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, texto.mid(i, 2), Qt::NoModifier);
            ++i;
        } else if (c.unicode() > 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(w, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// The value arrives as `via` says, over what the field holds (selected first, as a user
// replaces a field's text).
inline void Entrego(QLineEdit* campo, const QString& texto, Via via)
{
    switch (via) {
    case Via::Directa:
        campo->setText(texto);
        break;
    case Via::Pegada:
        QApplication::clipboard()->setText(texto);
        campo->selectAll();
        campo->paste();
        break;
    case Via::Tecleada:
        campo->selectAll();
        Tecleo(campo, texto);
        break;
    case Via::Compuesta: {
        campo->selectAll();
        QInputMethodEvent e(QString(), {});
        e.setCommitString(texto);
        QApplication::sendEvent(campo, &e);
        break;
    }
    }
}

// The field full but for its last place (`relleno` repeated), the caret at the end, and then
// `tecla` arriving as one key event carrying it (Via::Tecleada) or committed by an input
// method (Via::Compuesta). The field may end with nothing more, or with the whole character
// that still fits ("漢" of "漢😀"); never with half of one.
inline ::testing::AssertionResult UltimoLugarSinMedioCaracter(QLineEdit* campo, QChar relleno,
                                                              const QString& tecla, Via via)
{
    const QString lleno = QString(campo->maxLength() - 1, relleno);
    campo->setText(lleno);
    campo->end(false);
    if (via == Via::Tecleada) {
        QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, tecla, Qt::NoModifier);
    } else {
        QInputMethodEvent e(QString(), {});
        e.setCommitString(tecla);
        QApplication::sendEvent(campo, &e);
    }
    const QString tiene = campo->text();
    if (!QStringView(tiene).isValidUtf16())
        return ::testing::AssertionFailure() << "half a character: " << Hex(tiene).toStdString();
    if (tiene != lleno && tiene != lleno + s("漢"))
        return ::testing::AssertionFailure() << Hex(tiene).toStdString();
    return ::testing::AssertionSuccess();
}

// The keys tried at a field's last place: a character outside the basic plane alone, after
// one inside it, and two of them.
inline std::vector<QString> TeclasAlFinal()
{
    return {s("😀"), s("漢😀"), s("😀😀")};
}

// Each of TeclasAlFinal() at the last place of the field (which takes the focus as from a
// click), arriving each way of `vias`.
inline void EsperoUltimoLugarSinMedioCaracter(QLineEdit* campo, QChar relleno,
                                              std::initializer_list<Via> vias)
{
    campo->setFocus(Qt::MouseFocusReason);
    for (const Via via : vias) {
        for (const QString& tecla : TeclasAlFinal()) {
            SCOPED_TRACE(std::string(Nombre(via)) + " " + tecla.toStdString());
            EXPECT_TRUE(UltimoLugarSinMedioCaracter(campo, relleno, tecla, via));
        }
    }
}

// What a field holds once one of Valores() arrived `via` over its text `antes`: whole
// characters within its length. An amount field (whose text only the program sets) keeps of
// the keys only what forms an amount, and refuses whole a pasted or composed text that is not
// one (none of Valores() is): it keeps `antes`.
inline void EsperoEnElCampo(const QLineEdit* campo, const QString& antes = {},
                            Via via = Via::Directa, bool importe = false)
{
    const QString tiene = campo->text();
    EXPECT_TRUE(QStringView(tiene).isValidUtf16())
        << "half a character: " << Hex(tiene).toStdString();
    EXPECT_LE(tiene.size(), campo->maxLength());
    if (!importe)
        return;
    if (via == Via::Tecleada) {
        EXPECT_TRUE(EnFormaDeImporte(tiene)) << Hex(tiene).toStdString();
    } else {
        EXPECT_EQ(tiene, antes) << Hex(tiene).toStdString();
    }
}

}  // namespace quelnor::test::hostil
