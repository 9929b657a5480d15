/*
 * Turns a report template and its values into pages of placed texts, lines and boxes:
 * ArmoFormulario lays out one fixed page, ArmoListado a paginated listing. ArmadoListado walks a
 * listing row by row: agrego measures each row, breaks the page when the row would pass the bottom
 * margin, adds to the running totals and paints, and termino adds the totals and closing lines and
 * hands over the last page. Pages leave through entrego, where the deferred {Pagina}/{Paginas}
 * fields get their numbers, to the salida_ callback. Meanwhile inicios_ receives each page's
 * starting state, so that empiezoEn can resume a run at a given page and stop after hasta.
 * ArmoListado runs two builders: one without texts only to count the pages, then one that prints
 * that count.
 */
#include "reports/core/ArmadoReporte.h"

#include "base/Importes.h"

#include <QRegularExpression>

#include <cmath>

namespace quelnor::reportes {

namespace {

// Whether every cell of a row has nothing to print.
bool Vacia(const std::vector<QStringList>& fila)
{
    // A row with no cells, or whose cells hold only empty strings, counts as empty.
    for (const QStringList& c : fila) {
        for (const QString& t : c) {
            if (!t.isEmpty())
                return false;
        }
    }
    return true;
}

constexpr double kRellenoTitulos = 225;  // grey of the column titles' band
constexpr int kGrisSeparador = 190;      // hairline between rows
constexpr double kAireFila = 2.0;        // points above and below a row's text

bool llevaDigitos(const QString& s)
{
    // Only the digits 1 to 9 count, so a text made of zeros and separators, such as 00/00/0000, is
    // taken as having no digits.
    for (QChar c : s) {
        if (c >= u'1' && c <= u'9')
            return true;
    }
    return false;
}

QString numeroPagina(QString t, int pagina, int paginas, const ValoresReporte& valores);

Texto texto(double x, double y, double ancho, const QString& t, double puntos, bool negrita,
            Alineacion a)
{
    Texto out;
    out.pos = QPointF(x, y);
    out.ancho = ancho;
    out.texto = t;
    out.puntos = puntos;
    out.negrita = negrita;
    out.alineacion = a;
    return out;
}

// The template's fixed elements, placed from the corner of the printable area.
void coloco(Pagina& pagina, const std::vector<ElementoPlantilla>& elementos, double x0, double y0,
            const ValoresReporte& valores, std::vector<Pendiente>* pendientes)
{
    for (const ElementoPlantilla& e : elementos) {
        switch (e.tipo) {
        case ElementoPlantilla::Tipo::Texto: {
            Texto t = texto(x0 + Mm(e.x), y0 + Mm(e.y), Mm(e.ancho), Sustituyo(e.texto, valores),
                            e.puntos, e.negrita, e.alineacion);
            t.lineas = e.lineas;
            // The index is the text's position before the push, which is where it lands; the
            // element pointer refers into elementos, so that vector must stay unchanged until the
            // page fields are filled.
            if (pendientes && e.texto.contains(QStringLiteral("{Pagina"), Qt::CaseInsensitive))
                pendientes->push_back({int(pagina.textos.size()), &e});
            pagina.textos.push_back(std::move(t));
            break;
        }
        case ElementoPlantilla::Tipo::Linea:
            pagina.lineas.push_back({QPointF(x0 + Mm(e.x), y0 + Mm(e.y)),
                                     QPointF(x0 + Mm(e.x2), y0 + Mm(e.y2)), e.grosor, 0});
            break;
        case ElementoPlantilla::Tipo::Recuadro:
            pagina.recuadros.push_back(
                {QRectF(x0 + Mm(e.x), y0 + Mm(e.y), Mm(e.ancho), Mm(e.alto)), e.grosor, e.relleno});
            break;
        }
    }
}

// The page fields go in before the formulas, so that a formula's value is never read as one.
QString numeroPagina(QString t, int pagina, int paginas, const ValoresReporte& valores)
{
    // Example: "Hoja {Pagina} de {Paginas}" on page 3 while the count is still 0 gives "Hoja 3 de
    // …"; any field left after this is handed to Sustituyo.
    t.replace(QStringLiteral("{Pagina}"), QString::number(pagina), Qt::CaseInsensitive);
    // While the pages are still being counted the preview shows an ellipsis.
    t.replace(QStringLiteral("{Paginas}"), paginas > 0 ? QString::number(paginas) : QString(u'…'),
              Qt::CaseInsensitive);
    return Sustituyo(t, valores);
}

}  // namespace

std::vector<const ColumnaPlantilla*> ColumnasPlanas(const Plantilla& plantilla)
{
    // The order, rows first and then columns, is the one ArmadoListado uses for its flat indices,
    // so position k here is the column whose value is valores[k].
    std::vector<const ColumnaPlantilla*> out;
    for (const auto& fila : plantilla.filas) {
        for (const auto& c : fila)
            out.push_back(&c);
    }
    return out;
}

QString FormatoValor(const ColumnaPlantilla& columna, const QVariant& valor)
{
    // An absent or null value prints nothing, whatever the format.
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (columna.formato) {
    case ColumnaPlantilla::Formato::Importe: {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        return ok ? FormatoImporte(d) : valor.toString().trimmed();
    }
    case ColumnaPlantilla::Formato::Entero: {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3; a value that is not
        // numeric prints as its trimmed text.
        return ok ? QString::number(qint64(std::llround(d))) : valor.toString().trimmed();
    }
    case ColumnaPlantilla::Formato::Fecha:
    case ColumnaPlantilla::Formato::Clave: {
        const QString t = valor.toString().trimmed();
        // A date or key with no significant digit, such as all zeros, prints blank.
        return llevaDigitos(t) ? t : QString();
    }
    case ColumnaPlantilla::Formato::Texto:
        break;
    }
    // Texto and any value not returned above print as trimmed text.
    return valor.toString().trimmed();
}

QString Sustituyo(const QString& texto, const ValoresReporte& valores)
{
    // A field is a brace pair with no brace inside, so "{a{b}" replaces only "{b}" and keeps "{a"
    // as text.
    static const QRegularExpression campo(QStringLiteral("\\{([^{}]*)\\}"));
    QString out;
    qsizetype desde = 0;
    auto it = campo.globalMatch(texto);
    while (it.hasNext()) {
        const auto m = it.next();
        out += texto.mid(desde, m.capturedStart() - desde);
        desde = m.capturedEnd();
        // Names are lowercased before the checks and the lookup, so {Fecha} and {FECHA} are the
        // same field.
        const QString nombre = m.captured(1).toLower();
        // Page fields are left as they are, for numeroPagina to fill once the page number is
        // known.
        if (nombre == QLatin1String("pagina") || nombre == QLatin1String("paginas"))
            out += m.captured(0);
        else if (nombre == QLatin1String("fecha"))
            out += valores.fecha.toString(QStringLiteral("dd/MM/yyyy"));
        else
            out += valores.formulas.value(nombre);
    }
    // The text after the last field, or the whole text when there is none, is copied unchanged.
    out += texto.mid(desde);
    return out;
}

// ---------------------------------------------------------------------------------------------

ArmadoListado::ArmadoListado(const Plantilla& plantilla, ValoresReporte valores, bool sinTextos)
    : p_(plantilla), v_(std::move(valores)), sinTextos_(sinTextos)
{
    hoja_.papel = p_.papel;
    hoja_.orientacion = p_.orientacion;
    const QSizeF papel = hoja_.papelPuntos();
    // Margins become coordinates in points: the right and bottom limits are measured from the
    // paper's edge inward.
    izquierda_ = Mm(p_.margenes.left());
    arriba_ = Mm(p_.margenes.top());
    derecha_ = papel.width() - Mm(p_.margenes.right());
    abajo_ = papel.height() - Mm(p_.margenes.bottom());
    hoja_.margenDerecho = Mm(p_.margenes.right());
    alto_ = AltoLinea(p_.puntosDetalle);

    // Each column gets a flat index across all rows: rows of 3 and 2 columns give 0 to 2 and 3 to
    // 4, the positions in a row's value vector.
    int plano = 0;
    for (const auto& fila : p_.filas) {
        std::vector<Posicion> ps;
        std::vector<int> idx;
        double x = izquierda_;
        for (const auto& c : fila) {
            ps.push_back({x, Mm(c.ancho)});
            // Columns of a row sit left to right from the left margin, each followed by the
            // template's separation.
            x += Mm(c.ancho) + Mm(p_.separacion);
            if (c.total)
                conTotal_.push_back(plano);
            idx.push_back(plano++);
        }
        pos_.push_back(std::move(ps));
        campoPlano_.push_back(std::move(idx));
    }
    // One total slot per flat column, although only the indices in conTotal_ are ever added to.
    totales_.assign(size_t(plano), 0.0);

    std::vector<std::vector<QStringList>> titulos;
    for (const auto& fila : p_.filas) {
        std::vector<QStringList> f;
        for (size_t j = 0; j < fila.size(); ++j)
            f.push_back(PartoEnLineas(fila[j].titulo, p_.puntosDetalle, true, Mm(fila[j].ancho)));
        // The first row is never cleared, so the band always keeps at least one title line.
        if (!titulos.empty() && Vacia(f))
            f.clear();  // a later row without titles takes no room
        titulos.push_back(std::move(f));
    }
    altoTitulos_ = altoFila(titulos);
    // When every column prints a single line, a row's height does not depend on its values, and
    // agrego can skip measuring texts in the counting pass.
    bool fija = true;
    for (const auto& fila : p_.filas) {
        for (const auto& c : fila)
            fija = fija && c.lineas == 1;
    }
    if (fija) {
        // Summed as altoFila sums, so that both give the very same height.
        altoFijo_ = 2 * kAireFila;
        for (size_t i = 0; i < p_.filas.size(); ++i)
            altoFijo_ += 1 * alto_;
    }
}

std::vector<int> ArmadoListado::columnasMedidas() const
{
    // Returns the flat indices of columns whose values affect layout: wrapped columns (lineas
    // other than 1) and columns with totals.
    std::vector<int> out;
    for (size_t i = 0; i < p_.filas.size(); ++i) {
        for (size_t j = 0; j < p_.filas[i].size(); ++j) {
            if (p_.filas[i][j].lineas != 1 || p_.filas[i][j].total)
                out.push_back(campoPlano_[i][j]);
        }
    }
    return out;
}

bool ArmadoListado::hayTotales() const
{
    return !conTotal_.empty();
}

void ArmadoListado::empiezoEn(int indice, const InicioPagina& inicio, int hasta)
{
    // One less, because paginaNueva advances the index before opening the page; starting at 0
    // leaves -1, so entrego delivers nothing.
    indice_ = indice - 1;
    hasta_ = hasta;
    terminado_ = false;
    filas_ = inicio.fila;
    fase_ = inicio.fase;
    totales_.assign(totales_.size(), 0.0);
    // Saved totals come in conTotal_ order; extra entries are ignored and missing ones stay at
    // zero.
    for (size_t i = 0; i < conTotal_.size() && i < inicio.totales.size(); ++i)
        totales_[size_t(conTotal_[i])] = inicio.totales[i];
    paginaNueva();
}

void ArmadoListado::entrego()
{
    // No page has been opened yet.
    if (indice_ < 0)
        return;
    if (!sinTextos_) {
        // Deferred page fields get this page's number and the known total; in the counting pass
        // (sinTextos_) nothing is filled or delivered.
        for (const Pendiente& pe : propios_)
            pagina_.textos[size_t(pe.texto)].texto =
                numeroPagina(pe.elemento->texto, indice_ + 1, paginas_, v_);
        if (salida_ && !terminado_)
            salida_(indice_, std::move(pagina_));
    }
    // The page numbered hasta_ is the last one delivered; later pages are still measured but not
    // painted.
    if (indice_ == hasta_)
        terminado_ = true;
    pagina_ = Pagina();
    propios_.clear();
}

void ArmadoListado::paginaNueva()
{
    entrego();
    ++indice_;
    // The state at the top of this page (rows so far, phase, totals) is reported before any of
    // this page's rows are added, so a run resumed here with empiezoEn restarts exactly at this
    // page.
    if (inicios_ && !terminado_) {
        InicioPagina inicio;
        inicio.fila = filas_;
        inicio.fase = fase_;
        for (int k : conTotal_)
            inicio.totales.push_back(totales_[size_t(k)]);
        inicios_(indice_, inicio);
    }
    const double y = arriba_ + Mm(p_.altoEncabezado);
    // y_ is set even when nothing is painted, so the counting pass and pages past hasta_ keep
    // measuring the same way.
    y_ = y + altoTitulos_ + 1.0;
    if (sinTextos_ || terminado_)
        return;

    Pagina& pg = pagina_;
    coloco(pg, p_.encabezado, izquierda_, arriba_, v_, &propios_);

    // Column titles on a shaded band, each title wrapped inside its column.
    pg.recuadros.push_back(
        {QRectF(izquierda_, y, derecha_ - izquierda_, altoTitulos_), 0.6, int(kRellenoTitulos)});
    // Title rows are stacked, each as high as its tallest wrapped title.
    double yf = y + kAireFila;
    for (size_t i = 0; i < p_.filas.size(); ++i) {
        bool sinTitulos = i > 0;
        for (const auto& c : p_.filas[i])
            sinTitulos = sinTitulos && c.titulo.isEmpty();
        if (sinTitulos)
            continue;  // as in altoTitulos_: a later row without titles takes no room
        int maximo = 1;
        for (size_t j = 0; j < p_.filas[i].size(); ++j) {
            const QStringList partes = PartoEnLineas(p_.filas[i][j].titulo, p_.puntosDetalle, true,
                                                     Mm(p_.filas[i][j].ancho));
            maximo = std::max(maximo, int(partes.size()));
            for (int k = 0; k < partes.size(); ++k)
                pg.textos.push_back(texto(pos_[i][j].x, yf + k * alto_, pos_[i][j].ancho, partes[k],
                                          p_.puntosDetalle, true, p_.filas[i][j].alineacion));
        }
        yf += maximo * alto_;
    }
}

double ArmadoListado::altoFila(const std::vector<std::vector<QStringList>>& partes) const
{
    // Example: with alto_ 10, one row whose cells wrap to 1 and 3 lines gives 4 + 30 = 34 points.
    double alto = 2 * kAireFila;
    for (const auto& fila : partes) {
        if (fila.empty())
            continue;  // a later row with nothing to print
        int maximo = 1;
        for (const auto& c : fila)
            maximo = std::max(maximo, int(c.size()));
        alto += maximo * alto_;
    }
    return alto;
}

void ArmadoListado::agrego(const std::vector<QVariant>& valores)
{
    // A row added before any empiezoEn opens page 0.
    if (indice_ < 0)
        empiezoEn(0, InicioPagina{}, hasta_);
    if (terminado_)
        return;

    // The row's texts, each cut into the lines its column allows (only their number when
    // paginating: a column of one line needs no text, and a band of such columns has a fixed
    // height).
    // A later row without column titles and with nothing to print (a finding without
    // evidence) takes no room, in the counting pass as in the painting one. A row with titles
    // keeps its line even when empty, so the listings keep their look.
    std::vector<char> vacia(p_.filas.size(), 0);
    int vacias = 0;
    // The first row is never collapsed; a later row collapses only when all its titles and all its
    // formatted values are empty.
    for (size_t i = 1; i < p_.filas.size(); ++i) {
        bool nada = true;
        for (const ColumnaPlantilla& c : p_.filas[i])
            nada = nada && c.titulo.isEmpty();
        for (size_t j = 0; j < p_.filas[i].size() && nada; ++j) {
            const int k = campoPlano_[i][j];
            const QVariant v = k < int(valores.size()) ? valores[size_t(k)] : QVariant();
            nada = FormatoValor(p_.filas[i][j], v).isEmpty();
        }
        vacia[i] = nada;
        vacias += nada ? 1 : 0;
    }
    std::vector<std::vector<QStringList>> partes;
    // With a fixed height, each collapsed row removes one line; a negative altoFijo_ means no
    // fixed height, and alto is then computed from the wrapped texts below.
    double alto = altoFijo_ < 0 ? altoFijo_ : altoFijo_ - vacias * alto_;
    if (!sinTextos_ || altoFijo_ < 0) {
        for (size_t i = 0; i < p_.filas.size(); ++i) {
            if (vacia[i]) {
                partes.emplace_back();
                continue;
            }
            std::vector<QStringList> f;
            for (size_t j = 0; j < p_.filas[i].size(); ++j) {
                const ColumnaPlantilla& c = p_.filas[i][j];
                // In the counting pass a one-line column needs only its line count, so it is given
                // one empty line without formatting the value.
                if (sinTextos_ && c.lineas == 1) {
                    f.push_back({QString()});
                    continue;
                }
                const int k = campoPlano_[i][j];
                const QVariant v = k < int(valores.size()) ? valores[size_t(k)] : QVariant();
                const QString t = FormatoValor(c, v);
                if (c.lineas == 1) {
                    f.push_back({t});
                } else {
                    QStringList l = PartoEnLineas(t, p_.puntosDetalle, false, Mm(c.ancho));
                    if (c.lineas > 1 && l.size() > c.lineas) {
                        // The rest joins the last allowed line, which the painter condenses.
                        const QString resto = l.mid(c.lineas - 1).join(u' ');
                        l = l.mid(0, c.lineas - 1);
                        l << resto;
                    }
                    f.push_back(l);
                }
            }
            partes.push_back(std::move(f));
        }
        alto = altoFila(partes);
    }
    // A row taller than the remaining space moves to a new page whole; a row taller than a page
    // still goes there alone.
    if (y_ + alto > abajo_)
        paginaNueva();
    if (terminado_)
        return;
    // Totals are added only after the page break, so the starting state saved for the new page
    // excludes this row, which is printed on that page; values that are missing or not numeric add
    // nothing.
    for (int k : conTotal_) {
        bool ok = false;
        const double d = k < int(valores.size()) ? valores[size_t(k)].toDouble(&ok) : 0.0;
        if (ok)
            totales_[size_t(k)] += d;
    }
    if (!sinTextos_) {
        Pagina& pg = pagina_;
        double yf = y_ + kAireFila;
        for (size_t i = 0; i < p_.filas.size(); ++i) {
            // Collapsed rows take no room here, just as they took none in alto.
            if (partes[i].empty())
                continue;
            int maximo = 1;
            for (size_t j = 0; j < p_.filas[i].size(); ++j) {
                const QStringList& l = partes[i][j];
                maximo = std::max(maximo, int(l.size()));
                for (int k = 0; k < l.size(); ++k) {
                    if (l[k].isEmpty())
                        continue;  // an empty cell prints nothing: no need to keep it
                    pg.textos.push_back(texto(pos_[i][j].x, yf + k * alto_, pos_[i][j].ancho, l[k],
                                              p_.puntosDetalle, false, p_.filas[i][j].alineacion));
                }
            }
            yf += maximo * alto_;
        }
        pg.lineas.push_back(
            {QPointF(izquierda_, y_ + alto), QPointF(derecha_, y_ + alto), 0.3, kGrisSeparador});
    }
    // The separator line was drawn at y_ + alto, the top of the next row.
    y_ += alto;
    ++filas_;
}

void ArmadoListado::termino()
{
    if (indice_ < 0)
        empiezoEn(0, InicioPagina{}, hasta_);
    if (terminado_)
        return;

    // A closing line uses a font one point larger than the detail, plus the same air as a row.
    const double renglon = AltoLinea(p_.puntosDetalle + 1) + 2 * kAireFila;
    // A block of the closing that does not fit below begins a new page with it.
    auto lugar = [&](double alto, InicioPagina::Fase fase) {
        // The phase is set before a possible break, so the new page's saved start resumes at this
        // block.
        fase_ = fase;
        if (y_ + alto > abajo_)
            paginaNueva();
    };
    const bool conTextos = !sinTextos_;

    // An empty listing prints only textoVacio, and no totals or count.
    if (filas_ == 0) {
        if (!p_.textoVacio.isEmpty()) {
            lugar(renglon, InicioPagina::Fase::Cierre);
            if (conTextos && !terminado_)
                pagina_.textos.push_back(texto(izquierda_, y_ + kAireFila + 2, 0,
                                               Sustituyo(p_.textoVacio, v_), p_.puntosDetalle + 1,
                                               true, Alineacion::Izquierda));
            y_ += renglon;
        }
    } else {
        // A run resumed in the Cierre phase has already printed its totals and skips them.
        if (hayTotales() && fase_ <= InicioPagina::Fase::Totales) {
            // Room is checked only for the first total line and its 2-point gap; each further row
            // with totals then advances without its own check.
            lugar(renglon + 2, InicioPagina::Fase::Totales);
            y_ += 2;
            if (conTextos && !terminado_)
                pagina_.lineas.push_back({QPointF(izquierda_, y_), QPointF(derecha_, y_), 0.8, 0});
            for (size_t i = 0; i < p_.filas.size(); ++i) {
                bool enEsta = false;
                for (const auto& c : p_.filas[i])
                    enEsta = enEsta || c.total;
                if (!enEsta)
                    continue;
                // The label begins at the row's first column with three times its width; each
                // total is formatted with its own column's format.
                if (conTextos && !terminado_) {
                    Pagina& pg = pagina_;
                    pg.textos.push_back(texto(pos_[i][0].x, y_ + kAireFila, pos_[i][0].ancho * 3,
                                              p_.textoTotales, p_.puntosDetalle, true,
                                              Alineacion::Izquierda));
                    for (size_t j = 0; j < p_.filas[i].size(); ++j) {
                        const ColumnaPlantilla& c = p_.filas[i][j];
                        if (!c.total)
                            continue;
                        const QString t = FormatoValor(c, totales_[size_t(campoPlano_[i][j])]);
                        pg.textos.push_back(texto(pos_[i][j].x, y_ + kAireFila, pos_[i][j].ancho, t,
                                                  p_.puntosDetalle, true, c.alineacion));
                    }
                }
                y_ += alto_ + 2 * kAireFila;
            }
        }
        if (!p_.textoCantidad.isEmpty()) {
            lugar(renglon, InicioPagina::Fase::Cierre);
            if (conTextos && !terminado_) {
                // A copy of the values gets the row count under "Cantidad", so a listing of 42
                // rows prints 42 without changing v_.
                ValoresReporte v = v_;
                v.fijo(QStringLiteral("Cantidad"), QString::number(filas_));
                pagina_.textos.push_back(texto(izquierda_, y_ + kAireFila + 2, 0,
                                               Sustituyo(p_.textoCantidad, v), p_.puntosDetalle + 1,
                                               true, Alineacion::Izquierda));
            }
            y_ += renglon;
        }
    }
    // The last page is handed over; terminado_ then makes any later agrego or termino do nothing.
    entrego();
    terminado_ = true;
}

Documento ArmoListado(const Plantilla& plantilla, const ValoresReporte& valores,
                      const std::vector<std::vector<QVariant>>& filas)
{
    // First the number of pages, then the pages that print it.
    ArmadoListado cuenta(plantilla, valores, true);
    // The counting pass paints nothing, but it breaks pages exactly as the painting pass will,
    // since both measure rows the same way.
    for (const auto& f : filas)
        cuenta.agrego(f);
    cuenta.termino();

    ArmadoListado armado(plantilla, valores);
    // The painting pass knows the total, so {Paginas} prints a number instead of the ellipsis.
    armado.setPaginas(cuenta.paginasHechas());
    Documento doc;
    doc.papel = plantilla.papel;
    doc.orientacion = plantilla.orientacion;
    doc.margenDerecho = Mm(plantilla.margenes.right());
    armado.setSalida([&doc](int, Pagina&& pg) { doc.paginas.push_back(std::move(pg)); });
    // Pages are appended in delivery order, so the page index given to the callback is not needed.
    for (const auto& f : filas)
        armado.agrego(f);
    armado.termino();
    return doc;
}

Documento ArmoFormulario(const Plantilla& plantilla, const ValoresReporte& valores)
{
    Documento doc;
    doc.papel = plantilla.papel;
    doc.orientacion = plantilla.orientacion;
    doc.margenDerecho = Mm(plantilla.margenes.right());
    Pagina pg;
    std::vector<Pendiente> pendientes;
    coloco(pg, plantilla.elementos, Mm(plantilla.margenes.left()), Mm(plantilla.margenes.top()),
           valores, &pendientes);
    // A form is always one page, so its page fields read as page 1 of 1.
    for (const Pendiente& pe : pendientes)
        pg.textos[size_t(pe.texto)].texto = numeroPagina(pe.elemento->texto, 1, 1, valores);
    doc.paginas.push_back(std::move(pg));
    return doc;
}

}  // namespace quelnor::reportes
