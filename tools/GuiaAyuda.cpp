/*
 * Expands the HTML user guide from a template. ArmoGuia copies the template and replaces each <!--
 * generado: que argumento --> mark with a generated part: the message reference, a field table per
 * screen, a layout table per record type, the batch chapter or the version. GeneroAyuda reads the
 * template, opens SI010000.MDB read-only for the layout rows, and writes the guide and the batch
 * tool's manual page. Field tables link into the message reference through AnclaMensaje, and their
 * rows reach rule codes through PantallasConCampos. An empty part stands for failure, with the
 * reason in *error.
 */
#include "tools/GuiaAyuda.h"

#include "base/Version.h"
#include "lote/ComandoLote.h"
#include "lote/ManualLote.h"
#include "validation/CatalogoMensajes.h"
#include "validation/MotorValidacion.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>

namespace quelnor::tools {

namespace {

// Text from the database, the rule catalogue and the batch help passes through this before
// entering the HTML; anchor names built from codes go in as they are.
QString H(const QString& texto)
{
    return texto.toHtmlEscaped();
}

QString Donde(Origen origen)
{
    // Origen::Ambos leaves the switch and gets the combined wording, as does any value outside the
    // listed cases.
    switch (origen) {
    case Origen::Pantalla:
        return QStringLiteral("en pantalla");
    case Origen::Importacion:
        return QStringLiteral("al importar");
    case Origen::Ambos:
        break;
    }
    return QStringLiteral("en pantalla y al importar");
}

// One row of DisenioImportacion.
struct FilaDisenio {
    int orden = 0;
    QString descripcion;
    int desde = 0;
    int hasta = 0;
    QString tipoDatos;
    int longitud = 0;
    QString formato;
};

// The layout of a record type, in Orden order; row 0 describes the whole record.
std::vector<FilaDisenio> LeoDisenio(db::Database& tablas, const QString& tipo)
{
    std::vector<FilaDisenio> filas;
    // Orden is stored as DOUBLE, so it is cast in order to sort as whole numbers; the row with
    // Orden 0, when present, comes first. Numbers are read as doubles and truncated to int.
    db::Statement st = tablas.prepare(
        QStringLiteral("SELECT Orden, Descripcion, Desde, Hasta, TipoDatos, Longitud, Formato "
                       "FROM DisenioImportacion WHERE Tipo = ? ORDER BY CAST(Orden AS INTEGER)"));
    st.bind(1, tipo);
    while (st.next()) {
        filas.push_back({int(st.number(0)), st.text(1), int(st.number(2)), int(st.number(3)),
                         st.text(4), int(st.number(5)), st.text(6)});
    }
    return filas;
}

// The rule engine's field codes a layout row stands for: the captions its description
// joins with " / " ("Tipo de Documento / Tipo de Entidad").
std::vector<int> CodigosDeFila(const FilaDisenio& fila)
{
    std::vector<int> codigos;
    // A part must equal a field title exactly. Codes come back in CodigosConRegla order, not
    // description order, and a description that matches no title yields no codes, so TablaCampos
    // shows that row with its format only.
    const QStringList partes = fila.descripcion.split(QStringLiteral(" / "));
    for (int codigo : CodigosConRegla()) {
        if (partes.contains(MotorValidacion::TituloCampo(codigo)))
            codigos.push_back(codigo);
    }
    return codigos;
}

// The messages of a field, as links into the reference.
QString EnlacesMensajes(int codigo)
{
    // Each link targets AnclaMensaje(codigo, sufijo), the anchor ReferenciaMensajes writes before
    // that message. A field with no possible findings gives the empty text.
    QStringList enlaces;
    for (const HallazgoPosible& h : HallazgosPosibles()) {
        if (h.codigo == codigo) {
            enlaces << QStringLiteral("<a href=\"#%1\">%2</a>")
                           .arg(AnclaMensaje(codigo, int(h.sufijo)),
                                H(TextoSufijo(h.sufijo).trimmed()));
        }
    }
    return enlaces.join(QStringLiteral("; "));
}

const PantallaCampos* BuscoPantalla(const QString& pantalla)
{
    for (const PantallaCampos& p : PantallasConCampos()) {
        if (p.pantalla == pantalla)
            return &p;
    }
    return nullptr;
}

// Builds one screen's field table from the layout of its record type, skipping the whole-record
// row. An unknown screen sets *error and returns empty, which ArmoGuia treats as failure; a known
// screen with no layout rows still yields a header-only table.
QString TablaCampos(db::Database& tablas, const QString& pantalla, QString* error)
{
    const PantallaCampos* p = BuscoPantalla(pantalla);
    if (!p) {
        *error = QStringLiteral("La pantalla %1 no tiene tabla de campos.").arg(pantalla);
        return {};
    }
    QString html = QStringLiteral(
        "<table class=\"campos\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n"
        "<tr><th>Campo</th><th>Ancho</th><th>Tipo</th><th>Valores admitidos</th>"
        "<th>Mensajes de sus reglas</th></tr>\n");
    for (const FilaDisenio& fila : LeoDisenio(tablas, p->tipoDisenio)) {
        if (fila.orden == 0)
            continue;
        const std::vector<int> codigos = CodigosDeFila(fila);
        QString anclas;
        QStringList admitidos;
        if (!fila.formato.isEmpty())
            admitidos << H(fila.formato);
        QStringList mensajes;
        // Each code gets an anchor campo-<tipo>-<codigo>, plus a <pantalla>.<control> anchor for
        // each control bound to it, for example frmCgaSujetos.cmbTdoc for the document type.
        for (int codigo : codigos) {
            anclas +=
                QStringLiteral("<a name=\"campo-%1-%2\"></a>").arg(p->tipoDisenio).arg(codigo);
            for (const ControlCampo& c : p->controles) {
                if (c.codigo == codigo)
                    anclas += QStringLiteral("<a name=\"%1.%2\"></a>").arg(p->pantalla, c.control);
            }
            const QString tabla = NombreTablaDeCampo(codigo);
            if (!tabla.isEmpty()) {
                // When a row covers more than one code, its code-table and message lines are
                // prefixed with the field title so each can be told apart; with one code the row's
                // own name suffices.
                admitidos << (codigos.size() > 1
                                  ? QStringLiteral("Tabla de códigos de %1: %2.")
                                        .arg(H(MotorValidacion::TituloCampo(codigo)), H(tabla))
                                  : QStringLiteral("Tabla de códigos: %1.").arg(H(tabla)));
            }
            const QString enlaces = EnlacesMensajes(codigo);
            if (!enlaces.isEmpty()) {
                mensajes << (codigos.size() > 1
                                 ? QStringLiteral("<i>%1:</i> %2")
                                       .arg(H(MotorValidacion::TituloCampo(codigo)), enlaces)
                                 : enlaces);
            }
        }
        html +=
            QStringLiteral(
                "<tr><td>%1<b>%2</b></td><td align=\"right\">%3</td><td>%4</td>"
                "<td>%5</td><td>%6</td></tr>\n")
                .arg(anclas, H(fila.descripcion), QString::number(fila.longitud), H(fila.tipoDatos),
                     admitidos.join(QStringLiteral("<br>")), mensajes.join(QStringLiteral("<br>")));
    }
    return html + QStringLiteral("</table>\n");
}

// Builds one record type's layout table; no rows at all is an error. Fields are counted as rows
// whose Orden is not 0, so rows 0, 1 … 12 report 12 campos. The summary paragraph appears only
// when the first row has Orden 0, using its Longitud as characters per line and appending its
// Formato.
QString TablaDisenio(db::Database& tablas, const QString& tipo, QString* error)
{
    const std::vector<FilaDisenio> filas = LeoDisenio(tablas, tipo);
    if (filas.empty()) {
        *error =
            QStringLiteral("SI010000.MDB no tiene el diseño de registro del tipo %1.").arg(tipo);
        return {};
    }
    QString html;
    int campos = 0;
    for (const FilaDisenio& f : filas)
        campos += f.orden != 0;
    if (filas.front().orden == 0) {
        html += QStringLiteral("<p><b>%1</b>: %2 caracteres por línea, %3 campos. %4.</p>\n")
                    .arg(H(filas.front().descripcion), QString::number(filas.front().longitud),
                         QString::number(campos), H(filas.front().formato));
    }
    html += QStringLiteral(
        "<table class=\"disenio\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n"
        "<tr><th>Nº</th><th>Desde</th><th>Hasta</th><th>Ancho</th><th>Tipo</th><th>Campo</th>"
        "<th>Observaciones</th></tr>\n");
    for (const FilaDisenio& f : filas) {
        if (f.orden == 0)
            continue;
        html +=
            QStringLiteral(
                "<tr><td align=\"right\">%1</td><td align=\"right\">%2</td>"
                "<td align=\"right\">%3</td><td align=\"right\">%4</td>"
                "<td>%5</td><td>%6</td><td>%7</td></tr>\n")
                .arg(QString::number(f.orden), QString::number(f.desde), QString::number(f.hasta),
                     QString::number(f.longitud), H(f.tipoDatos), H(f.descripcion), H(f.formato));
    }
    return html + QStringLiteral("</table>\n");
}

QString ReferenciaMensajes()
{
    struct Grupo {
        int desde;
        int hasta;
        const char* ancla;
        const char* titulo;
    };
    // Messages are grouped by field code range; a code outside 1–299 falls in none of these
    // groups. Each group starts with a named anchor such as mensajes-sujetos.
    static const Grupo grupos[] = {
        {1, 99, "mensajes-sujetos", "Datos del sujeto"},
        {100, 199, "mensajes-retribuciones", "Retribuciones, ganancias y enriquecimientos"},
        {200, 299, "mensajes-colocaciones", "Colocaciones, inversiones o tenencias"},
    };
    QString html;
    for (const Grupo& g : grupos) {
        html += QStringLiteral("<h3><a name=\"%1\"></a>Mensajes: %2</h3>\n")
                    .arg(QString::fromLatin1(g.ancla), H(QString::fromUtf8(g.titulo)));
        // anterior holds the code whose <dl> is open, and -1 means none is open. A new heading and
        // list start whenever the code changes, so a code's messages share one heading only where
        // HallazgosPosibles lists them next to each other.
        int anterior = -1;
        for (const HallazgoPosible& h : HallazgosPosibles()) {
            if (h.codigo < g.desde || h.codigo > g.hasta)
                continue;
            if (h.codigo != anterior) {
                if (anterior != -1)
                    html += QStringLiteral("</dl>\n");
                html += QStringLiteral("<h4>%1</h4>\n<dl>\n")
                            .arg(H(MotorValidacion::TituloCampo(h.codigo)));
                anterior = h.codigo;
            }
            // The <a name> written here is the target of the links that EnlacesMensajes builds in
            // the field tables.
            html +=
                QStringLiteral(
                    "<dt><a name=\"%1\"></a><b>%2</b> <i>(%3)</i></dt>\n"
                    "<dd><b>Causa:</b> %4<br><b>Qué hacer:</b> %5</dd>\n")
                    .arg(AnclaMensaje(h.codigo, int(h.sufijo)), H(MensajeRegla(h.codigo, h.sufijo)),
                         Donde(h.origen), H(CausaHallazgo(h.codigo, h.sufijo)),
                         H(RemedioHallazgo(h.codigo, h.sufijo)));
        }
        if (anterior != -1)
            html += QStringLiteral("</dl>\n");
    }
    html += QStringLiteral(
        "<h3><a name=\"mensajes-ejecucion\"></a>Mensajes: fallas al aplicar "
        "una regla</h3>\n<dl>\n");
    for (const FallaPosible& f : FallasEjecucion()) {
        html += QStringLiteral(
                    "<dt><b>%1 (%2)</b></dt>\n<dd><b>Causa:</b> %3<br><b>Qué "
                    "hacer:</b> %4</dd>\n")
                    .arg(H(f.descripcion), QString::number(f.numero), H(f.causa), H(f.remedio));
    }
    return html + QStringLiteral("</dl>\n");
}

QString CapituloLote()
{
    QString html;
    for (const lote::AyudaOrden& o : lote::AyudaOrdenes()) {
        // Each order gets the anchor lote-<nombre>. An order with registro set is shown without
        // --cuit; the others show --cuit CUIT before the synopsis.
        html += QStringLiteral("<h3><a name=\"lote-%1\"></a>La orden %2</h3>\n")
                    .arg(o.nombre, H(o.nombre));
        html += QStringLiteral("<p><code>quelnor-lote %1%2</code></p>\n")
                    .arg(o.registro ? QStringLiteral("[--carpeta CARPETA] ")
                                    : QStringLiteral("--cuit CUIT [--carpeta CARPETA] "),
                         H(o.sinopsis));
        html += QStringLiteral(
                    "<p>%1</p>\n<table border=\"1\" cellspacing=\"0\" "
                    "cellpadding=\"4\">\n<tr><th>Opción</th><th>Significado</th></tr>\n")
                    .arg(H(o.descripcion.join(u' ')));
        for (const auto& [forma, significado] : o.opciones) {
            QString s = significado;
            s[0] = s[0].toUpper();
            html += QStringLiteral("<tr><td><code>%1</code></td><td>%2</td></tr>\n")
                        .arg(H(forma), H(s));
        }
        html += QStringLiteral("</table>\n");
        // The examples for all orders live in one list; only those whose orden equals this order's
        // name are shown here, in list order.
        for (const lote::EjemploLote& e : lote::EjemplosLote()) {
            if (e.orden == o.nombre) {
                html += QStringLiteral("<p>%1</p>\n<p><code>%2</code></p>\n")
                            .arg(H(e.explicacion), H(e.linea));
            }
        }
    }
    html += QStringLiteral("<h3><a name=\"lote-estados\"></a>Estados de salida</h3>\n<p>%1</p>\n")
                .arg(H(lote::EstadosSalida()));
    return html;
}

}  // namespace

// Binds each screen to the record type whose layout rows describe it, and each of its controls to
// a rule engine field code. Control names repeat across screens, and txtDeno is a different field
// in each one, so TablaCampos qualifies control anchors by screen name.
const std::vector<PantallaCampos>& PantallasConCampos()
{
    using namespace campo;
    static const std::vector<PantallaCampos> pantallas = {
        {QStringLiteral("frmCgaSujetos"),
         QStringLiteral("01"),
         {{QStringLiteral("cmbTipoPersona"), TipoPersona},
          {QStringLiteral("txtNIF"), NIF},
          {QStringLiteral("txtApyn"), ApellidoNombre},
          {QStringLiteral("cmbTdoc"), TipoDocumento},
          {QStringLiteral("txtNroDoc"), NumeroDocumento},
          {QStringLiteral("cmbPaisExpidio"), PaisExpidio},
          {QStringLiteral("cmbNacionalidad"), Nacionalidad},
          {QStringLiteral("cmbPaisNacimiento"), LugarNacimiento},
          {QStringLiteral("FechaNacimiento"), FechaNacimiento},
          {QStringLiteral("txtDeno"), Denominacion},
          {QStringLiteral("cmbEntidad"), TipoEntidad},
          {QStringLiteral("txtDescripcion"), DescripcionEntidad},
          {QStringLiteral("cmbPaisConstitucion"), LugarConstitucion},
          {QStringLiteral("FechaConstitucion"), FechaConstitucion},
          {QStringLiteral("txtDireccion"), Direccion},
          {QStringLiteral("txtEstado"), EstadoProvincia},
          {QStringLiteral("txtCiudad"), CiudadLocalidad},
          {QStringLiteral("cmbPaisResidencia"), PaisResidencia},
          {QStringLiteral("cmbResidenciaTributaria"), ResidenciaTributaria},
          {QStringLiteral("txtCDI"), CDI},
          {QStringLiteral("CUIT1"), CuitRepresentante},
          {QStringLiteral("txtApynRL"), ApellidoNombreRepresentante}}},
        {QStringLiteral("FrmCgaRetribuciones"),
         QStringLiteral("02"),
         {{QStringLiteral("cmbTipo"), TipoRetribucion},
          {QStringLiteral("FechaPago"), FechaPago},
          {QStringLiteral("txtMonto"), MontoPesos},
          {QStringLiteral("cmbMonedas"), TipoMoneda},
          {QStringLiteral("txtMonedaOriginal"), MontoMonedaOriginal},
          {QStringLiteral("txtGanancias"), ImpuestoRetenido},
          {QStringLiteral("txtDeno"), DenominacionEntidad},
          {QStringLiteral("txtTipoCta"), TipoCuenta},
          {QStringLiteral("txtNroCta"), NumeroCuenta},
          {QStringLiteral("cmbPaisDestino"), PaisDestino}}},
        {QStringLiteral("FrmCgaColocaciones"),
         QStringLiteral("03"),
         {{QStringLiteral("cmbTipo"), TipoInversion},
          {QStringLiteral("cmbDescripcion"), DescripcionTenencia},
          {QStringLiteral("txtDeno"), DetalleOtrosActivos},
          {QStringLiteral("txtClave"), ClaveInversion},
          {QStringLiteral("txtFinal"), ValorFinal},
          {QStringLiteral("txtRenta"), ValorRenta},
          {QStringLiteral("txtDividendos"), ValorDividendos},
          {QStringLiteral("txtOtras"), ValorOtrasRentas}}},
    };
    return pantallas;
}

// Anchor of one possible message: codigo 12 with sufijo 3 gives msg-12-3. The reference and the
// field tables both build it here, so their links and targets agree.
QString AnclaMensaje(int codigo, int sufijo)
{
    return QStringLiteral("msg-%1-%2").arg(codigo).arg(sufijo);
}

QString ArmoGuia(const QString& plantilla, db::Database& tablas, QString* error)
{
    // Matches marks such as <!-- generado: campos frmCgaSujetos -->. Group 1 is the lowercase part
    // name, group 2 is an optional argument of letters and digits, and spaces are allowed around
    // each.
    static const QRegularExpression marca(
        QStringLiteral("<!--\\s*generado:\\s*([a-z]+)\\s*"
                       "([A-Za-z0-9]*)\\s*-->"));
    QString salida;
    qsizetype desde = 0;
    try {
        for (auto it = marca.globalMatch(plantilla); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Text between marks is copied unchanged and desde moves past the mark. After the loop
            // the rest of the template is appended, so a template with no marks comes back whole.
            salida += plantilla.mid(desde, m.capturedStart() - desde);
            desde = m.capturedEnd();
            const QString que = m.captured(1);
            const QString argumento = m.captured(2);
            QString parte;
            if (que == QStringLiteral("mensajes"))
                parte = ReferenciaMensajes();
            else if (que == QStringLiteral("campos"))
                parte = TablaCampos(tablas, argumento, error);
            else if (que == QStringLiteral("disenio"))
                parte = TablaDisenio(tablas, argumento, error);
            else if (que == QStringLiteral("lote"))
                parte = CapituloLote();
            else if (que == QStringLiteral("version"))
                parte = H(VersionPrograma());
            else
                *error = QStringLiteral("Marca desconocida en la guía: %1.").arg(m.captured(0));
            // An empty part means failure: an unknown mark sets *error and leaves parte empty, and
            // TablaCampos and TablaDisenio set *error before returning empty. The guide is then
            // abandoned rather than written partly expanded.
            if (parte.isEmpty())
                return {};
            salida += parte;
        }
    } catch (const db::DbError& e) {
        *error = e.message();
        return {};
    }
    return salida + plantilla.mid(desde);
}

bool GeneroAyuda(const QString& plantilla, const QString& baseTablas, const QString& clave,
                 const QString& salidaGuia, const QString& salidaManual, QString* error)
{
    QFile entrada(plantilla);
    if (!entrada.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede leer %1: %2").arg(plantilla, entrada.errorString());
        return false;
    }
    const QString texto = QString::fromUtf8(entrada.readAll());
    QString guia;
    try {
        // The database is closed when tablas leaves this block, before any output is written; a
        // DbError from opening it returns its message.
        db::Database tablas = db::Database::open(baseTablas, clave, db::Database::Mode::ReadOnly);
        guia = ArmoGuia(texto, tablas, error);
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
    // An empty guide means ArmoGuia failed, and it has already set *error.
    if (guia.isEmpty())
        return false;
    auto escribo = [error](const QString& ruta, const QString& contenido) {
        // QSaveFile replaces ruta only on commit, so a failed write leaves any earlier file in
        // place.
        QSaveFile archivo(ruta);
        if (!archivo.open(QIODevice::WriteOnly) || archivo.write(contenido.toUtf8()) < 0 ||
            !archivo.commit()) {
            *error = QStringLiteral("No se puede escribir %1: %2").arg(ruta, archivo.errorString());
            return false;
        }
        return true;
    };
    // The guide is written first. If that fails, && skips the manual; if the manual fails, the new
    // guide has already been written.
    return escribo(salidaGuia, guia) &&
           escribo(salidaManual, lote::PaginaManual(VersionPrograma()));
}

}  // namespace quelnor::tools
