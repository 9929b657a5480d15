/*
 * Shows what changed between two filed versions of a presentation. The constructor only builds the
 * title, an empty totals label, the grid and the buttons. Calculo runs the comparison under a
 * progress window that can be cancelled, loads the grid from the work table the comparison fills,
 * and writes the before and after totals as an HTML table. Imprimo hands the same findings to the
 * listing screen, pausing the grid's reading while it runs and refreshing it afterwards. The
 * caller calls Calculo first and opens the screen only when it returns true.
 */
#include "generation/ui/FrmDiferencias.h"

#include "base/Importes.h"
#include "comun/ModeloConsulta.h"
#include "comun/RutinasComunes.h"
#include "reports/ui/FrmListado.h"
#include "verification/core/DiferenciasPresentacion.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace quelnor {

using generacion::VersionPresentada;

namespace {

QString Importe(qint64 centavos) { return FormatoCentavos(centavos); }

// Turns a stored "yyyy-mm-dd hh:mm:ss" stamp into "dd/mm/yyyy hh:mm:ss" by slicing fixed
// positions: the day at 8, the month at 5, the year from the first four characters and the time
// from 11 on. It assumes exactly that layout.
QString Fecha(const QString& fechaHora)
{
    return fechaHora.mid(8, 2) + u'/' + fechaHora.mid(5, 2) + u'/' + fechaHora.left(4) + u' ' +
           fechaHora.mid(11);
}

}  // namespace

FrmDiferencias::FrmDiferencias(Sesion& sesion, VersionPresentada anterior, VersionPresentada nueva,
                               QWidget* parent)
    : QDialog(parent), sesion_(sesion), anterior_(std::move(anterior)), nueva_(std::move(nueva))
{
    setObjectName(QStringLiteral("frmDiferencias"));
    setWindowTitle(QStringLiteral("Diferencias entre presentaciones"));
    setAccessibleName(windowTitle());

    auto* raiz = new QVBoxLayout(this);
    lblTitulo = new QLabel(Titulo(), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    raiz->addWidget(lblTitulo);
    lblTotales = new QLabel(this);
    lblTotales->setObjectName(QStringLiteral("lblTotales"));
    lblTotales->setTextFormat(Qt::RichText);
    raiz->addWidget(lblTotales);

    grdDiferencias = new QTableView(this);
    grdDiferencias->setObjectName(QStringLiteral("grdDiferencias"));
    grdDiferencias->setAccessibleName(QStringLiteral("Diferencias"));
    grdDiferencias->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDiferencias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDiferencias->verticalHeader()->hide();
    raiz->addWidget(grdDiferencias, 1);

    auto* botones = new QHBoxLayout;
    BtnImprimir = new QPushButton(QStringLiteral("&Imprimir…"), this);
    BtnImprimir->setObjectName(QStringLiteral("BtnImprimir"));
    BtnImprimir->setAccessibleName(QStringLiteral("Imprimir"));
    BtnImprimir->setToolTip(QStringLiteral("Vista previa para imprimir o guardar como PDF"));
    BtnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    BtnSalir->setAccessibleName(QStringLiteral("Salir"));
    // No button becomes the dialog's default when it takes focus, so Enter on its own fires
    // neither.
    for (QPushButton* b : {BtnImprimir, BtnSalir})
        b->setAutoDefault(false);
    botones->addWidget(BtnImprimir);
    botones->addStretch(1);
    botones->addWidget(BtnSalir);
    raiz->addLayout(botones);
    connect(BtnImprimir, &QPushButton::clicked, this, &FrmDiferencias::Imprimo);
    connect(BtnSalir, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 560);
}

QString FrmDiferencias::Titulo() const
{
    // Periods are held year first and month last (yyyymm) and shown as mm/yyyy. One period is
    // named when both versions share it; otherwise both are named, the earlier version's first.
    const QString periodo =
        nueva_.periodo == anterior_.periodo
            ? QStringLiteral("Período %1/%2").arg(nueva_.periodo.right(2), nueva_.periodo.left(4))
            : QStringLiteral("Períodos %1/%2 y %3/%4")
                  .arg(anterior_.periodo.right(2), anterior_.periodo.left(4),
                       nueva_.periodo.right(2), nueva_.periodo.left(4));
    // The newer version is named first, "contra" the earlier one, each with its stamp reformatted
    // by Fecha.
    return QStringLiteral("%1: secuencia %2 (%3) contra secuencia %4 (%5)")
        .arg(periodo, nueva_.secuencia, Fecha(nueva_.fechaHora), anterior_.secuencia,
             Fecha(anterior_.fechaHora));
}

bool FrmDiferencias::Calculo()
{
    // On a second calculation the grid model already exists and reads tmpDiferencias in batches.
    // Its reading is stopped before the comparison rewrites that table.
    if (modelo_)
        modelo_->detengoLectura();
    // Large versions take minutes to read: the screen shows how far it got and can stop.
    QProgressDialog avance(QStringLiteral("Comparando las presentaciones…"),
                           QStringLiteral("Cancelar"), 0, 1000, parentWidget());
    avance.setObjectName(QStringLiteral("dlgComparando"));
    avance.setWindowTitle(windowTitle());
    avance.setAccessibleName(QStringLiteral("Avance de la comparación"));
    avance.setWindowModality(Qt::WindowModal);
    // The window appears only if the comparison takes longer than 400 ms. With autoClose and
    // autoReset off, reaching 1000 neither hides nor resets it, so it is closed explicitly after
    // the call.
    avance.setMinimumDuration(400);
    avance.setAutoClose(false);
    avance.setAutoReset(false);
    const verificacion::ResultadoDiferencias r = verificacion::GuardoDiferencias(
        *sesion_.BaseLocal, *sesion_.BaseTablas, anterior_, nueva_,
        [&avance](qint64 leidos, qint64 total) {
            if (total > 0)
                avance.setValue(int(1000.0 * double(leidos) / double(total)));
            QCoreApplication::processEvents();
            return !avance.wasCanceled();
        });
    avance.close();
    // A cancel comes back as this message and closes without an error box.
    if (!r.ok && r.error == verificacion::kMensajeDiferenciasCanceladas)
        return false;
    if (!r.ok) {
        MensajeError(QStringLiteral("No se pudieron comparar las presentaciones. %1").arg(r.error),
                     parentWidget());
        return false;
    }
    // The model is created on the first successful comparison and reused after that; refrescar
    // reloads it from the rewritten table.
    if (!modelo_) {
        modelo_ =
            new ModeloConsulta(*sesion_.BaseLocal, verificacion::ConsultaDiferencias(), {}, this);
        modelo_->setFormato(verificacion::FormatoGrillaDiferencias());
        grdDiferencias->setModel(modelo_);
    } else {
        modelo_->refrescar();
    }

    // Builds one totals row and bolds the after value when it differs: "10" before and "12" after
    // shows 12 in bold.
    const auto fila = [](const QString& nombre, const QString& antes, const QString& despues) {
        const bool distinto = antes != despues;
        return QStringLiteral(
                   "<tr><td>%1</td><td align=right>%2</td><td align=right>%3%4%5</td>"
                   "</tr>")
            .arg(nombre, antes, distinto ? QStringLiteral("<b>") : QString(), despues,
                 distinto ? QStringLiteral("</b>") : QString());
    };
    const VersionPresentada& a = anterior_;
    const VersionPresentada& b = nueva_;
    QString html = QStringLiteral(
                       "<p>%1 altas, %2 bajas, %3 registros cambiados.</p>"
                       "<table cellspacing=0 cellpadding=2><tr><th></th>"
                       "<th align=right>Antes (secuencia %4)</th>"
                       "<th align=right>Después (secuencia %5)</th></tr>")
                       .arg(r.altas)
                       .arg(r.bajas)
                       .arg(r.cambios)
                       .arg(a.secuencia, b.secuencia);
    const auto n = [](qint64 v) { return QString::number(v); };
    html += fila(QStringLiteral("Sujetos"), n(a.cantidades.sujetos), n(b.cantidades.sujetos));
    html += fila(QStringLiteral("Retribuciones"), n(a.cantidades.retribuciones),
                 n(b.cantidades.retribuciones));
    html += fila(QStringLiteral("Colocaciones"), n(a.cantidades.colocaciones),
                 n(b.cantidades.colocaciones));
    html += fila(QStringLiteral("Monto en pesos"), Importe(a.montoPesos), Importe(b.montoPesos));
    html += fila(QStringLiteral("Impuesto retenido"), Importe(a.impuestoRetenido),
                 Importe(b.impuestoRetenido));
    // The placement totals appear only when either version carries placements.
    if (a.cantidades.colocaciones + b.cantidades.colocaciones > 0) {
        html += fila(QStringLiteral("Valor final"), Importe(a.valorFinal), Importe(b.valorFinal));
        html += fila(QStringLiteral("Valor renta"), Importe(a.valorRenta), Importe(b.valorRenta));
        html += fila(QStringLiteral("Valor dividendos"), Importe(a.valorDividendos),
                     Importe(b.valorDividendos));
        html += fila(QStringLiteral("Valor otras rentas"), Importe(a.valorOtrasRentas),
                     Importe(b.valorOtrasRentas));
    }
    lblTotales->setText(html + QStringLiteral("</table>"));
    grdDiferencias->resizeColumnsToContents();
    return true;
}

// Relies on the model that Calculo built. Its batched reading is stopped while the report engine
// reads the table and is resumed by refrescar at the end.
void FrmDiferencias::Imprimo()
{
    // The report engine reads tmpDiferencias through its own connection.
    modelo_->detengoLectura();
    reportes::FrmListado frm(sesion_, this);
    frm.pTitulo = windowTitle();
    frm.pReporte = QStringLiteral("Diferencias.rpt");
    // The listing's title names the active period; here it is the compared one.
    const QString periodo = sesion_.contexto.PeriodoActivo;
    // The compared period is active only while frm.Inicializo runs, and the saved one is put back
    // when it returns.
    sesion_.contexto.PeriodoActivo = nueva_.periodo;
    frm.pTituloReporte = QStringLiteral(
                             "DIFERENCIAS ENTRE PRESENTACIONES: SECUENCIA %1 CONTRA SECUENCIA %2 - "
                             "PERÍODO ")
                             .arg(nueva_.secuencia, anterior_.secuencia);
    frm.pSoloDeclaracion = false;
    frm.pOrden = QStringLiteral("Orden");
    frm.Inicializo();
    sesion_.contexto.PeriodoActivo = periodo;
    modelo_->refrescar();
}

}  // namespace quelnor
