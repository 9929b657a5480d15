/*
 * Judges one field value at a time. ValidoCampo turns the origin text into a screen-or-import
 * choice and calls Regla, which dispatches on the field code to an inline check or to one of the
 * Regla* helpers. It then turns any thrown failure into both the returned message and
 * ErrorEjecucion(). Code-table checks go through Existe or ExisteCodigo, which load each table's
 * keys once through Cargo into cargadas_ and keep them for the engine's life; Existe also keeps a
 * direct pointer per TablaId in atajos_. Amounts are read by Numero, which throws FallaEjecucion
 * for text it cannot read, and dates are compared as yyyymmdd text against FinPeriodo (cached per
 * active period) and Hoy.
 */
#include "validation/MotorValidacion.h"

#include "validation/CatalogoMensajes.h"

#include <QFileInfo>
#include <QSet>

#include <exception>
#include <utility>

namespace quelnor {

namespace {

// A failure of the run time met while applying a rule, with the number and description the
// user is told.
struct FallaEjecucion {
    // Passed to TextoErrorEjecucion as the figure between brackets, after descripcion.
    int numero;
    QString descripcion;
};

// The database engine's generic error code, for a code table that does not exist.
constexpr int kErrorBase = 1;

// A date as the rules compare it: yyyymmdd.
QString TextoFecha(const QDate& fecha)
{
    // Packs the date so that its text sorts in date order: month 7 and day 4 add 704, and every
    // year from 1000 to 9999 gives exactly eight digits.
    return QString::number(fecha.year() * 10000 + fecha.month() * 100 + fecha.day());
}

// A text that cannot be read as a number where a rule needs its value.
[[noreturn]] void FallaTipos()
{
    // Takes the first entry of FallasEjecucion() as the type-mismatch failure; ValidoCampo catches
    // the FallaEjecucion, so neither Numero nor FinPeriodo returns past this call.
    const FallaPosible& tipos = FallasEjecucion().front();
    throw FallaEjecucion{tipos.numero, tipos.descripcion};
}

// Message endings (validation/CatalogoMensajes.h keeps their texts, causes and remedies).
constexpr Sufijo kNumeros = Sufijo::Numeros;
constexpr Sufijo kInexistente = Sufijo::Inexistente;
constexpr Sufijo kNoCero = Sufijo::NoCero;
constexpr Sufijo kInformado = Sufijo::Informado;
constexpr Sufijo kIgualCero = Sufijo::IgualCero;
constexpr Sufijo kInvalido = Sufijo::Invalido;
constexpr Sufijo kAnterior1900 = Sufijo::Anterior1900;
constexpr Sufijo kMayorPeriodo = Sufijo::MayorPeriodo;
constexpr Sufijo kMayorHoy = Sufijo::MayorHoy;
constexpr Sufijo kOtroPeriodo = Sufijo::OtroPeriodo;
constexpr Sufijo kDeUnPais = Sufijo::DeUnPais;
constexpr Sufijo kIgualInformante = Sufijo::IgualInformante;
constexpr Sufijo kPersonaFisica = Sufijo::PersonaFisica;
constexpr Sufijo kIgualCdi = Sufijo::IgualCdi;
constexpr Sufijo kBlancosSinCuit = Sufijo::BlancosSinCuit;
constexpr Sufijo kBlancos = Sufijo::Blancos;
constexpr Sufijo kMayorCero = Sufijo::MayorCero;
constexpr Sufijo kIgualPesos = Sufijo::IgualPesos;
constexpr Sufijo kMayorPesos = Sufijo::MayorPesos;
constexpr Sufijo kCeros = Sufijo::Ceros;
constexpr Sufijo kDistintoCero = Sufijo::DistintoCero;
constexpr Sufijo kConCeros = Sufijo::ConCeros;

// Date bounds are compared with the yyyymmdd values as plain text, which for eight-digit texts
// matches numeric order.
const QString kFechaMinima = QStringLiteral("19000101");
// An all-zero date counts as not informed only when the origin is the screen; the import judges it
// through FechaValida instead.
const QString kFechaVacia = QStringLiteral("00000000");
// The "other" kind, compared as exact text, so "099" or " 99" are not taken as it.
const QString kNoventaYNueve = QStringLiteral("99");
// Compared without letter case by the rule of code 104, so "pes" also counts.
const QString kPesos = QStringLiteral("PES");

// Regla and its helpers return this text on failure and a null QString on a pass; ValidoCampo
// tells the two apart with isNull.
QString Falla(int codigo, Sufijo sufijo) { return MensajeRegla(codigo, sufijo); }

// The numeric value of an origin text, read as far as it holds digits; empty is "1".
int ValorOrigen(const QString& origen)
{
    // An empty origin counts as the screens.
    if (origen.isEmpty())
        return 1;
    int i = 0;
    // Leading blanks are skipped, so " 2" still names the import.
    while (i < origen.size() && origen.at(i) == u' ')
        ++i;
    int valor = 0;
    // Reading stops at the first non-digit or once the value reaches 1000: "2x" gives 2, while a
    // text with no leading digit gives 0, which is neither screen nor import.
    for (; i < origen.size() && origen.at(i) >= u'0' && origen.at(i) <= u'9' && valor < 1000; ++i)
        valor = valor * 10 + (origen.at(i).unicode() - u'0');
    return valor;
}

// The kind of placement as a number, so that "04" cut from a file and "4" both name kind 4;
// -1 for a text that is not a number.
int TipoNumerico(const QString& texto)
{
    const QString limpio = texto.trimmed();
    // Texts that EsNumerico rejects, and texts longer than nine characters, which int might not
    // hold, give -1.
    if (!EsNumerico(limpio) || limpio.size() > 9)
        return -1;
    return limpio.toInt();
}

// A code text as the code tables compare it: letter case and trailing blanks do not count.
QString ClaveTexto(const QString& codigo)
{
    // Only trailing blanks are dropped; leading blanks stay part of the key.
    qsizetype fin = codigo.size();
    while (fin > 0 && codigo.at(fin - 1) == u' ')
        --fin;
    bool minusculas = false;
    for (qsizetype i = 0; i < fin && !minusculas; ++i) {
        const QChar c = codigo.at(i);
        // Any lower-case ASCII letter, or any non-ASCII character, forces the upper-casing copy;
        // the non-ASCII case is not examined further.
        minusculas = (c >= u'a' && c <= u'z') || c.unicode() > 0x7f;
    }
    if (fin == codigo.size() && !minusculas)
        return codigo;  // the usual case: no copy
    const QString recortado = codigo.left(fin);
    return minusculas ? recortado.toUpper() : recortado;
}

// A code text as a number, for tables whose keys are stored as numbers.
bool ClaveNumerica(const QString& codigo, double* valor)
{
    // A blank text is never a numeric key. Otherwise the trimmed text must parse whole as a
    // double, so "054" gives 54 and matches a stored 54.
    const QString limpio = codigo.trimmed();
    if (limpio.isEmpty())
        return false;
    bool ok = false;
    *valor = limpio.toDouble(&ok);
    return ok;
}

}  // namespace

// Keys of one code table, split by how they were stored; a code may match either set.
struct MotorValidacion::TablaCodigos {
    QSet<QString> textos;  // keys stored as text, in ClaveTexto form
    QSet<double> numeros;  // keys stored as numbers
};

// Fixed-date form: today becomes yyyymmdd once, and fuenteHoy_ stays empty, so Hoy returns hoy_.
MotorValidacion::MotorValidacion(db::Database& tablas, const ContextoEjecucion& contexto,
                                 const QDate& hoy, ExcepcionesCuit* excepciones)
    : tablas_(tablas), contexto_(contexto), hoy_(TextoFecha(hoy)), excepciones_(excepciones)
{
}

// Source form: hoy_ stays empty, and Hoy calls the source at every date rule.
MotorValidacion::MotorValidacion(db::Database& tablas, const ContextoEjecucion& contexto,
                                 std::function<QDate()> hoy, ExcepcionesCuit* excepciones)
    : tablas_(tablas), contexto_(contexto), fuenteHoy_(std::move(hoy)), excepciones_(excepciones)
{
}

void MotorValidacion::FijoHoy(const QDate& hoy)
{
    // The source must be cleared, because Hoy prefers fuenteHoy_ whenever it is set.
    fuenteHoy_ = nullptr;
    hoy_ = TextoFecha(hoy);
}

// Defined here, where TablaCodigos is complete, so that the unique_ptr members in cargadas_ can be
// destroyed.
MotorValidacion::~MotorValidacion() = default;

QString MotorValidacion::TituloCampo(int codigo)
{
    switch (codigo) {
    case 1: return QStringLiteral("Tipo Persona");
    case 2: return QStringLiteral("Apellido y Nombre");
    case 3: return QStringLiteral("Tipo de Documento");
    case 4: return QStringLiteral("Número de Documento");
    case 5: return QStringLiteral("País que lo Expidió");
    case 6: return QStringLiteral("Nacionalidad Actual");
    case 7: return QStringLiteral("País de Residencia");
    case 8: return QStringLiteral("Estado/Provincia/Departamento");
    case 9: return QStringLiteral("Ciudad/Localidad");
    case 10: return QStringLiteral("Dirección");
    case 11: return QStringLiteral("Lugar de Nacimiento");
    case 12: return QStringLiteral("Lugar de Constitución");
    case 13: return QStringLiteral("Fecha de Nacimiento");
    case 14: return QStringLiteral("Fecha de Constitución");
    case 15: return QStringLiteral("Residencia Tributaria");
    case 16:
        return QStringLiteral(
            "Número de Identificación Tributaria en el país de Residencia (NIF)");
    case 17: return QStringLiteral("Clave de Identificación (CDI)");
    case 18: return QStringLiteral("CUIT del Representante Legal");
    case 19: return QStringLiteral("Apellido y Nombre del Representante Legal");
    case 20: return QStringLiteral("Tipo de Entidad");
    case 21: return QStringLiteral("Descripción Entidad Otros");
    case 22: return QStringLiteral("Denominación o Razón Social");
    case 100: return QStringLiteral("Tipo de Retribución, Ganancia o Enriquecimiento pagado");
    case 101: return QStringLiteral("Fecha de Pago");
    case 102: return QStringLiteral("Monto en Pesos");
    case 103: return QStringLiteral("Tipo de Moneda");
    case 104: return QStringLiteral("Monto en Moneda Original");
    case 105: return QStringLiteral("Impuesto a las Ganancias Retenido");
    case 106: return QStringLiteral("Denominación Entidad Bancaria");
    case 107: return QStringLiteral("Tipo de Cuenta");
    case 108: return QStringLiteral("Número de Cuenta");
    case 109: return QStringLiteral("País cuenta de destino");
    case 200: return QStringLiteral("Tipo Inversión o Cuenta");
    case 201: return QStringLiteral("Descripción Tenencia y/o Custodia de Valores");
    case 202: return QStringLiteral("Detalle Otros Activos");
    case 203: return QStringLiteral("Clave de Identificación de la Inversión");
    case 204: return QStringLiteral("Valor Final");
    case 205: return QStringLiteral("Valor Renta");
    case 206: return QStringLiteral("Valor Dividendos");
    case 207: return QStringLiteral("Valor Otras Rentas");
    default: return QString();
    }
}

bool MotorValidacion::ValidoCampo(int codigo, const QString& valor, const QString& origen,
                                  QString* mensaje)
{
    // Empty related and amount texts make the rules that read them take their "none given" path.
    return ValidoCampo(codigo, valor, QString(), QString(), origen, mensaje);
}

bool MotorValidacion::ValidoCampo(int codigo, const QString& valor, const QString& relacionado,
                                  const QString& monto, const QString& origen, QString* mensaje)
{
    // Resets the previous call's failure, so that ErrorEjecucion() describes only this call.
    if (!errorEjecucion_.isNull())
        errorEjecucion_ = QString();
    // Any origin other than 1 or 2 (for example "x", which gives 0) leaves both flags false, so
    // only the steps that depend on neither flag run.
    const int nroOrigen = ValorOrigen(origen);
    const bool manual = nroOrigen == 1;
    const bool importacion = nroOrigen == 2;

    QString falla;
    // Every exception is caught here: FallaEjecucion from Numero and FinPeriodo, db::DbError from
    // a table read, and anything else. None escapes.
    try {
        falla = Regla(codigo, valor, relacionado, monto, manual, importacion);
    } catch (const FallaEjecucion& e) {
        errorEjecucion_ = TextoErrorEjecucion(e.descripcion, e.numero, contexto_.SeparadorMiles);
    } catch (const db::DbError& e) {
        errorEjecucion_ = TextoErrorEjecucion(e.message(), e.code(), contexto_.SeparadorMiles);
    } catch (const std::exception& e) {
        // A failure without a number is reported with number 0, which prints as empty brackets, as
        // in "Error inesperado ()".
        errorEjecucion_ = TextoErrorEjecucion(QString::fromLocal8Bit(e.what()), 0,
                                              contexto_.SeparadorMiles);
    } catch (...) {
        errorEjecucion_ = TextoErrorEjecucion(QStringLiteral("Error inesperado"), 0,
                                              contexto_.SeparadorMiles);
    }
    // A check that could not be made is not a pass: the value fails with the failure's text.
    if (!errorEjecucion_.isEmpty())
        falla = errorEjecucion_;
    // Only a null text from Regla is a pass; any other text fails.
    if (falla.isNull())
        return true;

    if (mensaje)
        *mensaje = falla;
    return false;
}

QString MotorValidacion::Regla(int codigo, const QString& valor, const QString& relacionado,
                               const QString& monto, bool manual, bool importacion)
{
    switch (codigo) {
    case campo::TipoPersona:
        if (!EsNumerico(valor))
            return Falla(codigo, kNumeros);
        // Existence is checked before the zero test, so a zero value reaches kNoCero without
        // needing the table to hold 0, while an unknown non-zero code gets kInexistente.
        if (!EsCero(valor) && !Existe(kTablaTipoPersona, valor))
            return Falla(codigo, kInexistente);
        if (EsCero(valor))
            return Falla(codigo, kNoCero);
        return {};

    case campo::ApellidoNombre:
    case campo::Denominacion:
    case campo::EstadoProvincia:
    case campo::CiudadLocalidad:
    case campo::Direccion:
    case campo::DenominacionEntidad:
    case campo::TipoCuenta:
    case campo::NumeroCuenta:
        // Free-text fields only need to be present.
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        return {};

    case campo::TipoDocumento:
        return ReglaCodigo(codigo, valor, kTablaDocumentos);
    case campo::PaisExpidio:
    case campo::Nacionalidad:
    case campo::PaisResidencia:
    case campo::LugarNacimiento:
    case campo::LugarConstitucion:
    case campo::ResidenciaTributaria:
        return ReglaCodigo(codigo, valor, kTablaPais);
    case campo::TipoEntidad:
        return ReglaCodigo(codigo, valor, kTablaTipoEntidad);
    case campo::TipoRetribucion:
        return ReglaCodigo(codigo, valor, kTablaTipoRetribucion);
    case campo::TipoInversion:
        return ReglaCodigo(codigo, valor, kTablaTipoInversion);

    case campo::NumeroDocumento:
        // Separators alone do not make a document number.
        if (EstaVacio(LimpioTexto(valor)))
            return Falla(codigo, kInformado);
        return {};

    case campo::NIF:
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        // EsNumerico is tested first, so EsCero, which reads through Numero, is asked only about
        // numeric text; a non-numeric NIF passes once it is filled.
        if (EsNumerico(valor) && EsCero(valor))
            return Falla(codigo, kIgualCero);
        return {};

    case campo::FechaNacimiento:
    case campo::FechaConstitucion:
        return ReglaFecha(codigo, valor, manual, importacion);

    case campo::CDI:
        return ReglaCdi(codigo, valor, importacion);
    case campo::CuitRepresentante:
        return ReglaRepresentante(codigo, valor, relacionado, importacion);

    case campo::ApellidoNombreRepresentante: {
        // The representative's CUIT counts as absent when it is empty or zero. EsCero reads it
        // through Numero, so a related text it cannot read ends in a run-time failure.
        const bool sinCuit = relacionado.isEmpty() || EsCero(relacionado);
        if (sinCuit && !EstaVacio(valor))
            return Falla(codigo, kBlancosSinCuit);
        if (!sinCuit && EstaVacio(valor))
            return Falla(codigo, kInformado);
        return {};
    }

    case campo::DescripcionEntidad:
    case campo::DetalleOtrosActivos:
        // Only "other" (99) entities and holdings carry a free description.
        if (relacionado.isEmpty())
            return {};
        // The kind is compared with "99" as exact text.
        if (relacionado != kNoventaYNueve && !EstaVacio(valor))
            return Falla(codigo, kBlancos);
        if (relacionado == kNoventaYNueve && EstaVacio(valor))
            return Falla(codigo, kInformado);
        return {};

    case campo::FechaPago:
        return ReglaFechaPago(codigo, valor, manual, importacion);

    case campo::MontoPesos:
        return ReglaImporte(codigo, valor, manual, importacion);

    case campo::TipoMoneda:
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        if (!Existe(kTablaTipoMoneda, valor))
            return Falla(codigo, kInexistente);
        return {};

    case campo::MontoMonedaOriginal: {
        // The amount must first pass the same checks as Monto en Pesos; only then are the two
        // amounts compared.
        QString falla = ReglaImporte(codigo, valor, manual, importacion);
        if (!falla.isNull())
            return falla;
        // The amounts are compared only for a PES currency with both texts given: "12345" against
        // a peso amount of "12345" passes, and against "12346" it fails with kIgualPesos.
        const bool pesos = !relacionado.isEmpty() && !monto.isEmpty() &&
                           relacionado.compare(kPesos, Qt::CaseInsensitive) == 0;
        if (pesos && Numero(valor) != Numero(monto))
            return Falla(codigo, kIgualPesos);
        return {};
    }

    case campo::ImpuestoRetenido:
        if (manual && EstaVacio(valor))
            return Falla(codigo, kInformado);
        if (importacion && !EsNumerico(valor))
            return Falla(codigo, kNumeros);
        // The tax may equal the peso amount but not exceed it: with a related value of "100",
        // "100" passes and "101" fails. A blank text reads as 0.
        if (!relacionado.isEmpty() && Numero(valor) > Numero(relacionado))
            return Falla(codigo, kMayorPesos);
        return {};

    case campo::PaisDestino:
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        if (!Existe(kTablaPais, valor))
            return Falla(codigo, kInexistente);
        return {};

    case campo::DescripcionTenencia: {
        // Only kind 4 (custody of securities) describes its holding. The kind is taken by
        // its value: the import cuts it two characters wide ("04"), the screen passes the
        // combo's code ("04"), and both mean kind 4. Its description must then be one of
        // the holdings of the code table, checked here so that neither the screen nor the
        // import stores one that the generation would refuse later.
        if (relacionado.isEmpty())
            return {};
        // Any kind other than 4, including one TipoNumerico cannot read (-1), accepts only numeric
        // descriptions and fails with kCeros otherwise.
        if (TipoNumerico(relacionado) != 4)
            return EsNumerico(valor) ? QString() : Falla(codigo, kCeros);
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        // Kind 4 needs a filled description that is numeric and is found in the holdings table.
        return ReglaCodigo(codigo, valor, kTablaDescripcionTenencia);
    }

    case campo::ClaveInversion:
        if (EstaVacio(valor))
            return Falla(codigo, kInformado);
        // A key of all zeros is refused; a non-numeric key passes once it is filled.
        if (EsNumerico(valor) && EsCero(valor))
            return Falla(codigo, kDistintoCero);
        return {};

    case campo::ValorFinal:
    case campo::ValorRenta:
    case campo::ValorDividendos:
    case campo::ValorOtrasRentas:
        // An empty amount on screen fails; zero is allowed here, unlike in ReglaImporte.
        if (manual && EstaVacio(valor))
            return Falla(codigo, kConCeros);
        if (importacion && !EsNumerico(valor))
            return Falla(codigo, kNumeros);
        return {};

    default:
        // Codes without a rule pass.
        return {};
    }
}

QString MotorValidacion::ReglaCodigo(int codigo, const QString& valor, TablaId tabla)
{
    // The numeric check comes first, so a non-numeric code never causes a table load; Existe then
    // tries both the text keys and the numeric keys.
    if (!EsNumerico(valor))
        return Falla(codigo, kNumeros);
    if (!Existe(tabla, valor))
        return Falla(codigo, kInexistente);
    return {};
}

QString MotorValidacion::ReglaFecha(int codigo, const QString& valor, bool manual,
                                    bool importacion)
{
    if (!EsNumerico(valor))
        return Falla(codigo, kNumeros);
    if (importacion) {
        // Only the import asks FechaValida about the text; screen dates skip that check.
        if (!FechaValida(FechaDDMMAAAA(valor, false)))
            return Falla(codigo, kInvalido);
    } else if (manual && valor == kFechaVacia) {
        return Falla(codigo, kInformado);
    }
    // The bounds are tested in order (before 1900, after the period's last day, after today), and
    // the first one crossed gives the message.
    if (valor < kFechaMinima)
        return Falla(codigo, kAnterior1900);
    // FinPeriodo throws the type failure when the active period is not a valid six-digit yyyymm.
    if (valor > FinPeriodo())
        return Falla(codigo, kMayorPeriodo);
    if (valor > Hoy())
        return Falla(codigo, kMayorHoy);
    return {};
}

QString MotorValidacion::ReglaFechaPago(int codigo, const QString& valor, bool manual,
                                        bool importacion)
{
    if (!EsNumerico(valor))
        return Falla(codigo, kNumeros);
    if (importacion) {
        if (!FechaValida(FechaDDMMAAAA(valor, false)))
            return Falla(codigo, kInvalido);
    } else if (manual && valor == kFechaVacia) {
        return Falla(codigo, kInformado);
    }
    // A value whose first six characters differ from the active period fails, even when it is a
    // real day. Since the month is fixed, no FinPeriodo test is needed; only today bounds it.
    if (QStringView(valor).left(6) != contexto_.PeriodoActivo)
        return Falla(codigo, kOtroPeriodo);
    if (valor > Hoy())
        return Falla(codigo, kMayorHoy);
    return {};
}

QString MotorValidacion::ReglaCdi(int codigo, const QString& valor, bool importacion)
{
    // An empty or all-zero CDI means that none is informed.
    if (!EstaVacio(valor) && !EsNumerico(valor))
        return Falla(codigo, kNumeros);
    // A blank CDI reads as 0, which switches off the CUIT-digit and informant checks below.
    const double numero = Numero(valor);
    // On screen the CUIT entry control has already checked the digit.
    if (importacion && numero != 0 && !CuitValida(valor, excepciones_))
        return Falla(codigo, kInvalido);
    // Tested on the raw text: only a value whose first character is '5' fails.
    if (valor.startsWith(u'5'))
        return Falla(codigo, kDeUnPais);
    // Compared as numbers with the informant's CUIT from the context, so leading zeros do not
    // matter.
    if (numero != 0 && numero == contexto_.CuitContribuyente)
        return Falla(codigo, kIgualInformante);
    return {};
}

QString MotorValidacion::ReglaRepresentante(int codigo, const QString& valor, const QString& cdi,
                                            bool importacion)
{
    if (!EstaVacio(valor) && !EsNumerico(valor))
        return Falla(codigo, kNumeros);
    const double numero = Numero(valor);
    if (importacion && numero != 0 && !CuitValida(valor, excepciones_))
        return Falla(codigo, kInvalido);
    // A non-zero representative CUIT must start with '2', tested on the raw text.
    if (numero != 0 && !valor.startsWith(u'2'))
        return Falla(codigo, kPersonaFisica);
    // The CDI is compared with the value as exact text; an empty or zero CDI skips the test.
    if (numero != 0 && !cdi.isEmpty() && !EsCero(cdi) && cdi == valor)
        return Falla(codigo, kIgualCdi);
    if (numero != 0 && numero == contexto_.CuitContribuyente)
        return Falla(codigo, kIgualInformante);
    return {};
}

QString MotorValidacion::ReglaImporte(int codigo, const QString& valor, bool manual,
                                      bool importacion)
{
    // Zero and negative amounts fail for every origin; a blank text that gets past the first two
    // tests reads as 0 and fails kMayorCero.
    if (manual && EstaVacio(valor))
        return Falla(codigo, kInformado);
    if (importacion && !EsNumerico(valor))
        return Falla(codigo, kNumeros);
    if (Numero(valor) <= 0)
        return Falla(codigo, kMayorCero);
    return {};
}

// The value of a number as the rules read it: imported amounts are plain digits; amounts
// typed on screen use the context's decimal separator and may carry its grouping separator
// and a sign. A blank text is 0. Anything else cannot be read: a run-time failure (13).
double MotorValidacion::Numero(const QString& texto) const
{
    // Plain digits, the import's every case, without building any text.
    if (!texto.isEmpty() && texto.size() <= 18) {
        // Fast path: at most 18 digits always fit in qint64, so entero cannot overflow; "012345"
        // returns 12345.
        qint64 entero = 0;
        bool digitos = true;
        for (QChar c : texto) {
            if (c < u'0' || c > u'9') {
                digitos = false;
                break;
            }
            entero = entero * 10 + (c.unicode() - u'0');
        }
        if (digitos)
            return double(entero);
    }

    // Slow path: screen text with separators, a sign or surrounding blanks.
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty())
        return 0;
    const QChar decimal = contexto_.SeparadorDecimal;
    const QChar miles = contexto_.SeparadorMiles;
    QByteArray numero;
    numero.reserve(limpio.size());
    bool hayDigito = false;
    bool hayDecimal = false;
    // With decimal ',' and grouping '.', "-1.234,5" builds "-1234.5", giving -1234.5. A second
    // decimal separator, a sign after the first character, or any other character throws.
    for (qsizetype i = 0; i < limpio.size(); ++i) {
        const QChar c = limpio.at(i);
        if (c >= u'0' && c <= u'9') {
            numero.append(char(c.unicode()));
            hayDigito = true;
        } else if (c == decimal && !hayDecimal) {
            numero.append('.');
            hayDecimal = true;
        } else if (c == miles && miles != decimal && !hayDecimal && hayDigito) {
            continue;
        } else if ((c == u'-' || c == u'+') && i == 0) {
            numero.append(char(c.unicode()));
        } else {
            FallaTipos();
        }
    }
    // A sign alone, such as "-", has no digit and fails.
    if (!hayDigito)
        FallaTipos();
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    if (!ok)
        FallaTipos();
    return valor;
}

// The last day of the active period's month, as yyyymmdd.
const QString& MotorValidacion::FinPeriodo()
{
    const QString& periodo = contexto_.PeriodoActivo;
    // Recomputed only when the context's active period differs from the one last computed, so a
    // changed context is followed.
    if (periodo != periodoCalculado_ || finPeriodo_.isEmpty()) {
        const QDate primero(periodo.left(4).toInt(), periodo.mid(4, 2).toInt(), 1);
        // Validity is checked after the date is built; non-numeric parts read as 0 and give an
        // invalid date, which also fails.
        if (periodo.size() != 6 || !EsNumerico(periodo) || !primero.isValid())
            FallaTipos();
        // daysInMonth is at least 28, so two digits are always appended: a 30-day month gives the
        // period followed by "30".
        finPeriodo_ = periodo + QString::number(primero.daysInMonth());
        periodoCalculado_ = periodo;
    }
    return finPeriodo_;
}

QString MotorValidacion::Hoy() const
{
    // A source, when set, wins over the fixed text.
    return fuenteHoy_ ? TextoFecha(fuenteHoy_()) : hoy_;
}

bool MotorValidacion::Existe(TablaId tabla, const QString& codigo)
{
    // Indexed by TablaId, so this order must follow the enum's order.
    static const QString nombres[kCantidadTablas] = {
        QStringLiteral("tblTipoPersona"),     QStringLiteral("tblDocumentos"),
        QStringLiteral("tblPais"),            QStringLiteral("tblTipoEntidad"),
        QStringLiteral("tblTipoRetribucion"), QStringLiteral("tblTipoMoneda"),
        QStringLiteral("tblTipoInversion_Cuenta"), QStringLiteral("tblDescripcion_Tenencia"),
    };
    // Keeps the loaded table per TablaId, so later look-ups skip Cargo's lower-casing and map
    // search. The pointer stays valid because cargadas_ owns each table through unique_ptr and no
    // entry is ever erased.
    TablaCodigos*& atajo = atajos_[tabla];
    if (!atajo)
        atajo = &Cargo(nombres[tabla]);
    // Text keys are tried first, in ClaveTexto form; the isEmpty tests skip normalising the code
    // for a table with no keys of that kind.
    if (!atajo->textos.isEmpty() && atajo->textos.contains(ClaveTexto(codigo)))
        return true;
    double numero = 0;
    return !atajo->numeros.isEmpty() && ClaveNumerica(codigo, &numero) &&
           atajo->numeros.contains(numero);
}

bool MotorValidacion::ExisteCodigo(const QString& codigo, const QString& tabla)
{
    // Any table name is accepted; a table that cannot be read throws straight to the caller.
    const TablaCodigos& t = Cargo(tabla);
    if (t.textos.contains(ClaveTexto(codigo)))
        return true;
    double numero = 0;
    return ClaveNumerica(codigo, &numero) && t.numeros.contains(numero);
}

// Reads the keys of a code table once. The key is the column of the table's primary key
// (the index "PrimaryKey"), or its Codigo column when it declares none.
MotorValidacion::TablaCodigos& MotorValidacion::Cargo(const QString& nombre)
{
    // Table names are cached without letter case, so "tblPais" and "TBLPAIS" share one load.
    const QString clave = nombre.toLower();
    auto it = cargadas_.find(clave);
    if (it != cargadas_.end())
        return *it->second;

    // SQLite's table_info gives one row per column, with the name in column 1 and the primary-key
    // position in column 5; a position of 1 marks the key column.
    db::Statement info =
        tablas_.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(db::quoteIdentifier(nombre)));
    QString columna;
    QString codigo;
    QString primera;
    while (info.next()) {
        const QString nombreColumna = info.text(1);
        if (primera.isEmpty())
            primera = nombreColumna;
        if (nombreColumna.compare(QStringLiteral("Codigo"), Qt::CaseInsensitive) == 0)
            codigo = nombreColumna;
        if (info.number(5) == 1)
            columna = nombreColumna;
    }
    info = db::Statement();
    // A table with no columns does not exist; ValidoCampo reports it as a run-time failure, while
    // ExisteCodigo passes it on.
    if (primera.isEmpty()) {
        throw db::DbError(kErrorBase,
                          QStringLiteral("No existe la tabla %1 en la base de datos %2.")
                              .arg(nombre, QFileInfo(tablas_.path()).fileName()));
    }
    // The primary key is preferred, then a column named Codigo, then the first column.
    if (columna.isEmpty())
        columna = codigo.isEmpty() ? primera : codigo;

    auto tabla = std::make_unique<TablaCodigos>();
    db::Statement filas = tablas_.prepare(QStringLiteral("SELECT %1 FROM %2")
                                              .arg(db::quoteIdentifier(columna),
                                                   db::quoteIdentifier(nombre)));
    while (filas.next()) {
        const QVariant valor = filas.value(0);
        // Integer and real keys go to the numeric set and text keys to the text set, so one table
        // may fill both.
        switch (valor.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Double:
            tabla->numeros.insert(valor.toDouble());
            break;
        case QMetaType::QString:
            tabla->textos.insert(ClaveTexto(valor.toString()));
            break;
        default:
            break;  // a null key finds nothing
        }
    }
    return *cargadas_.emplace(clave, std::move(tabla)).first->second;
}

QString TextoErrorEjecucion(const QString& descripcion, qint64 numero, QChar separadorMiles)
{
    QString cifras;
    if (numero != 0) {
        const QString digitos = QString::number(numero < 0 ? -numero : numero);
        for (qsizetype i = 0; i < digitos.size(); ++i) {
            // A separator goes before position i when the digits left from i are a multiple of
            // three: 3021 gives "3", the separator, then "021".
            if (i > 0 && (digitos.size() - i) % 3 == 0)
                cifras += separadorMiles;
            cifras += digitos.at(i);
        }
        if (numero < 0)
            cifras.prepend(u'-');
    }
    return descripcion + QStringLiteral(" (") + cifras + u')';
}

}  // namespace quelnor
