// The error list on a real Quelnor.MDB: rows keep their record number and text exactly
// (apostrophes included), a message longer than the column is cut instead of lost, and the
// list can be cleared and counted.

#include "db/Apertura.h"
#include "db/Esquema.h"
#include "tests/support/TestSupport.h"
#include "validation/ListaErrores.h"

#include <gtest/gtest.h>

using namespace quelnor;

namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(ListaErrores, KeepsRowsAsWrittenCutsLongMessagesAndClears)
{
    test::CarpetaPrueba carpeta;
    const QString programa = carpeta.ArmoCarpetaPrograma();
    db::PreparoBaseLocal(programa, test::kClavePrueba);
    db::Bases bases = db::AbroBases(programa, test::kClavePrueba);
    ListaErrores errores(bases.local);

    const QString largo = QString(300, u'X');
    errores.GraboError(0, s("SUJETO NO RESIDENTE DUPLICADO (NIF) O'BRIEN; DROP TABLE R2_Sujetos"));
    errores.GraboError(123456, largo);
    errores.GraboError(7, s("EL CAMPO PAÍS DE RESIDENCIA ES INVÁLIDO O NO EXISTE"));
    EXPECT_EQ(errores.Cantidad(), 3);

    db::Statement st = bases.local.prepare(
        QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.number(0), 0);
    EXPECT_EQ(st.text(1), s("SUJETO NO RESIDENTE DUPLICADO (NIF) O'BRIEN; DROP TABLE R2_Sujetos"));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.number(0), 123456);
    EXPECT_EQ(st.text(1), largo.left(255));
    ASSERT_TRUE(st.next());
    EXPECT_EQ(st.text(1), s("EL CAMPO PAÍS DE RESIDENCIA ES INVÁLIDO O NO EXISTE"));
    st = db::Statement();
    EXPECT_TRUE(bases.local.hasTable(QStringLiteral("R2_Sujetos")));

    // The list renewed under the prepared insert (as a new run does) still takes rows.
    errores.Limpio();
    EXPECT_EQ(errores.Cantidad(), 0);
    db::RenuevoErrores(bases.local);
    errores.GraboError(1, s("OTRA"));
    EXPECT_EQ(errores.Cantidad(), 1);
}

}  // namespace
