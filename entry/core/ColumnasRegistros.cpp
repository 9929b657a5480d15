/*
 * Holds the column lists of the three record tables as space-separated names, split once into
 * function-local statics. It also builds the INSERT and UPDATE texts for such a list. Both
 * statements take the same values in the same order: CUIT, Periodo, then the list's columns. The
 * UPDATE adds the rowid as its last parameter.
 */
#include "entry/core/ColumnasRegistros.h"

namespace quelnor::registros {

namespace {

QStringList Lista(const char* nombres)
{
    // Splits on single spaces, so a doubled or trailing space in a literal would yield an empty
    // column name.
    return QString::fromLatin1(nombres).split(u' ');
}

}  // namespace

const QStringList& ColumnasSujetos()
{
    static const QStringList columnas = Lista(
        "TipoPersona NIF ApynRsoc TipoDoc_Ent NroDoc_Descripcion PaisExpidio Nacionalidad "
        "PaisResidencia EstadoProvincia CiudadLocalidad Direccion "
        "LugarNacimiento_Constitucion FechaNacimiento_Constitucion ResidenciaTributaria CDI "
        "CUITRepresentante ApynRepresentante");
    return columnas;
}

const QStringList& ColumnasRetribuciones()
{
    static const QStringList columnas = Lista(
        "NIF TipoRetribucion FechaPago MontoPesos TipoMoneda MontoMonedaOriginal "
        "ImpuestoRetenido PaisDestino DenominacionEntidad TipoCuenta NumeroCuenta");
    return columnas;
}

const QStringList& ColumnasColocaciones()
{
    static const QStringList columnas = Lista(
        "NIF TipoInversion DescripcionTenencia DetalleOtrosActivos "
        "ClaveIdentificacionInversion ValorFinal ValorRenta ValorDividendos "
        "ValorOtrasRentas");
    return columnas;
}

QString InsercionRegistro(const QString& tabla, const QStringList& columnas)
{
    QStringList marcas;
    // Two extra markers for CUIT and Periodo. For example, the 9 placement columns give 11
    // markers.
    for (qsizetype i = 0; i < columnas.size() + 2; ++i)
        marcas << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (CUIT, Periodo, %2) VALUES (%3)")
        .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
}

QString ModificacionRegistro(const QString& tabla, const QStringList& columnas)
{
    QStringList asignaciones{QStringLiteral("CUIT = ?"), QStringLiteral("Periodo = ?")};
    for (const QString& c : columnas)
        asignaciones << c + QStringLiteral(" = ?");
    // The rowid is bound last, after the same values the insert takes.
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
        .arg(tabla, asignaciones.join(QStringLiteral(", ")));
}

}  // namespace quelnor::registros
