// The program folder the tests lay out: everything in it opens with the password its
// settings file gives, and laying it out again restores pristine files.

#include <gtest/gtest.h>

#include <QDir>

#include "db/Configuracion.h"
#include "db/Database.h"
#include "tests/support/TestSupport.h"
#include "tools/SuiteDemo.h"

namespace quelnor::test {
namespace {

using db::Database;

TEST(CarpetaPrueba, LaysOutAProgramFolderInsideADemoSuite) {
    qunsetenv(db::kVariableClave);  // the password must come from the folder's settings
    CarpetaPrueba carpeta;
    const QString programa = carpeta.ArmoCarpetaPrograma();
    EXPECT_EQ(programa, carpeta.carpetaPrograma());

    QString error;
    const auto clave = db::LeoClaveBaseDatos(programa, &error);
    ASSERT_TRUE(clave.has_value()) << error.toStdString();
    EXPECT_EQ(*clave, kClavePrueba);

    const QString kavrel = carpeta.path(QString::fromLatin1(tools::kArchivoKavrel));
    {
        Database tablas =
            Database::open(QDir(programa).filePath(QStringLiteral("SI010000.MDB")), *clave);
        EXPECT_TRUE(tablas.hasTable(QStringLiteral("tblPais")));
        Database base = Database::open(kavrel, *clave);
        base.exec(QStringLiteral("DELETE FROM contribs"));
        EXPECT_NO_THROW(
            Database::open(carpeta.path(QString::fromLatin1(tools::kArchivoSistema)), *clave));
    }

    carpeta.ArmoCarpetaPrograma();
    Database base = Database::open(kavrel, kClavePrueba);
    EXPECT_EQ(base.scalar(QStringLiteral("SELECT count(*) FROM contribs WHERE cuit = ?"),
                          {tools::kCuitDemo})
                  .toInt(),
              1);
}

}  // namespace
}  // namespace quelnor::test
