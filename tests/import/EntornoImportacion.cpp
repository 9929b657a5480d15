/*
 * Sets up the shared import test environment and builds its input data. The constructor creates
 * the program folder, prepares and opens its databases with the test key, and fills the run
 * context. It fixes the clock, stores the declaration header and reads each record type's field
 * layout into `campos_`. `Linea` places a record's values by that layout, and `Archivo` writes the
 * lines as a Windows-1252 file. The `Guardo*` helpers insert rows directly; `Nifs` and `Errores`
 * read rows back in insertion order for the tests to compare.
 */
#include "tests/import/EntornoImportacion.h"

#include "base/Reloj.h"
#include "base/Windows1252.h"
#include "tools/SuiteDemo.h"

#include <QDir>

#include <stdexcept>

namespace quelnor::test {

Valores SujetoValido(const QString& nif)
{
    // Seventeen values, starting with person type "1"; the date is written as YYYYMMDD.
    return {QStringLiteral("1"),
            nif,
            QStringLiteral("Perez Juan"),
            QStringLiteral("01"),
            QStringLiteral("AB123456"),
            QStringLiteral("840"),
            QStringLiteral("724"),
            QStringLiteral("840"),
            QStringLiteral("New York"),
            QStringLiteral("New York"),
            QStringLiteral("5th Avenue 1234"),
            QStringLiteral("076"),
            QStringLiteral("19750412"),
            QStringLiteral("840"),
            QStringLiteral("00000000000"),
            QString(),
            QStringLiteral("00000000000")};
}

Valores SujetoJuridico(const QString& nif)
{
    // Same order as `SujetoValido`, with person type "2" and an empty document number.
    return {QStringLiteral("2"),
            nif,
            QStringLiteral("Empresa Extranjera SA"),
            QStringLiteral("01"),
            QString(),
            QStringLiteral("000"),
            QStringLiteral("000"),
            QStringLiteral("840"),
            QStringLiteral("Delaware"),
            QStringLiteral("Wilmington"),
            QStringLiteral("Orange Street 1209"),
            QStringLiteral("840"),
            QStringLiteral("20010315"),
            QStringLiteral("840"),
            QStringLiteral("00000000000"),
            QString(),
            QStringLiteral("00000000000")};
}

Valores RetribucionValida(const QString& nif)
{
    // Eleven values; amounts are 15-digit zero-padded texts, and the account number "ACC-" plus
    // the NIF keeps each NIF's record distinct.
    return {nif,
            QStringLiteral("001"),
            QStringLiteral("20140215"),
            QStringLiteral("000000000012345"),
            QStringLiteral("USD"),
            QStringLiteral("000000000001500"),
            QStringLiteral("000000000001000"),
            QStringLiteral("Bank of America"),
            QStringLiteral("Corriente"),
            QStringLiteral("ACC-") + nif,
            QStringLiteral("840")};
}

Valores ColocacionValida(const QString& nif)
{
    // Nine values; the key "CLAVE-" plus the NIF makes each NIF's investment its own.
    return {nif,
            QStringLiteral("01"),
            QStringLiteral("00"),
            QString(),
            QStringLiteral("CLAVE-") + nif,
            QStringLiteral("000000000100000"),
            QStringLiteral("000000000000500"),
            QStringLiteral("000000000000000"),
            QStringLiteral("000000000000000")};
}

EntornoImportacion::EntornoImportacion()
{
    programa = carpeta.ArmoCarpetaPrograma();
    // The local database must be prepared with the same key before `AbroBases` opens both
    // databases with it.
    db::PreparoBaseLocal(programa, kClavePrueba);
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));

    contexto.CuitContribuyente = kCuitPrueba;
    contexto.CuitTexto = tools::kCuitDemoDigitos;
    contexto.NombreContribuyente = tools::kNombreDemo;
    contexto.PeriodoActivo = kPeriodoPrueba;
    contexto.SecuenciaActiva = QStringLiteral("00");
    contexto.SinMovimientosActivo = QStringLiteral("N");
    contexto.CarpetaPrograma = programa + u'/';
    contexto.CarpetaSuite = carpeta.raiz() + u'/';
    contexto.ClaveBaseDatos = kClavePrueba;
    contexto.SeparadorDecimal = u',';
    contexto.SeparadorMiles = u'.';
    // The clock stays fixed until the destructor clears it with an empty QDateTime.
    Reloj::fijar(QDateTime(QDate(2014, 3, 10), QTime(9, 0)));

    // The declaration header for the test period, with sequence "00" and "N" for no movements.
    local().exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                                "SinMovimientos) VALUES (?, ?, '00', '00000000', 'N')"),
                 {kCuitPrueba, kPeriodoPrueba.toDouble()});

    // Types 1 to 3 fill `campos_[0]` to `campos_[2]`, which is the indexing that `Linea` relies
    // on.
    for (int tipo = 1; tipo <= 3; ++tipo) {
        // Rows with `Orden` 0 or less are skipped. Ordering by `Orden` gives the layout order, and
        // each `Valores` list must follow that order.
        db::Statement filas = tablas().prepare(QStringLiteral(
            "SELECT Desde, Longitud FROM DisenioImportacion WHERE Tipo = ? AND Orden > 0 "
            "ORDER BY Orden"));
        filas.bind(1, importacion::CodigoDisenio(importacion::Tipo(tipo)));
        while (filas.next())
            campos_[tipo - 1].push_back({int(filas.number(0)), filas.text(1).toInt(), QString()});
    }
}

EntornoImportacion::~EntornoImportacion()
{
    Reloj::fijar({});
}

void EntornoImportacion::AbroBases()
{
    bases = std::make_unique<db::Bases>(db::AbroBases(programa, kClavePrueba));
}

QString EntornoImportacion::Linea(importacion::Tipo tipo, const Valores& valores) const
{
    const auto& campos = campos_[int(tipo) - 1];
    // A list of the wrong size throws instead of producing a line with fields out of place.
    if (valores.size() != campos.size())
        throw std::runtime_error("Cantidad de valores distinta de la de campos del diseño");
    // The line is as long as the field ending furthest right. For example, a field at `desde` 258
    // with `longitud` 11 ends at 258 − 1 + 11 = 268.
    int largo = 0;
    for (const auto& c : campos)
        largo = std::max(largo, c.desde - 1 + c.longitud);
    QString linea(largo, u' ');
    for (std::size_t i = 0; i < campos.size(); ++i) {
        // Cut to the field's width. A shorter value replaces only its own length, so the rest of
        // the field stays blank. For example, "AR" in a 3-wide field at column 90 fills columns
        // 90–91, and column 92 stays a blank.
        const QString valor = valores[i].left(campos[i].longitud);
        linea.replace(campos[i].desde - 1, valor.size(), valor);
    }
    return linea;
}

QString EntornoImportacion::Archivo(const QString& nombre, const QStringList& lineas,
                                    const QByteArray& fin, bool finAlUltimo) const
{
    QByteArray bytes;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        bytes += AWindows1252(lineas.at(i));
        // With `finAlUltimo` false, only the last line is left without the terminator.
        if (finAlUltimo || i + 1 < lineas.size())
            bytes += fin;
    }
    return carpeta.EscriboArchivo(nombre, bytes);
}

void EntornoImportacion::GuardoSujeto(const QString& nif, const QString& periodo)
{
    // Periods are stored as numbers, so the period text is converted before binding.
    local().exec(
        QStringLiteral("INSERT INTO R2_Sujetos (CUIT, Periodo, TipoPersona, NIF, ApynRsoc) "
                       "VALUES (?, ?, 1, ?, 'GUARDADO')"),
        {kCuitPrueba, periodo.toDouble(), nif});
}

void EntornoImportacion::GuardoRetribucion(const QString& nif, const QString& periodo)
{
    // The payment date is the first of the period, for example "201402" gives "20140201", with 1
    // as the amount in pesos.
    local().exec(
        QStringLiteral("INSERT INTO R3_Retribuciones (CUIT, Periodo, NIF, TipoRetribucion, "
                       "FechaPago, MontoPesos) VALUES (?, ?, ?, '001', ?, 1)"),
        {kCuitPrueba, periodo.toDouble(), nif, periodo + QStringLiteral("01")});
}

void EntornoImportacion::GuardoColocacion(const QString& nif, const QString& periodo)
{
    local().exec(QStringLiteral("INSERT INTO R4_Colocaciones (CUIT, Periodo, NIF, TipoInversion, "
                                "ClaveIdentificacionInversion) VALUES (?, ?, ?, '01', 'GUARDADA')"),
                 {kCuitPrueba, periodo.toDouble(), nif});
}

QStringList EntornoImportacion::Nifs(const QString& tabla, const QString& periodo)
{
    QStringList nifs;
    // A table name cannot be bound as a parameter, so it is quoted as an identifier and joined
    // into the statement.
    db::Statement st =
        local().prepare(QStringLiteral("SELECT NIF FROM ") + db::quoteIdentifier(tabla) +
                        QStringLiteral(" WHERE CUIT = ? AND Periodo = ? ORDER BY rowid"));
    st.bindAll({kCuitPrueba, periodo.toDouble()});
    while (st.next())
        nifs << st.text(0);
    return nifs;
}

std::vector<FilaError> EntornoImportacion::Errores()
{
    std::vector<FilaError> filas;
    db::Statement st =
        local().prepare(QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
    while (st.next())
        filas.emplace_back(st.number(0), st.text(1));
    return filas;
}

}  // namespace quelnor::test
