#pragma once

// The batch command quelnor-lote: declarations and imports without the window program, for
// accountants who file many declarations and for scripts. It runs the same core code as the
// screens (the start sequence, the period screen's header rules, the import, the generation
// flow and the summary form), so a rule is never written twice.
//
//   quelnor-lote --cuit CUIT [--carpeta CARPETA] ORDEN [opciones]
//   quelnor-lote [--carpeta CARPETA] ORDEN-DEL-REGISTRO [opciones]
//   quelnor-lote [ORDEN] --ayuda
//
// Each order is a unit of its own, with its options, its help and its run (lote/OrdenLote.h
// says what a unit gives; lote/Orden*.h document each order). This unit holds what they
// share: the options several orders admit, the table that maps an order's name to its unit,
// the reading of the line (the first fault from the left answers; then the order's missing
// or foreign options), the usage and help assembled from the table, and the preparation of a
// run: the informant's start sequence, or the program folder alone for the orders that run
// without it (the suite's registry, the check of the database).
//
// --carpeta is the program folder (by default the executable's); the informant is looked up
// in the host suite exactly as the window program does, and the orders take the exclusive
// use of Quelnor.MDB as the window program does, so the two never write at the same time.
// A question the screens would ask is answered by an option (--eliminar-datos, --reemplazar,
// --eliminar-huerfanos, --sin-colocaciones; without it, No); each question and its answer are
// written to `errores`. Paths are used as given.
//
// Output: what an order is asked for (a list, the path of a file it wrote) goes to `salida`;
// every other message goes to `errores` (standard error), in Spanish.
//
// Exit status: 0 when done; 1 when the work ran but was refused by the program's rules
// (a header the period rules refuse, a file with errors, the replace question answered No,
// findings of the generation checks, the system folder as destination, an amount the
// presentation file cannot carry), for `compactar`, when the compaction failed, or, for
// `errores`, when the list is not empty; 2 for wrong usage or a failure of the
// system (the database in use by another process, a file that cannot be read or written, a
// database error, a copy or a form that failed).
//
// Error contract: never throws.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <optional>
#include <utility>
#include <vector>

namespace quelnor::lote {

inline constexpr int kHecho = 0;
inline constexpr int kRechazado = 1;
inline constexpr int kFalla = 2;

// argumentos: the command's arguments, without the program's name. carpetaPorDefecto: the
// program folder when --carpeta is not given.
int EjecutoLote(const QStringList& argumentos, const QString& carpetaPorDefecto,
                QTextStream& salida, QTextStream& errores);

// The usage text: every order, with what it does; shown for --ayuda and after a wrong line.
QString Uso();

// The answer to --ayuda (also -h and --help): after an order, what that order does and each of
// its options with its meaning; otherwise the usage text and how to ask for an order's help.
QString Ayuda(const QString& orden);

// The help of every order, from the same table as Uso and Ayuda, for the manual page
// (lote/ManualLote.h) and the user guide: its synopsis ("generar --periodo AAAAMM
// [--destino CARPETA] …"), what it does, and each option it admits (--cuit and --carpeta
// first) with its meaning.
struct AyudaOrden {
    QString nombre;
    bool registro = false;  // an order over the suite's registry: no --cuit of the command's
    QString sinopsis;
    QStringList descripcion;
    std::vector<std::pair<QString, QString>> opciones;  // form, meaning
};
std::vector<AyudaOrden> AyudaOrdenes();
// The usage's line on the exit statuses.
QString EstadosSalida();

// The command line taken apart as EjecutoLote takes it (base/LineaOpciones.h walks it, the
// first fault from the left answers), without running anything: the order,
// every option given with its value ("" for a mark; --cuit's value is what the start sequence
// reads the CUIT from) and whether help was asked.
struct LineaLote {
    QString orden;
    QMap<QString, QString> valores;
    bool ayuda = false;
};
// nullopt when the line is well formed or asks for help; otherwise the reason, in Spanish.
std::optional<QString> AnalizoLinea(const QStringList& argumentos, LineaLote& linea);

}  // namespace quelnor::lote
