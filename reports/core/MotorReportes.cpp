#include "reports/core/MotorReportes.h"

#include "base/Reloj.h"
#include "db/Database.h"
#include "reports/core/ArmadoReporte.h"
#include "reports/core/DocumentoPdf.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Plantilla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace quelnor::reportes {

namespace {

constexpr int kFilasPorAvance = 250;

// The password of a connect text ";PWD=secret" (other parts are ignored).
QString claveDeConexion(const QString& conexion)
{
    for (const QString& parte : conexion.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(u'=');
        if (igual > 0 && parte.left(igual).trimmed().compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
            return parte.mid(igual + 1);
    }
    return {};
}

bool faltaTabla(const db::DbError& e)
{
    return e.message().contains(QLatin1String("no such table"), Qt::CaseInsensitive);
}

}  // namespace

MotorReportes::MotorReportes() = default;

MotorReportes::~MotorReportes() = default;

void MotorReportes::setArchivoDatos(int indice, const QString& ruta)
{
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
    for (int i = desde; i <= hasta; ++i)
        setFormula(i, QString());
}

QString MotorReportes::Formula(const QString& nombre, const QString& valor)
{
    return nombre + QStringLiteral(" = '") + valor + u'\'';
}

void MotorReportes::setSeleccion(const QString& condicion, std::vector<QVariant> valores)
{
    seleccion_ = condicion;
    valoresSeleccion_ = condicion.trimmed().isEmpty() ? std::vector<QVariant>{} : std::move(valores);
}

void MotorReportes::setSeparadores(QChar decimal, QChar miles)
{
    separadorDecimal_ = decimal;
    separadorMiles_ = miles;
}

int MotorReportes::falla(int status, const QString& detalle)
{
    ultimoError_ = status;
    ultimoErrorTexto_ = MensajeEstado(status).value_or(QStringLiteral("Error interno."));
    detalleError_ = detalle;
    return status;
}

int MotorReportes::imprimir()
{
    if (imprimiendo_)
        return falla(estado::kTrabajoIniciado, QStringLiteral("Ya hay un reporte en preparación."));
    imprimiendo_ = true;
    ultimoPdf_.clear();
    int status = estado::kErrorInterno;
    try {
        status = renderizo();
    } catch (const std::exception& e) {
        status = falla(estado::kErrorInterno, QString::fromLocal8Bit(e.what()));
    }
    imprimiendo_ = false;
    if (status == estado::kCorrecto) {
        ultimoError_ = 0;
        ultimoErrorTexto_.clear();
        detalleError_.clear();
    }
    return status;
}

std::unique_ptr<FuentePaginas> MotorReportes::abro()
{
    soloArmo_ = true;
    const int status = imprimir();
    soloArmo_ = false;
    if (status != estado::kCorrecto)
        return nullptr;
    return std::make_unique<PaginasDocumento>(*documento_);
}

int MotorReportes::renderizo()
{
    if (destino_ < 0 || destino_ > 2)
        return falla(estado::kDestinoInvalido, QStringLiteral("Destino %1.").arg(destino_));

    const QFileInfo info(archivoReporte_);
    if (archivoReporte_.isEmpty() || !info.isFile())
        return falla(estado::kInformeInexistente,
                     QStringLiteral("No existe el reporte %1.").arg(archivoReporte_));
    QFile archivo(archivoReporte_);
    if (!archivo.open(QIODevice::ReadOnly))
        return falla(estado::kErrorAbrirInforme,
                     QStringLiteral("%1: %2").arg(info.fileName(), archivo.errorString()));
    QString motivo;
    const std::optional<Plantilla> plantilla = LeoPlantilla(archivo.readAll(), &motivo);
    if (!plantilla)
        return falla(estado::kErrorAbrirInforme, QStringLiteral("%1: %2").arg(info.fileName(), motivo));

    // Formula slots: each  Name = 'value' . The value runs to the last apostrophe, so a
    // value that holds apostrophes of its own (a name such as O'Brien) arrives whole.
    ValoresReporte valores;
    valores.fecha = Reloj::hoy();
    valores.separadorDecimal = separadorDecimal_;
    valores.separadorMiles = separadorMiles_;
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*'(.*)'\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    for (size_t i = 0; i < formulas_.size(); ++i) {
        if (formulas_[i].trimmed().isEmpty())
            continue;
        const auto m = forma.match(formulas_[i]);
        if (!m.hasMatch())
            return falla(estado::kFormulaMalEscrita,
                         QStringLiteral("La fórmula %1 no tiene la forma Nombre = 'valor'.").arg(i));
        if (!plantilla->declara(m.captured(1)))
            return falla(estado::kFormulaInexistente,
                         QStringLiteral("El reporte %1 no tiene la fórmula %2.")
                             .arg(info.fileName(), m.captured(1)));
        valores.fijo(m.captured(1), m.captured(2));
    }

    std::shared_ptr<Documento> doc;
    if (plantilla->tipo == Plantilla::Tipo::Formulario) {
        doc = std::make_shared<Documento>(ArmoFormulario(*plantilla, valores));
    } else {
        ArmadoListado armado(*plantilla, valores);
        const int status = leoDatos(*plantilla, armado);
        if (status != estado::kCorrecto)
            return status;
        doc = std::make_shared<Documento>(armado.termino());
    }
    doc->titulo = plantilla->descripcion.isEmpty() ? info.completeBaseName() : plantilla->descripcion;
    documento_ = doc;
    if (soloArmo_)
        return estado::kCorrecto;

    switch (destino_) {
    case 0:
        return muestroVista();
    case 1:
        return imprimoEnImpresora(*doc, info);
    default: {
        if (archivoSalida_.isEmpty())
            return falla(estado::kArchivoIncorrecto, QStringLiteral("Falta el archivo de salida."));
        const ResultadoImpresion r = GuardoPdf(*doc, archivoSalida_);
        if (!r.ok)
            return falla(estado::kErrorArchivo, r.error);
        ultimoPdf_ = r.archivoPdf;
        return estado::kCorrecto;
    }
    }
}

int MotorReportes::leoDatos(const Plantilla& plantilla, ArmadoListado& armado)
{
    if (indiceDatosInvalido_)
        return falla(estado::kArchivoDatosFueraDeRango, QStringLiteral("Sólo existe el archivo de datos 0."));
    if (archivoDatos_.isEmpty() || !QFileInfo(archivoDatos_).isFile())
        return falla(estado::kArchivoIncorrecto,
                     QStringLiteral("No existe la base de datos %1.").arg(archivoDatos_));
    const QString clave = clave_.isEmpty() ? claveDeConexion(conexion_) : clave_;
    db::Database base;
    try {
        base = db::Database::open(archivoDatos_, clave, db::Database::Mode::ReadOnly);
    } catch (const db::DbError& e) {
        if (e.code() == db::DbError::kWrongPassword)
            return falla(estado::kClaveIncorrecta, QString());
        if (e.code() == db::DbError::kMissingFile)
            return falla(estado::kArchivoIncorrecto, e.message());
        return falla(estado::kBaseDatosDaniada, e.message());
    }

    try {
        if (!base.hasTable(plantilla.origen) && !base.hasView(plantilla.origen))
            return falla(estado::kTablaInexistente,
                         QStringLiteral("No existe la tabla %1.").arg(plantilla.origen));
        QString sql = QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(plantilla.origen);
        if (!seleccion_.trimmed().isEmpty())
            sql += QStringLiteral(" WHERE (") + seleccion_ + u')';
        db::Statement consulta = base.prepare(sql);
        consulta.bindAll(valoresSeleccion_);

        const auto columnas = ColumnasPlanas(plantilla);
        std::vector<int> indices;
        for (const ColumnaPlantilla* c : columnas) {
            const int k = consulta.columnIndex(c->campo);
            if (k < 0)
                return falla(estado::kErrorAbrirInforme,
                             QStringLiteral("El campo %1 no está en %2.").arg(c->campo, plantilla.origen));
            indices.push_back(k);
        }
        std::vector<QVariant> fila(indices.size());
        while (consulta.next()) {
            for (size_t i = 0; i < indices.size(); ++i)
                fila[i] = consulta.value(indices[i]);
            armado.agrego(fila);
            if (avance_ && armado.filas() % kFilasPorAvance == 0)
                avance_(armado.filas());
        }
    } catch (const db::DbError& e) {
        return falla(faltaTabla(e) ? estado::kTablaInexistente : estado::kBaseDatosDaniada, e.message());
    }
    return estado::kCorrecto;
}

int MotorReportes::muestroVista()
{
    return falla(estado::kVentanaInvalida, QStringLiteral("La vista previa no tiene ventana."));
}

int MotorReportes::imprimoEnImpresora(const Documento& documento, const QFileInfo& plantilla)
{
    const QString ruta =
        QDir(plantilla.absolutePath()).filePath(plantilla.completeBaseName() + QStringLiteral(".pdf"));
    const ResultadoImpresion r = GuardoPdf(documento, ruta);
    if (!r.ok)
        return falla(estado::kErrorArchivo, r.error);
    ultimoPdf_ = r.archivoPdf;
    return estado::kCorrecto;
}

}  // namespace quelnor::reportes
