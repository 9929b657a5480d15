#pragma once

// The field rule engine: whether one field value of a subject (record 02), retribution
// (record 03) or placement (record 04) is acceptable, with the message the user reads when
// it is not. The entry screens and the file import call the same rules, so a value is
// judged with the same words wherever it comes from.
//
// A rule is chosen by a field code (namespace campo below). The origin says who asks:
// "1" (or empty) the entry screens, "2" the import; some rules differ between them. The
// engine only judges: it returns its finding (the message) and writes nothing. The import
// writes each finding to the error list itself (ListaErrores), in capital letters, with the
// line's number.
//
// Today's date, which the date rules compare with, is an input: a fixed date (the import
// passes the day it started, once) or a source asked at every date rule (the screens pass
// Reloj::hoy, so a screen left open past midnight judges by the new day).
//
// Code look-ups: each code table of SI010000.MDB is read once, on its first use, into a
// set held by the engine; after that a look-up touches no database. A code text is looked
// up ignoring letter case and trailing blanks; a table whose keys are stored as numbers is
// looked up by numeric value ("054" finds 54).
//
// Ownership: the engine keeps references to the code tables' database and the run context,
// and the optional exception list; all of them must outlive it. It reads the active period,
// the informant's CUIT and the separators from the context at every call, so a context
// that changes between calls is followed. One engine serves any number of calls; an
// import uses one engine for the whole file.
//
// Error contract: ValidoCampo never throws. A failure of the run time inside a rule (a code
// table or the host suite's exception list that cannot be read, a screen amount that is not
// a number) makes the value fail: the message is the failure's description followed by its
// number between brackets (TextoErrorEjecucion) and the same text is kept in
// ErrorEjecucion(); the import writes it to the error list like any other finding.
// ExisteCodigo throws db::DbError.

#include "base/ContextoEjecucion.h"
#include "base/Rutinas.h"
#include "db/Database.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>

namespace quelnor {

inline const QString kOrigenManual = QStringLiteral("1");
inline const QString kOrigenImportacion = QStringLiteral("2");

// Field codes. Subjects 1 to 22, retributions 100 to 109, placements 200 to 207.
namespace campo {
inline constexpr int TipoPersona = 1;
inline constexpr int ApellidoNombre = 2;
inline constexpr int TipoDocumento = 3;
inline constexpr int NumeroDocumento = 4;
inline constexpr int PaisExpidio = 5;
inline constexpr int Nacionalidad = 6;
inline constexpr int PaisResidencia = 7;
inline constexpr int EstadoProvincia = 8;
inline constexpr int CiudadLocalidad = 9;
inline constexpr int Direccion = 10;
inline constexpr int LugarNacimiento = 11;
inline constexpr int LugarConstitucion = 12;
inline constexpr int FechaNacimiento = 13;
inline constexpr int FechaConstitucion = 14;
inline constexpr int ResidenciaTributaria = 15;
inline constexpr int NIF = 16;
inline constexpr int CDI = 17;
inline constexpr int CuitRepresentante = 18;            // related: the CDI
inline constexpr int ApellidoNombreRepresentante = 19;  // related: the representative's CUIT
inline constexpr int TipoEntidad = 20;
inline constexpr int DescripcionEntidad = 21;           // related: the Tipo de Entidad
inline constexpr int Denominacion = 22;

inline constexpr int TipoRetribucion = 100;
inline constexpr int FechaPago = 101;
inline constexpr int MontoPesos = 102;
inline constexpr int TipoMoneda = 103;
inline constexpr int MontoMonedaOriginal = 104;  // related: Tipo de Moneda; amount: Monto en Pesos
inline constexpr int ImpuestoRetenido = 105;     // related: the Monto en Pesos
inline constexpr int DenominacionEntidad = 106;
inline constexpr int TipoCuenta = 107;
inline constexpr int NumeroCuenta = 108;
inline constexpr int PaisDestino = 109;

inline constexpr int TipoInversion = 200;
inline constexpr int DescripcionTenencia = 201;  // related: the Tipo Inversión o Cuenta
inline constexpr int DetalleOtrosActivos = 202;  // related: the Descripción Tenencia
inline constexpr int ClaveInversion = 203;
inline constexpr int ValorFinal = 204;
inline constexpr int ValorRenta = 205;
inline constexpr int ValorDividendos = 206;
inline constexpr int ValorOtrasRentas = 207;
}  // namespace campo

class MotorValidacion {
public:
    // tablas: SI010000.MDB (BaseTablas). hoy: today's date, fixed for every call (until
    // FijoHoy), or a source asked at every date rule. excepciones: the host suite's CUIT
    // exception lists, consulted only when a CUIT's check digit fails; null means there are
    // none.
    MotorValidacion(db::Database& tablas, const ContextoEjecucion& contexto, const QDate& hoy,
                    ExcepcionesCuit* excepciones = nullptr);
    MotorValidacion(db::Database& tablas, const ContextoEjecucion& contexto,
                    std::function<QDate()> hoy, ExcepcionesCuit* excepciones = nullptr);
    ~MotorValidacion();
    MotorValidacion(const MotorValidacion&) = delete;
    MotorValidacion& operator=(const MotorValidacion&) = delete;

    // Today's date from now on, fixed (a source given before is dropped).
    void FijoHoy(const QDate& hoy);

    // True when the value passes the rule of the field code; a code without a rule passes.
    // On failure *mensaje (when not null) receives the finding: the message as the screens
    // show it (the import writes it in capitals). On success *mensaje is left untouched.
    //   valor       the field's text as typed or as cut from the import line
    //   relacionado the other field the rule depends on (see campo), empty for none
    //   monto       the Monto en Pesos, for code 104 only
    //   origen      "1" or empty: entry screen; "2": import
    // Amounts typed on screen are read with the context's decimal separator; imported
    // amounts are plain digits (hundredths).
    bool ValidoCampo(int codigo, const QString& valor, const QString& relacionado,
                     const QString& monto, const QString& origen, QString* mensaje);
    // The same, for the rules without related values.
    bool ValidoCampo(int codigo, const QString& valor, const QString& origen, QString* mensaje);

    // The run-time failure met by the last ValidoCampo call, as TextoErrorEjecucion writes
    // it; empty when there was none. The import reads it to tell the user once, besides the
    // rows of the error list.
    const QString& ErrorEjecucion() const { return errorEjecucion_; }

    // Whether the code is a key of the named code table of SI010000.MDB. The table is read
    // once, on first use. A table that does not exist throws db::DbError.
    bool ExisteCodigo(const QString& codigo, const QString& tabla);

    // The caption of a field code as its messages name it; empty for a code without rule.
    static QString TituloCampo(int codigo);

private:
    struct TablaCodigos;
    enum TablaId {
        kTablaTipoPersona,
        kTablaDocumentos,
        kTablaPais,
        kTablaTipoEntidad,
        kTablaTipoRetribucion,
        kTablaTipoMoneda,
        kTablaTipoInversion,
        kTablaDescripcionTenencia,
        kCantidadTablas
    };

    QString Regla(int codigo, const QString& valor, const QString& relacionado,
                  const QString& monto, bool manual, bool importacion);
    QString ReglaCodigo(int codigo, const QString& valor, TablaId tabla);
    QString ReglaFecha(int codigo, const QString& valor, bool manual, bool importacion);
    QString ReglaFechaPago(int codigo, const QString& valor, bool manual, bool importacion);
    QString ReglaCdi(int codigo, const QString& valor, bool importacion);
    QString ReglaRepresentante(int codigo, const QString& valor, const QString& cdi,
                               bool importacion);
    QString ReglaImporte(int codigo, const QString& valor, bool manual, bool importacion);

    bool Existe(TablaId tabla, const QString& codigo);
    TablaCodigos& Cargo(const QString& nombre);
    double Numero(const QString& texto) const;
    bool EsCero(const QString& texto) const { return Numero(texto) == 0; }
    const QString& FinPeriodo();
    QString Hoy() const;

    db::Database& tablas_;
    const ContextoEjecucion& contexto_;
    std::function<QDate()> fuenteHoy_;  // asked at every date rule, when given
    QString hoy_;                       // the fixed date as yyyymmdd, otherwise
    ExcepcionesCuit* excepciones_;
    std::map<QString, std::unique_ptr<TablaCodigos>> cargadas_;  // by lower-case name
    std::array<TablaCodigos*, kCantidadTablas> atajos_{};
    QString periodoCalculado_;
    QString finPeriodo_;
    QString errorEjecucion_;
};

// The text a run-time failure is reported with: the description, " (", the number written
// with a grouping separator every three digits (nothing for 0), and ")". For example
// "No coinciden los tipos (13)", or "... (3.021)" where the grouping separator is ".".
QString TextoErrorEjecucion(const QString& descripcion, qint64 numero, QChar separadorMiles);

}  // namespace quelnor
