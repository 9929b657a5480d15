/*
 * Runs the "Generar presentación" command. For a declaration with movements, ControloGeneracion is
 * run first: a database error or failed checks stop there, and failed checks show the errors
 * report. Otherwise FrmGeneracion opens with the counts.
 */
#include "generation/ui/GeneracionMenu.h"

#include "comun/RutinasComunes.h"
#include "generation/core/ControloGeneracion.h"
#include "generation/core/TextosGeneracion.h"
#include "generation/ui/FrmGeneracion.h"
#include "reports/ui/Reportes.h"

namespace quelnor {

using namespace generacion;

void GeneroPresentacionMenu(Sesion& sesion, QWidget* parent, const AjustesGeneracion& ajustes)
{
    Cantidades cantidades;
    // Only "N" runs the checks. Any other value, empty included, opens the summary screen with
    // default counts.
    if (sesion.contexto.SinMovimientosActivo == QStringLiteral("N")) {
        EstadoBarra(sesion, 1);
        const ResultadoControl r = ControloGeneracion(sesion.contexto, *sesion.BaseLocal, [&] {
            // The February question is asked only if ControloGeneracion calls this callback.
            return Pregunto(kTituloAdvertencia, kPreguntaColocaciones, Icono::Advertencia, parent);
        });
        EstadoBarra(sesion, 2);
        if (!r.errorMotor.isEmpty()) {
            MensajeError(r.errorMotor, parent);
            return;
        }
        if (!r.aprobado) {
            // An injected listing in ajustes replaces the report engine's error list.
            if (ajustes.listadoErrores)
                ajustes.listadoErrores(sesion, kTituloErroresGeneracion, parent);
            else
                reportes::ListadoErrores(sesion, kTituloErroresGeneracion, parent,
                                         kTituloListadoErroresGeneracion);
            return;
        }
        cantidades = r.cantidades;
    }

    FrmGeneracion frm(sesion, parent, ajustes);
    frm.cantidades = cantidades;
    frm.Inicializo();
}

}  // namespace quelnor
