#pragma once

// The run context: the values the start sequence, the main window's load and the period
// screen write, and every other part of the program reads. One instance lives for the whole
// run and is handed to the screens (through the session) and to the batch command.

#include "base/Importes.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace quelnor {

struct ContextoEjecucion {
    double CuitContribuyente = 0;
    QString CuitTexto;              // the 11 digits of the CUIT, without dashes
    QString NombreContribuyente;
    qint32 NroContribuyente = 0;
    QString DomicilioContribuyente;
    QString PeriodoActivo;          // yyyymm, empty until a declaration is chosen
    QString SecuenciaActiva = QStringLiteral("00");
    QString SinMovimientosActivo;   // "S", "N" or empty
    QString CarpetaPrograma;        // each folder ends with the separator
    QString CarpetaSuite;
    QString CarpetaWindows;
    // The notation numbers are shown in: always Argentina's ("1.234,56"), whatever the
    // system's locale (base/Importes.h).
    QChar SeparadorDecimal = kSeparadorDecimal;
    QChar SeparadorMiles = kSeparadorMiles;
    QString VersionPrograma;
    QString NroVerificador;
    QString ArchivoPresentacion;
    QString ClaveBaseDatos;         // from the settings; never shown nor logged

    // The condition that selects the active declaration's rows in every record table, with
    // its values bound separately: "CUIT = ? AND Periodo = ?".
    static QString FiltroDeclaracion() { return QStringLiteral("CUIT = ? AND Periodo = ?"); }
    std::vector<QVariant> ParametrosDeclaracion() const
    {
        return {CuitContribuyente, PeriodoActivo.toDouble()};
    }
    bool HayDeclaracionActiva() const { return !PeriodoActivo.isEmpty(); }
    // A February declaration of a year after 2013: the only ones with placements.
    bool FebreroPosterior2013() const
    {
        return PeriodoActivo.size() == 6 && PeriodoActivo.right(2) == QStringLiteral("02") &&
               PeriodoActivo.left(4).toInt() > 2013;
    }
};

// "##-########-#" of an 11-digit CUIT (given as a number or as its digits).
QString FormatoCuit(double cuit);
QString FormatoCuit(const QString& digitos);

// mm/yyyy of a yyyymm period: the last two characters, "/", the first four. An empty
// period gives "/".
QString FormatoPeriodo(const QString& periodo);

}  // namespace quelnor
