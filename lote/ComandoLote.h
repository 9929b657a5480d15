#pragma once

// The batch command quelnor-lote: declarations and imports without the window program, for
// accountants who file many declarations and for scripts. It runs the same core code as the
// screens (the start sequence, the period screen's header rules, the import, the generation
// flow and the summary form), so a rule is never written twice.
//
//   quelnor-lote --cuit CUIT [--carpeta CARPETA] ORDEN [opciones]
//     declarar --periodo AAAAMM [--secuencia NN] [--sin-movimientos] [--eliminar-datos]
//     importar --periodo AAAAMM --tipo 1|2|3 --archivo RUTA [--reemplazar]
//              [--eliminar-huerfanos]
//     generar --periodo AAAAMM [--destino CARPETA] [--formulario ARCHIVO.pdf]
//             [--sin-colocaciones]
//     copiar-sujetos --periodo AAAAMM --desde AAAAMM [--secuencia-desde NN]
//                    (lote/OrdenCopiarSujetos.h)
//     listar --periodo AAAAMM --listado sujetos|retribuciones|colocaciones|errores --pdf ARCHIVO
//     errores
//     compactar
//     verificar            (lote/OrdenVerificar.h)
//   quelnor-lote [ORDEN] --ayuda
//
// --carpeta is the program folder (by default the executable's); the informant is looked up
// in the host suite exactly as the window program does, and the command takes the exclusive
// use of Quelnor.MDB as the window program does, so the two never write at the same time.
// A question the screens would ask is answered by an option: --eliminar-datos answers Yes to
// the period screen's question whether to delete the period's records (without it, No), and
// --reemplazar answers Yes to the import's replace question (without it, No),
// --eliminar-huerfanos (subjects only) answers Yes to the question whether to delete the
// retributions and placements a subjects import leaves without their subject (without it,
// No; their counts are written either way), and
// --sin-colocaciones answers Yes to the generation's question whether to go on without
// placements in a February (without it, No). Each question and its answer are written to
// `errores`. Paths are used as given.
//
// `generar` runs what the menu command "Generar presentación" runs (generation/core/
// FlujoGeneracion.h): the checks, whose findings go to the error list; the presentation file,
// with the header marked generated; with --destino the submission file packaged and copied
// to that folder; with --formulario the summary form F.4500 rendered into that PDF file
// (the executable starts Qt's graphic part, on the offscreen platform unless another is
// chosen, only for this option).
//
// `listar` writes a listing as the listing screen's "Guardar como PDF" does (lote/OrdenListar.h).
//
// `compactar` runs what the menu command "Compactar base de datos" runs (db/Compactacion.h):
// with the exclusive use of Quelnor.MDB taken, the database is compacted into a copy that
// replaces it in one step; a failure (such as a "pp.cmp" left by an earlier attempt) leaves
// it as it was and ends with status 1.
//
// Output: `errores` writes the error list to `salida`, one row a line in the order the rows
// were written: the record number as a plain integer, a tab, the message. `generar` writes to
// `salida` the presentation file's full path and, with --destino, the submission file's full
// path on a second line (each as soon as it exists, so also when a later step fails). Every
// other message goes to `errores` (standard error), in Spanish.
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
