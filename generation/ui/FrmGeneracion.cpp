/*
 * Builds and runs the generation summary. The constructor lays out the informant, the period, the
 * state and the count labels, plus the Generar and Salir buttons. MuestroCantidades fills the
 * counts the caller set, and MuestroEstado fills the state read from the database. Generar reads
 * the state again and asks before generating a second time. It then runs FrmCreacion, and only
 * when that wrote the file does it run FrmSoportes with the new version's id, then shows the state
 * again. Inicializo fills the screen and blocks in exec until Salir.
 */
#include "generation/ui/FrmGeneracion.h"

#include "comun/BarraTitulo.h"
#include "comun/RutinasComunes.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/EstadoGeneracion.h"
#include "generation/core/TextosGeneracion.h"
#include "generation/ui/FrmCreacion.h"
#include "generation/ui/FrmSoportes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quelnor {

using namespace generacion;

FrmGeneracion::FrmGeneracion(Sesion& sesion, QWidget* parent, AjustesGeneracion ajustes)
    : QDialog(parent), sesion_(sesion), ajustes_(std::move(ajustes))
{
    setObjectName(QStringLiteral("FrmGeneracion"));
    setWindowTitle(kCaptionGeneracion);
    // No control box.
    SoloBarraTitulo(this);

    const ContextoEjecucion& ctx = sesion_.contexto;
    auto* lblInformante = new QLabel(kInformanteActivo, this);
    lblInformante->setObjectName(QStringLiteral("Label1"));
    // The informant's name, cut to 25 characters, follows the formatted CUIT.
    Label5 = new QLabel(
        FormatoCuit(ctx.CuitContribuyente) + u' ' + ctx.NombreContribuyente.left(25), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAccessibleName(kInformanteActivo);
    QFont negrita = Label5->font();
    negrita.setBold(true);
    Label5->setFont(negrita);
    Label6 = new QLabel(
        QStringLiteral("Período: ") + FormatoPeriodo(ctx.PeriodoActivo) + QStringLiteral(" - ") +
            (ctx.SecuenciaActiva == QStringLiteral("00") ? QStringLiteral("Original     ")
                                                         : QStringLiteral("Rectificativa")),
        this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setFont(negrita);
    // Whether the declaration was generated already, and delivered.
    lblEstado = new QLabel(this);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    lblEstado->setAccessibleName(QStringLiteral("Estado de la declaración"));
    lblEstado->setWordWrap(true);

    Frame1 = new QGroupBox(kDatosGeneracion, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Each count shows in a sunken, right-aligned box at least 80 pixels wide, whose accessible
    // name is its caption.
    auto cantidad = [&](const char* nombre, const QString& caption) {
        auto* l = new QLabel(Frame1);
        l->setObjectName(QString::fromLatin1(nombre));
        l->setAccessibleName(caption);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(80);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };
    auto* lblCaptionR2 = new QLabel(kTotalSujetos, Frame1);
    auto* lblCaptionR3 = new QLabel(kTotalRetribuciones, Frame1);
    lblCaptionR4 = new QLabel(kTotalColocaciones, Frame1);
    lblCaptionR2->setObjectName(QStringLiteral("Label2"));
    lblCaptionR3->setObjectName(QStringLiteral("Label3"));
    lblCaptionR4->setObjectName(QStringLiteral("Label4"));
    lblR2 = cantidad("lblR2", kTotalSujetos);
    lblR3 = cantidad("lblR3", kTotalRetribuciones);
    lblR4 = cantidad("lblR4", kTotalColocaciones);
    auto* grilla = new QGridLayout(Frame1);
    grilla->addWidget(lblCaptionR2, 0, 0);
    grilla->addWidget(lblR2, 0, 1);
    grilla->addWidget(lblCaptionR3, 1, 0);
    grilla->addWidget(lblR3, 1, 1);
    grilla->addWidget(lblCaptionR4, 2, 0);
    grilla->addWidget(lblR4, 2, 1);
    grilla->setColumnStretch(0, 1);

    auto boton = [&](const char* nombre, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(tip);
        b->setAutoDefault(true);
        b->setIconSize(QSize(24, 24));
        b->setMinimumSize(44, 36);
        return b;
    };
    BtnSi = boton("BtnSi", QStringLiteral("Gen"), QStringLiteral("Generar"));
    BtnNo = boton("BtnNo", QStringLiteral("Salir"), QStringLiteral("Salir"));
    connect(BtnSi, &QPushButton::clicked, this, [this] { BtnSi_Click(); });
    connect(BtnNo, &QPushButton::clicked, this, &QDialog::reject);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtnSi);
    botones->addWidget(BtnNo);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblInformante);
    principal->addWidget(Label5);
    principal->addWidget(Label6);
    principal->addWidget(lblEstado);
    principal->addSpacing(8);
    principal->addWidget(Frame1);
    principal->addLayout(botones);
    setTabOrder(BtnSi, BtnNo);
}

void FrmGeneracion::MuestroEstado()
{
    try {
        estado_ = LeoEstadoGeneracion(*sesion_.BaseLocal, sesion_.contexto);
        lblEstado->setText(QStringLiteral("Estado: ") + TextoEstadoGeneracion(estado_));
    } catch (const db::DbError& e) {
        // A failed read clears the state, so BtnSi_Click's question does not rest on an earlier
        // read; the label shows the database's message.
        estado_ = {};
        lblEstado->setText(QStringLiteral("Estado: no se pudo leer (") + e.message() + u')');
    }
}

void FrmGeneracion::MuestroCantidades()
{
    ConfiguroBotones(this);
    MuestroEstado();
    lblR2->setText(QString::number(cantidades.sujetos));
    lblR3->setText(QString::number(cantidades.retribuciones));
    lblR4->setText(QString::number(cantidades.colocaciones));
    // The placements row and its caption are shown only when the context's FebreroPosterior2013
    // holds.
    const bool febrero = sesion_.contexto.FebreroPosterior2013();
    MuestroControl(lblCaptionR4, febrero);
    MuestroControl(lblR4, febrero);
    // The size is fixed after showing or hiding that row, so a hidden row leaves no gap and the
    // user cannot resize the screen.
    adjustSize();
    setFixedSize(sizeHint());
}

void FrmGeneracion::Inicializo()
{
    MuestroCantidades();
    EstadoBarra(sesion_, 2);
    BtnSi->setFocus();
    // Blocks until the screen is closed.
    exec();
}

void FrmGeneracion::BtnSi_Click()
{
    // Generating again gives a new verification number: asked first, No by default.
    MuestroEstado();
    // The state is read again just before this, so the question names the latest generation.
    // Declining leaves everything as it was.
    if (estado_.generada &&
        Interaccion::actual().mensaje(this, kTituloGenerarDeNuevo, PreguntaGenerarDeNuevo(estado_),
                                      Icono::Pregunta,
                                      Botones::SiNoPorDefectoNo) != Respuesta::Si)
        return;
    // The progress screen gets the same counts and settings. Its Inicializo returns only after the
    // writing is over and that screen has closed.
    FrmCreacion creacion(sesion_, this, ajustes_);
    creacion.cantidades = cantidades;
    creacion.Inicializo();
    // A file that was not written has nothing to submit.
    if (!creacion.generada())
        return;
    FrmSoportes soportes(sesion_, this, ajustes_);
    soportes.cantidades = cantidades;
    // The submission screen works on the version just filed, identified by its id.
    soportes.idVersion = creacion.idVersion();
    soportes.Inicializo();
    // Read again so the summary shows the new generation and any delivery made on the submission
    // screen.
    MuestroEstado();
}

}  // namespace quelnor
