#pragma once

// What a screen's test runs in, as the main window would give it: a temporary program folder
// laid out like an installed suite, its databases prepared and open, a session for the demo
// informant (30-71234567-1) with the original declaration of 02/2014 active (decimal comma,
// thousands point, the suite folder and the test password), a status panel, a scripted
// interaction that answers every box, and the clock fixed at 15/03/2014 10:00. The rows a
// test stores, the menu and the screen's own options are the test's.
//
// PantallaEnPrueba<Pantalla, Prueba> is a GoogleTest fixture (Prueba: ::testing::Test or a
// TestWithParam) in that world, with the screen under test, made by the test in `frm` and
// closed first when the test ends, and its controls reached by object name: a control that
// is not there fails the test.
//
// Error contract: a folder or database that cannot be laid out throws (std::runtime_error
// from CarpetaPrueba, db::DbError from the database layer); GoogleTest reports it as a
// failure of the test being built.

#include "comun/Sesion.h"
#include "db/Apertura.h"
#include "tests/support/InteraccionGuionada.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace quelnor::test {

// Whether the session starts with a declaration chosen (the entry screens work on one) or
// with none (the period screen is where one is chosen).
enum class Declaracion { Activa, Ninguna };

class EntornoPantalla {
public:
    explicit EntornoPantalla(Declaracion declaracion = Declaracion::Activa);
    ~EntornoPantalla();  // the clock runs again
    EntornoPantalla(const EntornoPantalla&) = delete;
    EntornoPantalla& operator=(const EntornoPantalla&) = delete;

    db::Database& base() { return bases->local; }

    // Rows of `tabla` in the active declaration.
    qint64 Filas(const char* tabla);
    // `columna` of the row of `tabla` stored last in the active declaration (null: none).
    QVariant Ultimo(const char* tabla, const char* columna);

    CarpetaPrueba carpeta;
    std::unique_ptr<db::Bases> bases;
    std::unique_ptr<QLabel> panel;
    Sesion sesion;
    InteraccionGuionada ui;
};

template <class Pantalla, class Prueba = ::testing::Test>
class PantallaEnPrueba : public Prueba, public EntornoPantalla {
public:
    explicit PantallaEnPrueba(Declaracion declaracion = Declaracion::Activa)
        : EntornoPantalla(declaracion)
    {
    }

    // The screen goes while everything it works on (the session, the databases, the menu and
    // whatever else the test keeps) is still there.
    void TearDown() override { frm.reset(); }

    std::unique_ptr<Pantalla> frm;

    template <typename T = QWidget>
    T* w(const char* nombre)
    {
        T* x = frm->template findChild<T*>(QString::fromUtf8(nombre));
        EXPECT_NE(x, nullptr) << nombre;
        return x;
    }
    QLineEdit* txt(const char* nombre) { return w<QLineEdit>(nombre); }
    void click(const char* nombre) { QTest::mouseClick(w<QPushButton>(nombre), Qt::LeftButton); }
    // Cancelar in the middle of an entry, giving up what was typed: the question it asks when
    // the data changed is answered Yes (and no answer is left over when it asks none).
    void descarto(const char* boton = "BtnNo")
    {
        const size_t antes = ui.respuestas.size();
        ui.respuestas.push_front(Respuesta::Si);
        click(boton);
        if (ui.respuestas.size() > antes)
            ui.respuestas.pop_front();
    }
    // The entry of a code combo whose text starts with "codigo-", chosen as the mouse does.
    void elijo(const char* nombre, const char* codigo)
    {
        QComboBox* c = w<QComboBox>(nombre);
        const int i = c->findText(QString::fromUtf8(codigo) + u'-', Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << nombre << " " << codigo;
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    }
    // The screen shown and active, as the main window shows it.
    void muestro()
    {
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    }
};

}  // namespace quelnor::test
