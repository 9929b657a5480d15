#pragma once

// The start sequence of the window program, without any window: it prepares the local
// database, examines the command line the host suite Ardomi passed, identifies the informant
// in the host suite's database kavrel.mdb (name and fiscal address) and fills the run
// context. The caller shows the splash screen with the context, or the refusal and ends.
//
// The steps run in a fixed order that the user can observe: Quelnor.MDB is created when it
// is missing and its stored queries are rebuilt before the command line is looked at, so
// even a refused start leaves the database made.
//
// Error contract: never throws. Every failure is a Rechazo with the box the user must see;
// the caller ends the program after showing it.

#include "base/ContextoEjecucion.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace quelnor {

inline constexpr const char* kArchivoKavrel = "kavrel.mdb";

inline const QString kTituloSinLinea = QStringLiteral("ERROR !!!");
inline const QString kMensajeSinLinea =
    QStringLiteral("El ingreso al sistema se debe realizar por medio del módulo Ardomi.");
// Followed by the command line as received, or by the CUIT as "##-########-#".
inline const QString kMensajeSinContribuyente =
    QStringLiteral("Imposible localizar los datos del contribuyente ");

enum class IconoRechazo { Ninguno, Error };

struct Rechazo {
    QString titulo;  // empty: the box has no title of its own
    QString texto;
    IconoRechazo icono = IconoRechazo::Error;
};

struct ParametrosArranque {
    QString carpetaPrograma;  // the folder of the executable
    QString lineaComandos;    // the whole command line, as received
};

struct ResultadoArranque {
    std::optional<ContextoEjecucion> contexto;  // filled when the start may go on
    Rechazo rechazo;                            // why not, when contexto is empty
    QString aviso;  // the stored queries could not be rebuilt (not fatal; the old ones stay)

    bool aceptado() const { return contexto.has_value(); }
};

ResultadoArranque Arranco(const ParametrosArranque& parametros);

// The command line as the host suite passed it: the arguments after the program's name,
// joined by one blank.
QString LineaComandos(const QStringList& argumentosPrograma);

// The 11 digits of the CUIT on the command line. A line with a dash as 3rd and 12th
// character is read as "NN-NNNNNNNN-N": its 1st-2nd, 4th-11th and 13th characters, whatever
// follows them ignored, as the host suite's dashed form was always read. Any other line is
// taken whole. Empty when the result is not made of exactly 11 digits.
std::optional<QString> CuitDeLinea(const QString& linea);

// The fiscal address from the twelve domicilio columns calle, nro, sector, torre, piso,
// dtoOfLoc, manzana, barrio, tipobarrio, localidad, partido, codPostal: each followed by
// one blank but the last. A NULL column gives an empty text and keeps its blank; nothing
// is trimmed.
QString ArmoDomicilio(const std::vector<QVariant>& columnas);
extern const char* const kColumnasDomicilio[12];

// The operating system's folder, lower-cased, with a trailing separator: the Windows folder
// on Windows, "/usr/" elsewhere.
QString CarpetaSistemaOperativo();

}  // namespace quelnor
