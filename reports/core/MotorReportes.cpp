/*
 * Stands in for a report engine. Callers set the template, data file, password, formula slots,
 * selection, order and destination, then call imprimir. They can call abro instead to get a page
 * source they draw themselves. armo reads the template, checks every non-blank formula slot
 * against it and stores either an in-memory form document or a database-backed listing in fuente_.
 * renderizo counts the pages when needed, then routes fuente_ to the preview, to a PDF beside the
 * template (destination 1) or to archivoSalida_ (destination 2). Each failure goes through falla,
 * which keeps the status, its message and a detail until a later success clears them. imprimiendo_
 * blocks a second run from starting inside the first.
 */
#include "reports/core/MotorReportes.h"

#include "base/Reloj.h"
#include "reports/core/ArmadoReporte.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/PaginasListado.h"
#include "reports/core/Plantilla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quelnor::reportes {

namespace {

// The password of a connect text ";PWD=secret" (other parts are ignored).
QString claveDeConexion(const QString& conexion)
{
    // The first PWD part wins. The key is compared trimmed and without regard to case, but the
    // value keeps its spaces: " pwd = x" gives " x". A semicolon always ends the password.
    for (const QString& parte : conexion.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(u'=');
        // igual > 0 rejects parts with an empty key, such as "=abc".
        if (igual > 0 &&
            parte.left(igual).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            return parte.mid(igual + 1);
    }
    return {};
}

}  // namespace

MotorReportes::MotorReportes() = default;

MotorReportes::~MotorReportes() = default;

void MotorReportes::setArchivoDatos(int indice, const QString& ruta)
{
    // Only index 0 exists. Any other index leaves the stored path unchanged and raises a flag that
    // armo reports for listing templates only. A later call with index 0 clears the flag.
    if (indice != 0) {
        indiceDatosInvalido_ = true;
        return;
    }
    indiceDatosInvalido_ = false;
    archivoDatos_ = ruta;
}

void MotorReportes::setFormula(int indice, const QString& texto)
{
    if (indice < 0)
        return;
    // Negative indices are ignored. Larger ones grow the vector, and the slots in between are left
    // empty.
    if (size_t(indice) >= formulas_.size())
        formulas_.resize(size_t(indice) + 1);
    formulas_[size_t(indice)] = texto;
}

QString MotorReportes::formula(int indice) const
{
    return indice >= 0 && size_t(indice) < formulas_.size() ? formulas_[size_t(indice)] : QString();
}

void MotorReportes::vacioFormulas(int desde, int hasta)
{
    // Both ends are inclusive: (0, 40) sets 41 slots and grows the vector to at least 41.
    for (int i = desde; i <= hasta; ++i)
        setFormula(i, QString());
}

QString MotorReportes::Formula(const QString& nombre, const QString& valor)
{
    // The value is not escaped: ("Nombre", "O'Brien") gives "Nombre = 'O'Brien'", which armo's
    // greedy match reads back as O'Brien.
    return nombre + QStringLiteral(" = '") + valor + u'\'';
}

void MotorReportes::setSeleccion(const QString& condicion, std::vector<QVariant> valores)
{
    seleccion_ = condicion;
    // A blank condition discards the values, so no bound values outlive the condition they
    // belonged to.
    valoresSeleccion_ =
        condicion.trimmed().isEmpty() ? std::vector<QVariant>{} : std::move(valores);
}

int MotorReportes::falla(int status, const QString& detalle)
{
    ultimoError_ = status;
    // A status MensajeEstado does not know, such as kCancelado, gets the generic internal-error
    // text.
    ultimoErrorTexto_ = MensajeEstado(status).value_or(QStringLiteral("Error interno."));
    detalleError_ = detalle;
    return status;
}

int MotorReportes::imprimir()
{
    // The flag is not touched here, so the run already in progress keeps it set.
    if (imprimiendo_)
        return falla(estado::kTrabajoIniciado, QStringLiteral("Ya hay un reporte en preparación."));
    imprimiendo_ = true;
    // Cleared before rendering, so a failed run never leaves the previous run's PDF path behind.
    ultimoPdf_.clear();
    int status = estado::kErrorInterno;
    // An exception thrown while rendering becomes kErrorInterno with what() as the detail. The
    // flag is reset on both paths.
    try {
        status = renderizo();
    } catch (const std::exception& e) {
        status = falla(estado::kErrorInterno, QString::fromLocal8Bit(e.what()));
    }
    imprimiendo_ = false;
    // Only kCorrecto clears the recorded error, and it is the only success status this engine
    // produces.
    if (status == estado::kCorrecto) {
        ultimoError_ = 0;
        ultimoErrorTexto_.clear();
        detalleError_.clear();
    }
    return status;
}

std::shared_ptr<FuentePaginas> MotorReportes::abro()
{
    if (imprimiendo_) {
        falla(estado::kTrabajoIniciado, QStringLiteral("Ya hay un reporte en preparación."));
        return nullptr;
    }
    imprimiendo_ = true;
    int status = estado::kErrorInterno;
    try {
        // Builds the source without rendering it. The caller shares ownership of the returned
        // source with fuente_, and the next armo only drops the engine's own reference.
        status = armo(QFileInfo(archivoReporte_));
    } catch (const std::exception& e) {
        status = falla(estado::kErrorInterno, QString::fromLocal8Bit(e.what()));
    }
    imprimiendo_ = false;
    if (status != estado::kCorrecto)
        return nullptr;
    ultimoError_ = 0;
    ultimoErrorTexto_.clear();
    detalleError_.clear();
    return fuente_;
}

int MotorReportes::armo(const QFileInfo& info)
{
    // Reset first, so a failed armo never leaves the previous source in place.
    fuente_.reset();
    // An empty path, or a path that is not a regular file, is reported as a missing report.
    if (archivoReporte_.isEmpty() || !info.isFile())
        return falla(estado::kInformeInexistente,
                     QStringLiteral("No existe el reporte %1.").arg(archivoReporte_));
    QFile archivo(archivoReporte_);
    if (!archivo.open(QIODevice::ReadOnly))
        return falla(estado::kErrorAbrirInforme,
                     QStringLiteral("%1: %2").arg(info.fileName(), archivo.errorString()));
    QString motivo;
    std::optional<Plantilla> leida = LeoPlantilla(archivo.readAll(), &motivo);
    if (!leida)
        return falla(estado::kErrorAbrirInforme,
                     QStringLiteral("%1: %2").arg(info.fileName(), motivo));
    const auto plantilla = std::make_shared<const Plantilla>(std::move(*leida));

    // Formula slots: each  Name = 'value' . The value runs to the last apostrophe, so a
    // value that holds apostrophes of its own (a name such as O'Brien) arrives whole.
    ValoresReporte valores;
    valores.fecha = Reloj::hoy();
    // Compiled once. The greedy (.*) runs to the last apostrophe, and DotMatchesEverythingOption
    // lets a value span line breaks.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'(.*)'\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (size_t i = 0; i < formulas_.size(); ++i) {
        // Blank slots, such as the ones vacioFormulas cleared, are skipped without any check.
        if (formulas_[i].trimmed().isEmpty())
            continue;
        const auto m = forma.match(formulas_[i]);
        // The message names the slot index, for example "La fórmula 3 …".
        if (!m.hasMatch())
            return falla(
                estado::kFormulaMalEscrita,
                QStringLiteral("La fórmula %1 no tiene la forma Nombre = 'valor'.").arg(i));
        // The template must declare the name. The first bad slot stops the build.
        if (!plantilla->declara(m.captured(1)))
            return falla(estado::kFormulaInexistente,
                         QStringLiteral("El reporte %1 no tiene la fórmula %2.")
                             .arg(info.fileName(), m.captured(1)));
        valores.fijo(m.captured(1), m.captured(2));
    }

    // Falls back to the template file's base name: "Sujetos.rpt" gives "Sujetos".
    const QString titulo =
        plantilla->descripcion.isEmpty() ? info.completeBaseName() : plantilla->descripcion;
    // A form reads no data file, so the data-index flag and the connection settings only matter
    // past this point.
    if (plantilla->tipo == Plantilla::Tipo::Formulario) {
        Documento doc = ArmoFormulario(*plantilla, valores);
        doc.titulo = titulo;
        fuente_ = std::make_shared<PaginasDocumento>(std::move(doc));
        return estado::kCorrecto;
    }

    // This is where a setArchivoDatos call with an index other than 0 is finally reported.
    if (indiceDatosInvalido_)
        return falla(estado::kArchivoDatosFueraDeRango,
                     QStringLiteral("Sólo existe el archivo de datos 0."));
    Documento hoja;
    hoja.titulo = titulo;
    hoja.papel = plantilla->papel;
    hoja.orientacion = plantilla->orientacion;
    hoja.margenDerecho = Mm(plantilla->margenes.right());
    ConsultaListado consulta;
    consulta.base = archivoDatos_;
    // The direct password from setClave wins; the PWD of the connect text is used only when it is
    // empty.
    consulta.clave = clave_.isEmpty() ? claveDeConexion(conexion_) : clave_;
    consulta.origen = plantilla->origen;
    consulta.seleccion = seleccion_;
    consulta.valores = valoresSeleccion_;
    consulta.orden = orden_;
    int status = estado::kErrorInterno;
    QString detalle;
    // Abro reports its status and detail through the out parameters. A null result means failure
    // with those values.
    std::shared_ptr<PaginasListado> listado = PaginasListado::Abro(
        plantilla, valores, std::move(hoja), std::move(consulta), &status, &detalle);
    if (!listado)
        return falla(status, detalle);
    fuente_ = listado;
    return estado::kCorrecto;
}

int MotorReportes::renderizo()
{
    // 0 is the preview, 1 the printer and 2 a file; this is checked before the template is read.
    if (destino_ < 0 || destino_ > 2)
        return falla(estado::kDestinoInvalido, QStringLiteral("Destino %1.").arg(destino_));
    const QFileInfo info(archivoReporte_);
    const int status = armo(info);
    if (status != estado::kCorrecto)
        return status;

    // The preview counts its pages itself, showing the first one meanwhile; the printer and
    // the PDF need the count before the first page.
    if (destino_ != 0) {
        // While counting, avance is given the pages counted so far and a total of 0. It returns
        // false to stop.
        const bool contado = fuente_->pagino([this](int paginas) { return avance(paginas, 0); });
        // When counting stops, a non-empty error() means a read failure; otherwise the user
        // cancelled.
        if (!contado) {
            if (!fuente_->error().isEmpty())
                return falla(estado::kBaseDatosDaniada, fuente_->error());
            return falla(estado::kCancelado, QStringLiteral("Cancelado por el usuario."));
        }
    }

    switch (destino_) {
    case 0:
        // Always fails, because muestroVista has no window to show the preview in.
        return muestroVista();
    case 1:
        return imprimoEnImpresora(*fuente_, info);
    default: {
        // The file destination needs an output path.
        if (archivoSalida_.isEmpty())
            return falla(estado::kArchivoIncorrecto, QStringLiteral("Falta el archivo de salida."));
        const ResultadoImpresion r =
            GuardoPdf(*fuente_, archivoSalida_,
                      [this](int hechas, int total) { return avance(hechas, total); });
        if (r.cancelado)
            return falla(estado::kCancelado, QStringLiteral("Cancelado por el usuario."));
        // If the source recorded an error, a page could not be read. Otherwise writing the file
        // failed, and r.error says why.
        if (!r.ok)
            return falla(
                fuente_->error().isEmpty() ? estado::kErrorArchivo : estado::kBaseDatosDaniada,
                fuente_->error().isEmpty() ? r.error : fuente_->error());
        ultimoPdf_ = r.archivoPdf;
        return estado::kCorrecto;
    }
    }
}

int MotorReportes::muestroVista()
{
    return falla(estado::kVentanaInvalida, QStringLiteral("La vista previa no tiene ventana."));
}

QString MotorReportes::nombrePdf(const QFileInfo& plantilla) const
{
    // Example: with no name set, "/prog/Sujetos.rpt" gives "Sujetos".
    return nombrePdf_.isEmpty() ? plantilla.completeBaseName() : nombrePdf_;
}

int MotorReportes::imprimoEnImpresora(FuentePaginas& fuente, const QFileInfo& plantilla)
{
    // The printer destination writes a PDF in the template's folder, for example
    // "/prog/Sujetos.pdf", and replaces any earlier file of that name.
    const QString ruta = QDir(plantilla.absolutePath())
                             .filePath(nombrePdf(plantilla) + QStringLiteral(".pdf"));
    const ResultadoImpresion r =
        GuardoPdf(fuente, ruta, [this](int hechas, int total) { return avance(hechas, total); });
    if (r.cancelado)
        return falla(estado::kCancelado, QStringLiteral("Cancelado por el usuario."));
    if (!r.ok)
        return falla(estado::kErrorArchivo, r.error);
    ultimoPdf_ = r.archivoPdf;
    return estado::kCorrecto;
}

}  // namespace quelnor::reportes
