#pragma once

// What an order of quelnor-lote is made of, and the routines the orders share. Each order is
// one unit (lote/Orden*.h) that gives its row of the command's table: its name, the options it
// admits and requires, its help and its run. The command (ComandoLote.cpp) takes the line
// apart against the options of every row, answers the help from the rows, prepares what the
// row's run needs (the program folder alone, or the informant's start sequence) and runs it;
// the order checks its values, opens the databases when it needs them and does its work.
//
// Ownership: rows are static, built once; a run gets the line and the environment by reference
// for the length of the call.
//
// Error contract: nothing here throws; a routine that meets a fault writes its Spanish message
// to `errores` and says so in its result.

#include "base/ContextoEjecucion.h"
#include "db/Apertura.h"
#include "db/Database.h"
#include "import/core/DisenioImportacion.h"
#include "lote/ComandoLote.h"
#include "periods/core/Cabeceras.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>
#include <vector>

namespace quelnor::lote {

// The command line taken apart, with its values looked up by name.
struct Linea : LineaLote {
    bool tiene(const char* opcion) const { return valores.contains(QString::fromLatin1(opcion)); }
    QString valor(const char* opcion) const { return valores.value(QString::fromLatin1(opcion)); }
};

// Everything a started order holds: the run context and, once opened, the databases.
struct Entorno {
    ContextoEjecucion contexto;
    db::Bases bases;
};

// An option of the command: its name, the name of its value in the usage (empty for a mark)
// and what it means.
struct OpcionLote {
    QString nombre;
    QString valor;
    QString descripcion;
};

// An order that runs on the program folder alone, without the informant's start.
using EjecutoEnCarpeta = int (*)(const Linea& linea, const QString& carpetaPrograma,
                                 QTextStream& salida, QTextStream& errores);
// An order that runs after the informant's start sequence (the databases not yet opened).
using EjecutoIniciada = int (*)(const Linea& linea, Entorno& entorno, QTextStream& salida,
                                QTextStream& errores);

// One row of the command's table.
struct OrdenLote {
    QString nombre{};
    // The options it admits besides --cuit and --carpeta, in the order its usage lists them,
    // and those it requires.
    QStringList admite{};
    QStringList requiere{};
    // What it does, one usage line each.
    QStringList descripcion{};
    // The options whose meaning the general usage repeats under it.
    QStringList notas{};
    // The options no other order admits, with their meaning; those several orders share are
    // the command's.
    std::vector<OpcionLote> propias{};
    // An order over the host suite's registry (lote/OrdenInformantes.h): no informant's start,
    // so --cuit is its own to require or not.
    bool registro = false;
    // Exactly one of the two runs.
    EjecutoEnCarpeta enCarpeta = nullptr;
    EjecutoIniciada iniciada = nullptr;
};

// The databases opened for the run, with the exclusive use of Quelnor.MDB. false (with the
// message written) when they cannot be.
bool AbroBases(Entorno& entorno, QTextStream& errores);

// The databases opened for the run and the header of the informant's declaration of `periodo`
// read. nullopt with the message written and `estado` set when there is none (kRechazado) or
// the databases fail (kFalla).
std::optional<periodos::Cabecera> AbroDeclaracion(Entorno& entorno, const QString& periodo,
                                                  QTextStream& errores, int& estado);

// The databases' password for an order that runs without the informant's start; nullopt
// with the reason written when it cannot be read.
std::optional<QString> LeoClave(const QString& carpetaPrograma, QTextStream& errores);

// A database failure as every order reports it: its message on a line; the status kFalla.
int FallaBase(const db::DbError& error, QTextStream& errores);

// A period as the options take it: six digits, yyyymm. The reason is written when it is not.
bool PeriodoValido(const QString& periodo, QTextStream& errores);
// A sequence as declarar and copiar-sujetos take it: one or two digits. The reason is written
// when it is not.
bool SecuenciaValida(const QString& secuencia, QTextStream& errores);
// A sequence as diferencias and exportar-presentacion take it: two digits, 00 to 99. The reason
// is written when it is not.
bool SecuenciaNN(const QString& secuencia, QTextStream& errores);
// The kind of records a --tipo value names (1, 2 or 3); nullopt with the reason written.
std::optional<importacion::Tipo> TipoValido(const QString& tipo, QTextStream& errores);

// The refusal of an order on a period without a declaration.
QString SinDeclaracion(const QString& periodo);
// What an order says after it left `cantidad` errors (and `notas` notes) in the error list.
QString ErroresListados(qint64 cantidad, qint64 notas = 0);

// A question the screens ask, answered by an option: the question and " Sí" or " No" on one
// line of `errores`. Returns the answer.
bool Respondo(QTextStream& errores, const QString& pregunta, bool respuesta);

// A message of the screens on one line of standard error: their line breaks become blanks.
QString EnUnaLinea(QString texto);
// A value in a tab-separated line of `salida`: a tab or a line end in it would split the line,
// so each becomes a blank.
QString Celda(QString texto);

}  // namespace quelnor::lote
