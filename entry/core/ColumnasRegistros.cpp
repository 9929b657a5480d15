#include "entry/core/ColumnasRegistros.h"

namespace quelnor::registros {

namespace {

QStringList Lista(const char* nombres)
{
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

}  // namespace quelnor::registros
