/*
 * Keeps, for each message ending, its text, its cause and its remedy, and lists which endings each
 * field code can give and where. Datos reaches an ending's row by using the enumerator's value as
 * an index into Sufijos. Completo fills a cause or remedy with the field's caption and with its
 * code table's user name, which comes from TablaDeCampo and then NombreTablaDeCampo.
 * HallazgosPosibles builds the list of possible findings from small helpers for the rule shapes
 * that recur, and CodigosConRegla derives the field codes from that list. Every table here is a
 * function-local static, built on its first call and shared by all later calls.
 */
#include "validation/CatalogoMensajes.h"

#include "validation/MotorValidacion.h"

#include <array>

namespace quelnor {

namespace {

// One row of the ending table; causa and remedio are templates that Completo fills for a given
// field.
struct DatosSufijo {
    Sufijo sufijo;
    QString texto;
    QString causa;    // %1: the field's caption; %2: its code table's name
    QString remedio;  // the same
};

// One row per ending, in the enumeration's order.
const std::vector<DatosSufijo>& Sufijos()
{
    // Built on first call and kept for the program's life, so TextoSufijo can hand out references
    // into it. There is one row per enumerator, 22 in all, and the rows stay in the enumeration's
    // order because Datos indexes by the enumerator's value. A row added or moved out of place
    // shifts every later ending.
    static const std::vector<DatosSufijo> sufijos = {
        {Sufijo::Numeros, QStringLiteral(" debe ser completado únicamente con números"),
         QStringLiteral("El valor de «%1» tiene letras, blancos u otros signos donde sólo se "
                        "admiten cifras (en una importación, también un campo que quedó vacío)."),
         QStringLiteral("Escriba sólo cifras del 0 al 9, sin puntos, comas, guiones ni blancos. "
                        "En un archivo a importar, complete el campo con ceros a la izquierda "
                        "hasta su ancho.")},
        {Sufijo::Inexistente, QStringLiteral(" es inválido o no existe"),
         QStringLiteral("El código de «%1» no figura en la tabla «%2» del sistema."),
         QStringLiteral("Elija un código de la tabla «%2»: en pantalla, de la lista desplegable; "
                        "para un archivo, consulte los códigos en Declaración Jurada > Consulta "
                        "de tablas.")},
        {Sufijo::NoCero, QStringLiteral(" no puede ser cero (0)"),
         QStringLiteral("«%1» vale cero, que no es un código de la tabla «%2»."),
         QStringLiteral("Informe 1 para una persona física u otro código de la tabla «%2» para "
                        "una persona jurídica.")},
        {Sufijo::Informado, QStringLiteral(" debe ser informado"),
         QStringLiteral("«%1» quedó vacío (o sólo con blancos, ceros de fecha o separadores) y "
                        "es obligatorio en este caso."),
         QStringLiteral("Complete «%1». Si el dato no existe para el sujeto, revise los campos de "
                        "los que depende (por ejemplo, la CUIT del Representante Legal o el "
                        "código 99 de «Otros»).")},
        {Sufijo::IgualCero, QStringLiteral(" no puede ser igual a cero"),
         QStringLiteral("«%1» está formado sólo por ceros."),
         QStringLiteral("Informe el número real de identificación tributaria que el sujeto tiene "
                        "en su país de residencia.")},
        {Sufijo::Invalido, QStringLiteral(" es inválido"),
         QStringLiteral("En la importación, «%1» no es una fecha que exista (AAAAMMDD) o una "
                        "C.U.I.T. cuyo dígito verificador sea correcto."),
         QStringLiteral("Corrija el valor en el archivo: una fecha real escrita AAAAMMDD (por "
                        "ejemplo 20140215), o la C.U.I.T. de 11 cifras con su dígito verificador "
                        "correcto, sin guiones.")},
        {Sufijo::Anterior1900, QStringLiteral(" no puede ser anterior al 01/01/1900"),
         QStringLiteral("La fecha de «%1» es anterior al 1 de enero de 1900."),
         QStringLiteral("Revise el año: escríbalo con cuatro cifras (1985, no 85).")},
        {Sufijo::MayorPeriodo, QStringLiteral(" no puede ser mayor al período informado"),
         QStringLiteral("La fecha de «%1» es posterior al último día del período de la "
                        "declaración."),
         QStringLiteral("Informe una fecha igual o anterior al fin del período declarado.")},
        {Sufijo::MayorHoy, QStringLiteral(" no puede ser mayor a la Fecha Actual"),
         QStringLiteral("La fecha de «%1» es posterior a la fecha de hoy del equipo."),
         QStringLiteral("Corrija la fecha; si es correcta, verifique la fecha del equipo.")},
        {Sufijo::OtroPeriodo, QStringLiteral(" debe corresponder al Período Informado"),
         QStringLiteral("La fecha de «%1» no cae en el mes y año de la declaración activa."),
         QStringLiteral("Informe un pago del período declarado, o cargue la operación en la "
                        "declaración del período al que corresponde.")},
        {Sufijo::DeUnPais, QStringLiteral(" pertenece a un País"),
         QStringLiteral("La clave de «%1» empieza con 5: es la C.U.I.T. genérica de un país, no "
                        "la de un sujeto."),
         QStringLiteral("Informe la clave propia del sujeto o deje el campo vacío (ceros en un "
                        "archivo) si no la tiene.")},
        {Sufijo::IgualInformante, QStringLiteral(" no puede ser igual a la CUIT del Informante"),
         QStringLiteral("«%1» es la C.U.I.T. del propio informante de la declaración."),
         QStringLiteral("Informe la C.U.I.T. del sujeto o de su representante, no la suya.")},
        {Sufijo::PersonaFisica, QStringLiteral(" debe corresponder a una persona física"),
         QStringLiteral("«%1» no empieza con 2: no es la C.U.I.T. de una persona física."),
         QStringLiteral("El representante legal es una persona física: informe su C.U.I.T. "
                        "(20, 23, 24 o 27 al comienzo).")},
        {Sufijo::IgualCdi,
         QStringLiteral(" no puede ser igual al campo Clave de Identificación (CDI)"),
         QStringLiteral("«%1» repite la Clave de Identificación (CDI) del mismo sujeto."),
         QStringLiteral("El representante es otra persona: informe su propia C.U.I.T.")},
        {Sufijo::BlancosSinCuit,
         QStringLiteral(" debe ser completado en su totalidad con blancos cuando el campo CUIT "
                        "no es informado"),
         QStringLiteral("Se escribió «%1» sin informar la CUIT del Representante Legal."),
         QStringLiteral("Informe la CUIT del representante, o borre su nombre (blancos en un "
                        "archivo).")},
        {Sufijo::Blancos, QStringLiteral(" debe ser completado en su totalidad con blancos"),
         QStringLiteral("Se escribió «%1», que sólo se admite con el código 99 (Otros)."),
         QStringLiteral("Borre el texto (blancos en un archivo) o elija el código 99 si "
                        "corresponde.")},
        {Sufijo::MayorCero, QStringLiteral(" debe ser mayor a cero"),
         QStringLiteral("El importe de «%1» es cero o negativo."),
         QStringLiteral("Informe el importe pagado, mayor que cero. En un archivo, en centavos "
                        "y alineado a la derecha con ceros (125,50 se escribe "
                        "000000000012550).")},
        {Sufijo::IgualPesos,
         QStringLiteral(
             " debe ser igual al Monto en Pesos cuando el Tipo de Moneda es Pesos Argentinos"),
         QStringLiteral("La moneda es PES (pesos argentinos) y «%1» difiere del Monto en Pesos."),
         QStringLiteral("Con moneda PES, escriba en «%1» el mismo importe que en el Monto en "
                        "Pesos; si pagó en otra moneda, elija esa moneda.")},
        {Sufijo::MayorPesos, QStringLiteral(" no puede ser mayor al Monto en Pesos"),
         QStringLiteral("«%1» supera el Monto en Pesos pagado."),
         QStringLiteral("La retención no puede superar lo pagado: revise ambos importes.")},
        {Sufijo::Ceros, QStringLiteral(" debe ser completado en su totalidad con ceros (0)"),
         QStringLiteral("En un archivo, «%1» trae texto aunque el Tipo Inversión o Cuenta no es "
                        "04 (tenencia y custodia de valores)."),
         QStringLiteral("Complete el campo con ceros (00), o informe el tipo 04 si se trata de "
                        "una tenencia en custodia.")},
        {Sufijo::DistintoCero, QStringLiteral(" debe ser distinto de cero (0)"),
         QStringLiteral("«%1» está formado sólo por ceros."),
         QStringLiteral("Informe la clave con que se identifica la inversión o cuenta (su "
                        "número, código ISIN, etc.).")},
        {Sufijo::ConCeros, QStringLiteral(" debe ser completado con ceros (0)"),
         QStringLiteral("«%1» quedó vacío en pantalla."),
         QStringLiteral("Escriba el importe, o 0 si no hubo valor.")},
    };
    return sufijos;
}

const DatosSufijo& Datos(Sufijo sufijo)
{
    // The enumerator's value is the row index: Sufijo::Informado is 3 and reads the fourth row.
    // Q_ASSERT checks the match only in debug builds.
    const DatosSufijo& datos = Sufijos()[static_cast<size_t>(sufijo)];
    Q_ASSERT(datos.sufijo == sufijo);  // the rows follow the enumeration
    return datos;
}

// The texts of a cause or remedy for a field: its caption and its code table.
QString Completo(QString texto, int codigo)
{
    // Plain replace substitutes every occurrence and leaves a template without the marker as it
    // is. Only the Inexistente and NoCero texts use %2, and each field listed with them in
    // HallazgosPosibles has a table in TablaDeCampo. For a field without a table, %2 would become
    // empty.
    texto.replace(QStringLiteral("%1"), MotorValidacion::TituloCampo(codigo));
    texto.replace(QStringLiteral("%2"), NombreTablaDeCampo(codigo));
    return texto;
}

}  // namespace

const QString& TextoSufijo(Sufijo sufijo)
{
    // A reference into the static table, valid for the program's life.
    return Datos(sufijo).texto;
}

QString MensajeRegla(int codigo, Sufijo sufijo)
{
    // IgualPesos alone begins with "El ". For a caption C and Sufijo::Informado, the result is "El
    // campo C debe ser informado".
    const QString inicio =
        sufijo == Sufijo::IgualPesos ? QStringLiteral("El ") : QStringLiteral("El campo ");
    return inicio + MotorValidacion::TituloCampo(codigo) + TextoSufijo(sufijo);
}

const std::vector<HallazgoPosible>& HallazgosPosibles()
{
    using S = Sufijo;
    constexpr Origen A = Origen::Ambos;
    constexpr Origen P = Origen::Pantalla;
    constexpr Origen I = Origen::Importacion;
    // Built once by an immediately invoked lambda, and the insertion order is the list's order.
    // Each field's entries must stay adjacent, because CodigosConRegla drops only consecutive
    // repeats.
    static const std::vector<HallazgoPosible> hallazgos = [] {
        std::vector<HallazgoPosible> h;
        // A field that draws from a code table: its value must first be digits and then exist in
        // the table, both on screen and in an import.
        auto codigoTabla = [&h](int c) {
            h.push_back({c, S::Numeros, A});
            h.push_back({c, S::Inexistente, A});
        };
        auto informado = [&h](int c) { h.push_back({c, S::Informado, A}); };
        // A date gives six rows, where Invalido arises only in an import and Informado only on
        // screen. FechaPago below has its own shape, with OtroPeriodo in place of Anterior1900 and
        // MayorPeriodo.
        auto fecha = [&h](int c) {
            h.insert(h.end(), {{c, S::Numeros, A},
                               {c, S::Invalido, I},
                               {c, S::Informado, P},
                               {c, S::Anterior1900, A},
                               {c, S::MayorPeriodo, A},
                               {c, S::MayorHoy, A}});
        };
        // An amount: empty is reported only on screen, non-digits only in an import, and zero or
        // less in both.
        auto importe = [&h](int c) {
            h.insert(h.end(), {{c, S::Informado, P}, {c, S::Numeros, I}, {c, S::MayorCero, A}});
        };
        // A value that may be zero: empty on screen gives ConCeros, and non-digits fail only in an
        // import.
        auto valor = [&h](int c) { h.insert(h.end(), {{c, S::ConCeros, P}, {c, S::Numeros, I}}); };
        using namespace campo;
        // TipoPersona is a code-table field with an extra NoCero check, so its three rows are
        // written out instead of coming from codigoTabla.
        h.insert(h.end(), {{TipoPersona, S::Numeros, A},
                           {TipoPersona, S::Inexistente, A},
                           {TipoPersona, S::NoCero, A}});
        informado(ApellidoNombre);
        codigoTabla(TipoDocumento);
        informado(NumeroDocumento);
        codigoTabla(PaisExpidio);
        codigoTabla(Nacionalidad);
        codigoTabla(PaisResidencia);
        informado(EstadoProvincia);
        informado(CiudadLocalidad);
        informado(Direccion);
        codigoTabla(LugarNacimiento);
        codigoTabla(LugarConstitucion);
        fecha(FechaNacimiento);
        fecha(FechaConstitucion);
        codigoTabla(ResidenciaTributaria);
        // The NIF must be given, and it may not be all zeros.
        h.insert(h.end(), {{NIF, S::Informado, A}, {NIF, S::IgualCero, A}});
        // Invalido, meaning a wrong check digit, can be found only in an import; DeUnPais and
        // IgualInformante compare the CDI with a country's generic CUIT and with the informant's.
        h.insert(h.end(), {{CDI, S::Numeros, A},
                           {CDI, S::Invalido, I},
                           {CDI, S::DeUnPais, A},
                           {CDI, S::IgualInformante, A}});
        // The representative's CUIT repeats the CDI's shape without DeUnPais, and it adds
        // PersonaFisica and IgualCdi, the second compared against the subject's CDI.
        h.insert(h.end(), {{CuitRepresentante, S::Numeros, A},
                           {CuitRepresentante, S::Invalido, I},
                           {CuitRepresentante, S::PersonaFisica, A},
                           {CuitRepresentante, S::IgualCdi, A},
                           {CuitRepresentante, S::IgualInformante, A}});
        // The representative's name depends on the CUIT: BlancosSinCuit is listed before
        // Informado.
        h.insert(h.end(), {{ApellidoNombreRepresentante, S::BlancosSinCuit, A},
                           {ApellidoNombreRepresentante, S::Informado, A}});
        codigoTabla(TipoEntidad);
        // Per the Blancos text, a description is admitted only with code 99 (Otros), so a blank
        // one is checked before Informado.
        h.insert(h.end(),
                 {{DescripcionEntidad, S::Blancos, A}, {DescripcionEntidad, S::Informado, A}});
        informado(Denominacion);

        // The retribution section starts here, and the code-table fields of the subject section
        // end above.
        codigoTabla(TipoRetribucion);
        // FechaPago is not a fecha() field: it must fall in the declared month (OtroPeriodo) and
        // is not checked against 1900 or the period's end.
        h.insert(h.end(), {{FechaPago, S::Numeros, A},
                           {FechaPago, S::Invalido, I},
                           {FechaPago, S::Informado, P},
                           {FechaPago, S::OtroPeriodo, A},
                           {FechaPago, S::MayorHoy, A}});
        importe(MontoPesos);
        h.insert(h.end(), {{TipoMoneda, S::Informado, A}, {TipoMoneda, S::Inexistente, A}});
        importe(MontoMonedaOriginal);
        // Appended right after importe's three rows, so all four of MontoMonedaOriginal's entries
        // stay adjacent.
        h.push_back({MontoMonedaOriginal, S::IgualPesos, A});
        // The withheld tax has the shape of an amount, but MayorPesos takes the place of
        // MayorCero.
        h.insert(h.end(), {{ImpuestoRetenido, S::Informado, P},
                           {ImpuestoRetenido, S::Numeros, I},
                           {ImpuestoRetenido, S::MayorPesos, A}});
        informado(DenominacionEntidad);
        informado(TipoCuenta);
        informado(NumeroCuenta);
        // PaisDestino draws from tblPais, but it checks Informado rather than Numeros.
        h.insert(h.end(), {{PaisDestino, S::Informado, A}, {PaisDestino, S::Inexistente, A}});

        codigoTabla(TipoInversion);
        // DescripcionTenencia lists Numeros and Inexistente after Ceros and Informado instead of
        // using codigoTabla, which keeps its rule's order.
        h.insert(h.end(), {{DescripcionTenencia, S::Ceros, A},
                           {DescripcionTenencia, S::Informado, A},
                           {DescripcionTenencia, S::Numeros, A},
                           {DescripcionTenencia, S::Inexistente, A}});
        h.insert(h.end(),
                 {{DetalleOtrosActivos, S::Blancos, A}, {DetalleOtrosActivos, S::Informado, A}});
        // The investment's key must be given, and it may not be all zeros.
        h.insert(h.end(),
                 {{ClaveInversion, S::Informado, A}, {ClaveInversion, S::DistintoCero, A}});
        // The four values of a placement share the same two-row shape.
        valor(ValorFinal);
        valor(ValorRenta);
        valor(ValorDividendos);
        valor(ValorOtrasRentas);
        return h;
    }();
    return hallazgos;
}

// Keeps a code only when it differs from the last one kept. For example, rows TipoPersona,
// TipoPersona, TipoPersona, ApellidoNombre, TipoDocumento, TipoDocumento give TipoPersona,
// ApellidoNombre, TipoDocumento. The vector is built anew on each call.
std::vector<int> CodigosConRegla()
{
    std::vector<int> codigos;
    for (const HallazgoPosible& h : HallazgosPosibles()) {
        if (codigos.empty() || codigos.back() != h.codigo)
            codigos.push_back(h.codigo);
    }
    return codigos;
}

QString TablaDeCampo(int codigo)
{
    using namespace campo;
    // Seven location fields share tblPais. Any other code, including every field without a table,
    // gives an empty string.
    switch (codigo) {
    case TipoPersona:
        return QStringLiteral("tblTipoPersona");
    case TipoDocumento:
        return QStringLiteral("tblDocumentos");
    case PaisExpidio:
    case Nacionalidad:
    case PaisResidencia:
    case LugarNacimiento:
    case LugarConstitucion:
    case ResidenciaTributaria:
    case PaisDestino:
        return QStringLiteral("tblPais");
    case TipoEntidad:
        return QStringLiteral("tblTipoEntidad");
    case TipoRetribucion:
        return QStringLiteral("tblTipoRetribucion");
    case TipoMoneda:
        return QStringLiteral("tblTipoMoneda");
    case TipoInversion:
        return QStringLiteral("tblTipoInversion_Cuenta");
    case DescripcionTenencia:
        return QStringLiteral("tblDescripcion_Tenencia");
    default:
        return QString();
    }
}

QString NombreTablaDeCampo(int codigo)
{
    const QString tabla = TablaDeCampo(codigo);
    // Eight pairs, one for each distinct table TablaDeCampo can return; a table added there
    // without a pair here gets an empty name, which Completo puts in place of %2. The user names
    // are UTF-8 literals with accents, hence fromUtf8, while the table names are plain ASCII and
    // are compared through QLatin1String.
    static const std::array<std::pair<const char*, const char*>, 8> nombres = {{
        {"tblTipoPersona", "Tipos de Persona"},
        {"tblDocumentos", "Documentos"},
        {"tblPais", "Países"},
        {"tblTipoEntidad", "Tipos de Entidad"},
        {"tblTipoRetribucion", "Tipos de Retribución"},
        {"tblTipoMoneda", "Tipos de Moneda"},
        {"tblTipoInversion_Cuenta", "Tipos de Inversión o Cuenta"},
        {"tblDescripcion_Tenencia", "Descripción de Tenencia"},
    }};
    for (const auto& [t, nombre] : nombres) {
        if (tabla == QLatin1String(t))
            return QString::fromUtf8(nombre);
    }
    // Also reached for a field without a table, since the empty name matches no pair.
    return QString();
}

QString CausaHallazgo(int codigo, Sufijo sufijo)
{
    // The ending's cause, with this field's caption and table name filled in.
    return Completo(Datos(sufijo).causa, codigo);
}

QString RemedioHallazgo(int codigo, Sufijo sufijo)
{
    // The remedy, filled the same way as the cause.
    return Completo(Datos(sufijo).remedio, codigo);
}

const std::vector<FallaPosible>& FallasEjecucion()
{
    // Two entries, each with a description, a number, a cause and a remedy. The number is 13 for
    // the type mismatch and 1 for the missing table.
    static const std::vector<FallaPosible> fallas = {
        {QStringLiteral("No coinciden los tipos"), 13,
         QStringLiteral("Un importe escrito en pantalla no pudo leerse como número (letras, dos "
                        "separadores decimales), o el período activo no es un mes válido."),
         QStringLiteral("Escriba el importe sólo con cifras y la coma decimal de su "
                        "configuración regional; si persiste, vuelva a elegir el período.")},
        {QStringLiteral("No existe la tabla … en la base de datos SI010000.MDB."), 1,
         QStringLiteral("Falta una tabla de códigos en SI010000.MDB: el archivo fue reemplazado "
                        "o dañado."),
         QStringLiteral("Reinstale el programa para recuperar SI010000.MDB; sus declaraciones, en "
                        "Quelnor.MDB, no se modifican.")},
    };
    return fallas;
}

}  // namespace quelnor
