/*
 * Submits a presentation file that is already written, and builds the closing text that names
 * where the submission file went. EntregoSoporte runs the steps in a fixed order and returns at
 * the first one that fails, setting the state and the text to show. TextoFinEntrega is separate
 * and takes the paths once a submission has succeeded.
 */
#include "generation/core/Entrega.h"

#include "generation/core/Filewin.h"
#include "generation/core/Soporte.h"
#include "generation/core/TextosGeneracion.h"

#include <QDir>
#include <QFileInfo>

namespace quelnor::generacion {

QString TextoFinEntrega(const QString& archivoSoporte, const QString& pdfFormulario)
{
    const QFileInfo soporte(archivoSoporte);
    QString t = kFinCorrecto + QStringLiteral("\r\n\r\nArchivo a presentar: ") +
                soporte.fileName() + QStringLiteral("\r\nCarpeta: ") +
                QDir::toNativeSeparators(ConSeparador(soporte.absolutePath()));
    if (!pdfFormulario.isEmpty())
        t += QStringLiteral("\r\nFormulario F.4500: ") + QDir::toNativeSeparators(pdfFormulario);
    return t;
}

ResultadoEntrega EntregoSoporte(const ContextoEjecucion& ctx, const PedidoEntrega& pedido)
{
    using Estado = ResultadoEntrega::Estado;
    ResultadoEntrega r;
    // The refusal comes before packaging, so nothing is created when the destination is the system
    // folder.
    if (EsCarpetaSistema(pedido.destino, ctx.CarpetaWindows)) {
        r.estado = Estado::CarpetaSistema;
        r.mensaje = kCarpetaSistema;
        return r;
    }

    const ResultadoEmpaquetado e = Empaqueto(pedido.archivoPresentacion);
    if (e.codigo != 0) {
        r.estado = Estado::EmpaquetadoFallido;
        r.mensaje = e.mensaje;
        return r;
    }
    if (pedido.empaquetado)
        pedido.empaquetado();

    const QString nombre = QFileInfo(e.archivoSoporte).fileName();
    const QString enPrograma = ConSeparador(ctx.CarpetaPrograma) + nombre;
    // The file is looked up by name in the program folder, not at the path the packaging routine
    // reported; an empty name counts as no file.
    if (nombre.isEmpty() || !QFileInfo(enPrograma).isFile()) {
        LimpioCarpetaSistema(ctx, pedido.destino, nombre);
        r.estado = Estado::SinPresentacion;
        r.mensaje = kSinPresentacion;
        return r;
    }

    QString errorFormulario;
    // The form is produced before the copy, but its failure is held back, so a failed copy is
    // reported in its place.
    const bool formularioOk =
        !pedido.formulario || pedido.formulario(e.archivoSoporte, &errorFormulario);

    if (pedido.copiando)
        pedido.copiando();
    ErrorSoporte copia;
    // When the destination is the program folder no copy is made, and `copia` keeps its default
    // value for the check below.
    if (!MismaCarpeta(pedido.destino, ctx.CarpetaPrograma))
        copia = CopioSoporte(enPrograma, pedido.destino);
    // The clean-up runs before the copy's result is checked, so it happens whether or not the copy
    // worked.
    LimpioCarpetaSistema(ctx, pedido.destino, nombre);
    if (!copia.ok()) {
        r.estado = Estado::CopiaFallida;
        r.mensaje = MensajeSoporte(copia);
        return r;
    }
    // Set before the form's result is checked, so a FormularioFallido result still gives the path
    // of the copied file.
    r.archivoSoporte = ConSeparador(pedido.destino) + nombre;
    if (!formularioOk) {
        r.estado = Estado::FormularioFallido;
        r.mensaje = errorFormulario;
        return r;
    }
    r.estado = Estado::Entregada;
    return r;
}

}  // namespace quelnor::generacion
