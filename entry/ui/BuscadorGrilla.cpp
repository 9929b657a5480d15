#include "entry/ui/BuscadorGrilla.h"

#include "db/EstadoConexion.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace quelnor {

namespace {

// 1234567 -> "1.234.567" with the informant's thousands separator.
QString ConMiles(qint64 n, QChar separador)
{
    QString digitos = QString::number(n);
    for (qsizetype i = digitos.size() - 3; i > 0 && digitos[i - 1] != u'-'; i -= 3)
        digitos.insert(i, separador);
    return digitos;
}

}  // namespace

BuscadorGrilla::BuscadorGrilla(db::Database& base, QTableView* planilla, ModeloConsulta* modelo,
                               registros::PartesGrilla partes,
                               std::function<std::vector<QVariant>()> parametros,
                               QChar separadorMiles, QWidget* parent)
    : QWidget(parent),
      base_(base),
      planilla_(planilla),
      modelo_(modelo),
      partes_(std::move(partes)),
      parametros_(std::move(parametros)),
      separadorMiles_(separadorMiles)
{
    setObjectName(QStringLiteral("BuscadorGrilla"));
    static int indices = 0;
    nombreIndice_ = QStringLiteral("IndiceBusqueda%1").arg(++indices);
    nombreOrden_ = QStringLiteral("OrdenGrilla%1").arg(indices);
    auto* etiqueta = new QLabel(QStringLiteral("&Buscar:"), this);
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setAccessibleName(QStringLiteral("Buscar"));
    // What this grid's search matches, in the box and (whole, should the box cut it) in its
    // tool tip.
    txtBuscar->setPlaceholderText(partes_.queBusca);
    txtBuscar->setToolTip(QStringLiteral("Busca por: %1").arg(partes_.queBusca));
    // Not a field of the record: the screens' clearing and enabling of fields leave it.
    txtBuscar->setProperty("quelnorNoEsCampo", true);
    txtBuscar->setMaxLength(60);
    etiqueta->setBuddy(txtBuscar);
    lblRegistros = new QLabel(this);
    lblRegistros->setObjectName(QStringLiteral("lblRegistros"));
    lblRegistros->setAccessibleName(QStringLiteral("Registros mostrados"));

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(etiqueta);
    fila->addWidget(txtBuscar, 1);
    fila->addSpacing(12);
    fila->addWidget(lblRegistros);

    pausa_ = new QTimer(this);
    pausa_->setSingleShot(true);
    pausa_->setInterval(kPausaMs);
    connect(pausa_, &QTimer::timeout, this, [this] { aplico(); });
    tramos_ = new QTimer(this);
    tramos_->setInterval(0);
    connect(tramos_, &QTimer::timeout, this, [this] {
        // While another's transaction is open, it looks again a little later.
        if (db::EnTransaccion(base_)) {
            tramos_->setInterval(50);
            return;
        }
        tramos_->setInterval(0);
        if (!tramoIndice())
            tramos_->stop();
    });
    connect(txtBuscar, &QLineEdit::textChanged, this, [this] { pausa_->start(); });
    txtBuscar->installEventFilter(this);

    modelo_->setColumnasOcultas(1);
    QHeaderView* titulos = planilla_->horizontalHeader();
    titulos->setSectionsClickable(true);
    titulos->setSortIndicatorShown(false);
    connect(titulos, &QHeaderView::sectionClicked, this, [this](int c) { ordeno(c); });
    // The box follows the grid: no search while a record is being added or modified.
    planilla_->installEventFilter(this);
    setEnabled(planilla_->isEnabled());
}

// The grid may go first (the screen's children go in the order they were made); the event
// filter it holds on this object is dropped by Qt when this one goes.
BuscadorGrilla::~BuscadorGrilla()
{
    for (const QString& sentencia :
         {registros::SueltoIndice(nombreIndice_), registros::SueltoOrden(nombreOrden_)}) {
        try {
            base_.exec(sentencia);
        } catch (const db::DbError&) {
            // The connection is closing or busy: the temporary table goes with it.
        }
    }
}

bool BuscadorGrilla::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == planilla_ && evento->type() == QEvent::EnabledChange)
        setEnabled(planilla_->isEnabled());
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Escape && !txtBuscar->text().isEmpty()) {
            txtBuscar->clear();
            AplicoYa();
            return true;
        }
        // Down goes to the rows found.
        if (tecla->key() == Qt::Key_Down && modelo_->rowCount() > 0) {
            planilla_->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void BuscadorGrilla::AplicoYa()
{
    pausa_->stop();
    aplico();
}

qint64 BuscadorGrilla::Numero(int fila) const
{
    const QVariant v = modelo_->valor(fila, registros::kColumnaFila);
    return v.isValid() ? v.toLongLong() : -1;
}

int BuscadorGrilla::Busco(qint64 numero)
{
    return busco(numero, std::max(modelo_->rowCount(), kLimiteLectura));
}

int BuscadorGrilla::busco(qint64 numero, int hasta)
{
    if (numero < 0)
        return -1;
    for (int fila = 0; fila < modelo_->rowCount(); ++fila)
        if (Numero(fila) == numero)
            return fila;
    return ubico(numero, hasta);
}

int BuscadorGrilla::ubico(qint64 numero, int hasta)
{
    qint64 lugar = -1;
    try {
        db::Statement clave = base_.prepare(registros::ClaveFila(partes_, vista_));
        clave.bindAll({numero});
        if (!clave.next())
            return -1;  // the record is gone
        const QVariant valor = clave.value(0);
        db::Statement cuenta =
            base_.prepare(registros::Posicion(partes_, vista_, valor.isNull()));
        cuenta.bindAll(
            registros::ParametrosPosicion(partes_, parametros_(), vista_, numero, valor, hasta));
        if (cuenta.next())
            lugar = cuenta.number(0);
    } catch (const db::DbError&) {
        return -1;
    }
    if (lugar < 0 || lugar >= hasta)
        return -1;
    while (modelo_->rowCount() <= lugar && modelo_->canFetchMore({}))
        modelo_->fetchMore({});
    // The rows before it were counted: it is that row when it is shown at all.
    return lugar < modelo_->rowCount() && Numero(int(lugar)) == numero ? int(lugar) : -1;
}

void BuscadorGrilla::Fijo(int fila)
{
    const qint64 numero = Numero(fila);
    if (numero >= 0)
        vista_.fijadas.push_back(numero);
}

void BuscadorGrilla::Reinicio()
{
    pausa_->stop();
    {
        const QSignalBlocker bloqueo(txtBuscar);
        txtBuscar->clear();
    }
    textoAplicado_.clear();
    vista_ = registros::Vista();
    indiceVigente_ = indiceEmpezado_ = false;
    ordenVigente_ = false;
    tramos_->stop();
    planilla_->horizontalHeader()->setSortIndicatorShown(false);
}

void BuscadorGrilla::empiezoIndice()
{
    tramos_->stop();
    indiceVigente_ = indiceEmpezado_ = false;
    // The grid's cursor may be reading the old index: it is closed first (the caller reads
    // the grid again).
    modelo_->detengoLectura();
    try {
        for (const QString& sentencia : registros::IndiceVacio(nombreIndice_))
            base_.exec(sentencia);
        indiceDesde_ = -1;
        indiceEmpezado_ = true;
        tramos_->start();
    } catch (const db::DbError&) {
        // Without its index the search reads the record table itself.
    }
}

bool BuscadorGrilla::tramoIndice()
{
    if (!indiceEmpezado_)
        return false;
    try {
        db::Statement st = base_.prepare(registros::TramoIndice(partes_, nombreIndice_));
        std::vector<QVariant> valores{indiceDesde_};
        for (QVariant& v : parametros_())
            valores.push_back(std::move(v));
        valores.emplace_back(kTramo);
        st.bindAll(valores);
        st.exec();
        if (base_.changes() < kTramo) {
            indiceEmpezado_ = false;
            indiceVigente_ = true;
            return false;
        }
        indiceDesde_ = base_.scalar(registros::UltimaFilaIndice(nombreIndice_)).toLongLong();
    } catch (const db::DbError&) {
        indiceEmpezado_ = false;
        return false;
    }
    return true;
}

void BuscadorGrilla::completoIndice()
{
    if (indiceVigente_)
        return;
    if (!indiceEmpezado_)
        empiezoIndice();
    tramos_->stop();
    while (tramoIndice()) {
    }
}

void BuscadorGrilla::preparoIndice()
{
    if (!vista_.busca()) {
        vista_.indice.clear();
        return;
    }
    if (!indiceVigente_ && !db::EnTransaccion(base_))
        completoIndice();
    vista_.indice = indiceVigente_ ? nombreIndice_ : QString();
}

void BuscadorGrilla::preparoOrden()
{
    vista_.orden.clear();
    // A search that reads the record table sorts by itself.
    if (vista_.columna < 0 || (vista_.busca() && vista_.indice.isEmpty()))
        return;
    if (!ordenVigente_ || ordenColumna_ != vista_.columna ||
        ordenDescendente_ != vista_.descendente) {
        ordenVigente_ = false;
        // Not in the middle of another's transaction: its rollback would take the table.
        if (db::EnTransaccion(base_))
            return;
        // The grid's cursor may be reading the old order: it is closed first (the caller
        // reads the grid again).
        modelo_->detengoLectura();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            registros::ArmoOrden(base_, partes_, vista_, parametros_(), nombreOrden_,
                                 std::max<qint64>(total_, 0));
            ordenVigente_ = true;
            ordenColumna_ = vista_.columna;
            ordenDescendente_ = vista_.descendente;
        } catch (const db::DbError&) {
            // Without its order table the query sorts by itself.
        }
        QApplication::restoreOverrideCursor();
        if (!ordenVigente_)
            return;
    }
    vista_.orden = nombreOrden_;
}

void BuscadorGrilla::Refresco()
{
    // The rows changed: the index is made anew, at once for a search on, ahead otherwise; the
    // order table at once.
    indiceVigente_ = indiceEmpezado_ = false;
    ordenVigente_ = false;
    tramos_->stop();
    if (vista_.busca())
        preparoIndice();
    else if (!db::EnTransaccion(base_))
        empiezoIndice();
    preparoOrden();
    modelo_->cambioConsulta(registros::Consulta(partes_, vista_),
                            registros::Parametros(parametros_(), vista_));
    cuento(true);
}

void BuscadorGrilla::Suelto()
{
    vista_.fijadas.clear();
    vista_.desdeFila = -1;
    if (vista_.busca()) {
        try {
            const QVariant ultima = base_.scalar(registros::UltimaFila(partes_));
            vista_.desdeFila = ultima.isValid() ? ultima.toLongLong() : 0;
        } catch (const db::DbError&) {
            vista_.desdeFila = 0;
        }
    }
}

void BuscadorGrilla::aplico()
{
    const QString texto = txtBuscar->text();
    if (texto != textoAplicado_) {
        // A new search: the records kept in sight for the old one are not any more, and the
        // records added from now on will be.
        textoAplicado_ = texto;
        vista_.texto = texto;
        Suelto();
    }
    const QModelIndex actual = planilla_->currentIndex();
    const qint64 numero = actual.isValid() ? Numero(actual.row()) : -1;
    const int leidas = modelo_->rowCount();
    preparoIndice();
    preparoOrden();
    modelo_->cambioConsulta(registros::Consulta(partes_, vista_),
                            registros::Parametros(parametros_(), vista_));
    if (modelo_->rowCount() > 0) {
        const int fila = busco(numero, std::max(leidas, kLimiteLectura));
        planilla_->selectionModel()->setCurrentIndex(
            modelo_->index(fila >= 0 ? fila : 0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        planilla_->scrollTo(planilla_->currentIndex());
    }
    cuento(total_ < 0);
    Q_EMIT VistaCambiada();
}

void BuscadorGrilla::ordeno(int columna)
{
    if (!planilla_->isEnabled())
        return;
    if (vista_.columna == columna) {
        vista_.descendente = !vista_.descendente;
    } else {
        vista_.columna = columna;
        vista_.descendente = false;
    }
    QHeaderView* titulos = planilla_->horizontalHeader();
    titulos->setSortIndicatorShown(true);
    titulos->setSortIndicator(columna,
                              vista_.descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    AplicoYa();
}

void BuscadorGrilla::cuento(bool total)
{
    auto cuenta = [this](const registros::Vista& vista) {
        db::Statement st = base_.prepare(registros::Conteo(partes_, vista));
        st.bindAll(registros::Parametros(parametros_(), vista));
        return st.next() ? qint64(st.number(0)) : qint64(0);
    };
    try {
        // The whole count only when the rows changed: a keystroke counts the rows found.
        if (total || total_ < 0)
            total_ = cuenta(registros::Vista());
        // Rows the grid has read whole need no count of their own.
        if (!vista_.busca())
            mostrados_ = total_;
        else if (!modelo_->canFetchMore({}))
            mostrados_ = modelo_->rowCount();
        else
            mostrados_ = cuenta(vista_);
    } catch (const db::DbError&) {
        total_ = mostrados_ = -1;
    }
    muestroCuenta();
}

void BuscadorGrilla::muestroCuenta()
{
    if (total_ < 0 || mostrados_ < 0) {
        lblRegistros->clear();
        return;
    }
    lblRegistros->setText(
        QStringLiteral("%1 de %2 registros")
            .arg(ConMiles(mostrados_, separadorMiles_), ConMiles(total_, separadorMiles_)));
}

}  // namespace quelnor
