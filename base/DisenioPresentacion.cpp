/*
 * Builds, once, the fixed-width layouts of the presentation file's records (header, 01, 02, 03, 04
 * and 90), deriving each field's starting column from the widths before it. DisenioDe, TipoDeLinea
 * and LargoMaximoDetalle read that single table. Ubico places the fields of an actual line: when
 * the line is longer than its layout and the layout has a growing range, the extra columns go to
 * that range and every later field shifts right. The header, 01 and 90 are given growing ranges
 * here; the detail records 02 to 04 are not, and they name the table and column each field is read
 * from.
 */
#include "base/DisenioPresentacion.h"

#include <algorithm>
#include <array>
#include <limits>

namespace quelnor::presentacion {

namespace {

// A field as the tables below list it: the columns follow from the widths.
struct Definicion {
    const char* titulo;
    int ancho;
    Forma forma;
    const char* fijo = nullptr;     // Fijo
    // Null for the header, 01 and 90, whose fields are not read from a record table.
    const char* columna = nullptr;  // detail records
};

// creceDesde and creceHasta are field indexes, half-open: [creceDesde, creceHasta). They default
// to an empty range.
DisenioRegistro Armo(TipoRegistro tipo, const char* inicio, const char* nombre, const char* tabla,
                     std::initializer_list<Definicion> campos, int creceDesde = 0,
                     int creceHasta = 0, const char* tituloCrece = nullptr)
{
    DisenioRegistro r;
    r.tipo = tipo;
    r.inicio = QString::fromLatin1(inicio);
    r.nombre = QString::fromLatin1(nombre);
    r.tabla = tabla;
    r.creceDesde = creceDesde;
    r.creceHasta = creceHasta;
    r.tituloCrece = tituloCrece ? QString::fromUtf8(tituloCrece) : QString();
    // Columns are 1-based: the first field starts at column 1, and each next one starts where the
    // previous width ends.
    int desde = 1;
    for (const Definicion& d : campos) {
        CampoPresentacion c;
        c.titulo = QString::fromUtf8(d.titulo);
        c.desde = desde;
        c.ancho = d.ancho;
        c.forma = d.forma;
        c.fijo = d.fijo ? QString::fromLatin1(d.fijo) : QString();
        c.columna = d.columna;
        desde += d.ancho;
        r.campos.push_back(c);
    }
    // The layout's length is the sum of its widths. For the header: 13 + 6 = 19, with the count
    // starting at column 14.
    r.largo = desde - 1;
    return r;
}

// The record type, the first field of every record but the header.
Definicion TipoDe(const char* codigo)
{
    // Two columns holding the record's own code, so "02" starts every record 02.
    return {"Tipo de registro", 2, Forma::Fijo, codigo};
}

std::array<DisenioRegistro, kTiposRegistro> Tablas()
{
    using F = Forma;
    std::array<DisenioRegistro, kTiposRegistro> t;
    // Only the count field is in the growing range, so a header longer than 19 columns widens its
    // count.
    t[int(TipoRegistro::Cabecera)] =
        Armo(TipoRegistro::Cabecera, "HEAD", "DE CABECERA", nullptr,
             {{"Identificación de la cabecera", 13, F::Fijo, "HEAD10 01 01 "},
              // Records 01 to 90: the detail records plus 2.
              {"Cantidad de registros", 6, F::Cantidad}},
             cabecera::Cantidad, cabecera::Cantidad + 1);
    // The widths add up to 252, with the verifier at column 235. A longer record 01 widens the
    // verifier alone.
    t[int(TipoRegistro::R01)] = Armo(TipoRegistro::R01, "01", "01", nullptr,
                                     {TipoDe("01"),
                                      {"CUIT del informante", 11, F::Codigo},
                                      {"Período", 6, F::Texto},  // yyyymm
                                      {"Secuencia", 2, F::Codigo},
                                      {"Nombre del informante", 200, F::Texto},
                                      {"Hora de generación", 6, F::Texto},  // hhmmss
                                      {"Identificación del formulario", 7, F::Fijo, "0103010"},
                                      // At least one character: the least record 01 is 252 long.
                                      {"Número verificador", 1, F::Verificador},
                                      {"Formulario y versión", 11, F::Texto},  // FormularioYVersion
                                      {"Cantidad de registros de detalle", 6, F::Cantidad}},
                                     r01::Verificador, r01::Verificador + 1);
    // The widths add up to 270, the longest of the six layouts. The fields have no growing range,
    // so their columns never move.
    t[int(TipoRegistro::R02)] = Armo(
        TipoRegistro::R02, "02", "02", "R2_Sujetos",
        {TipoDe("02"),
         {"Tipo Persona", 1, F::Codigo, nullptr, "TipoPersona"},
         {"Número de Identificación Tributaria en el país de Residencia (NIF)", 20, F::Texto,
          nullptr, "NIF"},
         {"Apellido y Nombre / Denominación o Razón Social", 30, F::Texto, nullptr, "ApynRsoc"},
         {"Tipo de Documento / Tipo de Entidad", 2, F::Codigo, nullptr, "TipoDoc_Ent"},
         {"Número de Documento / Descripción Entidad Otros", 30, F::Texto, nullptr,
          "NroDoc_Descripcion"},
         {"País que lo Expidió", 3, F::Codigo, nullptr, "PaisExpidio"},
         {"Nacionalidad Actual", 3, F::Codigo, nullptr, "Nacionalidad"},
         {"País de Residencia", 3, F::Codigo, nullptr, "PaisResidencia"},
         {"Estado/Provincia/Departamento", 30, F::Texto, nullptr, "EstadoProvincia"},
         {"Ciudad/Localidad", 30, F::Texto, nullptr, "CiudadLocalidad"},
         {"Dirección", 50, F::Texto, nullptr, "Direccion"},
         {"Lugar de Nacimiento / Lugar de Constitución", 3, F::Codigo, nullptr,
          "LugarNacimiento_Constitucion"},
         {"Fecha de Nacimiento / Fecha de Constitución", 8, F::Fecha, nullptr,
          "FechaNacimiento_Constitucion"},
         {"Residencia Tributaria", 3, F::Codigo, nullptr, "ResidenciaTributaria"},
         {"Clave de Identificación (CDI)", 11, F::Codigo, nullptr, "CDI"},
         // The representative's name comes before the representative's CUIT.
         {"Apellido y Nombre del Representante Legal", 30, F::Texto, nullptr, "ApynRepresentante"},
         {"CUIT del Representante Legal", 11, F::Codigo, nullptr, "CUITRepresentante"}});
    // The widths add up to 174.
    t[int(TipoRegistro::R03)] =
        Armo(TipoRegistro::R03, "03", "03", "R3_Retribuciones",
             {TipoDe("03"),
              {"Número de Identificación Tributaria en el país de Residencia (NIF)", 20, F::Texto,
               nullptr, "NIF"},
              {"Tipo de Retribución, Ganancia o Enriquecimiento pagado", 3, F::Codigo, nullptr,
               "TipoRetribucion"},
              {"Fecha de Pago", 8, F::Fecha, nullptr, "FechaPago"},
              {"Monto en Pesos", 15, F::Importe, nullptr, "MontoPesos"},
              // A three-letter code, written as stored; as a text it keeps its three columns even
              // when stored shorter.
              {"Tipo de Moneda", 3, F::Texto, nullptr, "TipoMoneda"},
              {"Monto en Moneda Original", 15, F::Importe, nullptr, "MontoMonedaOriginal"},
              {"Impuesto a las Ganancias Retenido", 15, F::Importe, nullptr, "ImpuestoRetenido"},
              {"Denominación Entidad Bancaria", 30, F::Texto, nullptr, "DenominacionEntidad"},
              {"Tipo de Cuenta", 30, F::Texto, nullptr, "TipoCuenta"},
              {"Número de Cuenta", 30, F::Texto, nullptr, "NumeroCuenta"},
              {"País cuenta de destino", 3, F::Codigo, nullptr, "PaisDestino"}});
    // The widths add up to 141.
    t[int(TipoRegistro::R04)] =
        Armo(TipoRegistro::R04, "04", "04", "R4_Colocaciones",
             {TipoDe("04"),
              {"Número de Identificación Tributaria en el país de Residencia (NIF)", 20, F::Texto,
               nullptr, "NIF"},
              {"Tipo Inversión o Cuenta", 2, F::Codigo, nullptr, "TipoInversion"},
              {"Descripción Tenencia y/o Custodia de Valores", 2, F::Codigo, nullptr,
               "DescripcionTenencia"},
              {"Detalle Otros Activos", 25, F::Texto, nullptr, "DetalleOtrosActivos"},
              {"Clave de Identificación de la Inversión", 30, F::Texto, nullptr,
               "ClaveIdentificacionInversion"},
              {"Valor Final", 15, F::Importe, nullptr, "ValorFinal"},
              {"Valor Renta", 15, F::Importe, nullptr, "ValorRenta"},
              {"Valor Dividendos", 15, F::Importe, nullptr, "ValorDividendos"},
              {"Valor Otras Rentas", 15, F::Importe, nullptr, "ValorOtrasRentas"}});
    // The widths add up to 198. The three counts form one growing range and are shown under
    // tituloCrece as a single merged field when the line is longer.
    t[int(TipoRegistro::R90)] =
        Armo(TipoRegistro::R90, "90", "90", nullptr,
             {TipoDe("90"),
              {"Domicilio del informante", 150, F::Texto},
              {"Cantidad de registros 02", 6, F::Cantidad},
              {"Cantidad de registros 03", 6, F::Cantidad},
              {"Cantidad de registros 04", 6, F::Cantidad},
              // "dd/mm/yyyy HH:mm:ss" and a blank.
              {"Fecha y hora del programa", 20, F::Texto},
              {"Fecha de generación", 8, F::Fecha}},
             r90::Cantidad02, r90::Cantidad04 + 1, "Cantidades de registros 02, 03 y 04");
    return t;
}

const std::array<DisenioRegistro, kTiposRegistro>& Registros()
{
    // Built on the first call and shared afterwards; every reader gets this same array.
    static const std::array<DisenioRegistro, kTiposRegistro> t = Tablas();
    return t;
}

}  // namespace

const DisenioRegistro& DisenioDe(TipoRegistro tipo)
{
    // Indexing by the enum value relies on Tablas having stored each layout at int(tipo).
    return Registros()[std::size_t(tipo)];
}

std::optional<TipoRegistro> TipoDeLinea(QStringView linea)
{
    // The first layout in table order whose start matches wins; a line starting with none of
    // "HEAD", "01", "02", "03", "04" or "90" gives nothing.
    for (const DisenioRegistro& r : Registros()) {
        if (linea.startsWith(r.inicio))
            return r.tipo;
    }
    return std::nullopt;
}

int LargoMaximoDetalle()
{
    // Only layouts without a growing range count. Record 02's 270 columns is the longest layout in
    // the table, so it decides the result.
    int largo = 0;
    for (const DisenioRegistro& r : Registros()) {
        if (!r.crece())
            largo = std::max(largo, r.largo);
    }
    return largo;
}

QString FormularioYVersion(const QString& codigoVersion)
{
    // "4500", the code and "00" fill the 11 columns of record 01's field only when the code has
    // five characters.
    return QStringLiteral("4500") + codigoVersion + QStringLiteral("00");
}

std::vector<CampoUbicado> Ubico(TipoRegistro tipo, qint64 largo)
{
    const DisenioRegistro& r = DisenioDe(tipo);
    // Columns are ints: a line longer than that is placed as one of the longest length.
    const qint64 tope = std::numeric_limits<int>::max();
    // Example: a record 01 line of 260 characters gives extra = 260 - 252 = 8. A line shorter than
    // its layout gives 0.
    const int extra = largo > r.largo ? int(std::min(largo, tope) - r.largo) : 0;
    std::vector<CampoUbicado> campos;
    campos.reserve(r.campos.size());
    const auto agrego = [&](int i, int corrimiento) {
        const CampoPresentacion& c = r.campos[std::size_t(i)];
        campos.push_back({c.titulo, c.desde + corrimiento, c.hasta() + corrimiento, i});
    };
    const int n = int(r.campos.size());
    // With no growing range, or no extra columns, each field keeps its designed columns, even when
    // the line is longer.
    if (!r.crece() || extra == 0) {
        for (int i = 0; i < n; ++i)
            agrego(i, 0);
        return campos;
    }
    // Fields before the range keep their columns.
    for (int i = 0; i < r.creceDesde; ++i)
        agrego(i, 0);
    if (r.creceHasta - r.creceDesde == 1) {
        agrego(r.creceDesde, 0);
        // A one-field range stretches that field. In the 260-column record 01, the verifier spans
        // columns 235 to 243.
        campos.back().hasta += extra;
    } else {
        // A range of several fields becomes one entry with index -1. It runs from the first
        // field's start to the last field's end plus extra, so its individual fields are not
        // listed.
        campos.push_back({r.tituloCrece, r.campos[std::size_t(r.creceDesde)].desde,
                          r.campos[std::size_t(r.creceHasta - 1)].hasta() + extra, -1});
    }
    // Every field after the range moves right by extra. In the 260-column record 01, "Formulario y
    // versión" starts at column 244 instead of 236.
    for (int i = r.creceHasta; i < n; ++i)
        agrego(i, extra);
    return campos;
}

}  // namespace quelnor::presentacion
