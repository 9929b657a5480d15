#pragma once

// The statuses the report engine's print returns and the messages the listing screen shows
// for them. 0 and 20000 are success; every other number is a failure.

#include <QString>

#include <optional>

namespace quelnor::reportes {

namespace estado {
inline constexpr int kCorrecto = 0;
inline constexpr int kCorrectoAlternativo = 20000;
inline constexpr int kSinMemoria = 20500;
inline constexpr int kErrorInterno = 20501;
inline constexpr int kVentanaInvalida = 20502;      // preview without a window to show it in
inline constexpr int kInformeInexistente = 20504;   // the template file is missing
inline constexpr int kDestinoInvalido = 20505;
inline constexpr int kArchivoDatosFueraDeRango = 20506;
inline constexpr int kArchivoIncorrecto = 20507;    // the data file is missing or unreadable
inline constexpr int kFormulaInexistente = 20510;   // a slot names a formula the template lacks
inline constexpr int kFormulaMalEscrita = 20515;    // a slot is not  Name = 'value'
inline constexpr int kTrabajoIniciado = 20520;      // print asked for while printing
inline constexpr int kErrorAbrirInforme = 20525;    // the template file is not a valid template
inline constexpr int kSinImpresora = 20526;
inline constexpr int kErrorArchivo = 20530;         // the output file could not be written
inline constexpr int kClaveIncorrecta = 20531;
inline constexpr int kBaseDatosDaniada = 20533;     // any other failure reading the data
inline constexpr int kTablaInexistente = 20537;
inline constexpr int kCancelado = 20545;            // stopped by the user (no message)
}  // namespace estado

inline bool EstadoCorrecto(int status)
{
    return status == estado::kCorrecto || status == estado::kCorrectoAlternativo;
}

// The listing screen's message for a failure status; nullopt for a status it does not know
// (which is then not reported) and for success.
std::optional<QString> MensajeEstado(int status);

}  // namespace quelnor::reportes
