/*
 * Runs one help window over the user guide and the F1 filter that opens it. Abro reads the guide
 * file and, unless the window in g_ventana already sits over the same parent, builds a
 * VentanaAyuda: armo makes the widgets, armoContenido turns the guide's headings into the tree and
 * into temas_, and the browser loads the file itself. VoyA, the browser's sourceChanged handler
 * and marcoTema keep g_ancla and the tree's current item in step with the anchor shown.
 * guardoLugar stores the geometry in g_geometria on hide, close and destruction, and the next
 * constructor restores it. FiltroAyuda turns a bare F1 into AnclaPara over the focused widget and
 * a call to Abro.
 */
#include "comun/VentanaAyuda.h"

#include "comun/RutinasComunes.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quelnor {

namespace {

// A QPointer becomes null when the window is deleted, whether by WA_DeleteOnClose on close or by
// Abro, so Abro then builds a new one and Actual returns null.
QPointer<VentanaAyuda> g_ventana;
// Kept for the session: the window's place and size, and the topic shown.
QRect g_geometria;
// Falls back here when Abro gets no anchor; VoyA sets it, and so does the sourceChanged handler
// when the fragment is not empty.
QString g_ancla;

// A text as the search compares it: lower case, without accents.
QString Plano(const QString& texto)
{
    // Form D splits an accented letter into its base letter and a non-spacing mark, which the loop
    // drops: "Número" becomes "numero" and matches a search for "NUMERO".
    QString d = texto.normalized(QString::NormalizationForm_D).toLower();
    QString salida;
    salida.reserve(d.size());
    for (QChar c : d) {
        if (c.category() != QChar::Mark_NonSpacing)
            salida += c;
    }
    return salida;
}

bool esF1(const QEvent* e)
{
    // ShortcutOverride reaches the filter before the KeyPress, so both are caught; Shift+F1 and
    // other modified F1 keys fail the modifier test below.
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    return k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier;
}

}  // namespace

VentanaAyuda* VentanaAyuda::Actual()
{
    return g_ventana.data();
}

QSet<QString> VentanaAyuda::AnclasDe(const QString& html)
{
    // Takes every double-quoted name attribute anywhere in the guide, not only those in headings;
    // repeated names collapse in the set.
    static const QRegularExpression nombre(QStringLiteral("\\bname=\"([^\"]+)\""));
    QSet<QString> anclas;
    for (auto it = nombre.globalMatch(html); it.hasNext();)
        anclas.insert(it.next().captured(1));
    return anclas;
}

QString VentanaAyuda::AnclaPara(const QWidget* foco, const QSet<QString>& anclas)
{
    // The screen: the nearest widget, from the focus up, whose name is a topic.
    const QWidget* pantalla = foco;
    // The focused widget may itself be the screen; a null result means no widget up the chain
    // names a topic, and the empty anchor lets Abro fall back to g_ancla or the contents.
    while (pantalla && !anclas.contains(pantalla->objectName()))
        pantalla = pantalla->parentWidget();
    if (!pantalla)
        return {};
    // The field: the focused control or the nearest named control above it (a combo's
    // line edit, a date's inner field) with an entry on that screen.
    for (const QWidget* w = foco; w && w != pantalla; w = w->parentWidget()) {
        const QString campo = pantalla->objectName() + u'.' + w->objectName();
        if (!w->objectName().isEmpty() && anclas.contains(campo))
            return campo;
    }
    return pantalla->objectName();
}

VentanaAyuda* VentanaAyuda::Abro(const QString& carpetaPrograma, const QString& ancla,
                                 QWidget* sobre, QString* error)
{
    const QString archivo = QDir(carpetaPrograma).absoluteFilePath(kArchivoGuia);
    // Without a topic asked for, the one shown last in the session.
    const QString destino =
        !ancla.isEmpty() ? ancla : (g_ancla.isEmpty() ? kAnclaContenido : g_ancla);
    // A child's parent is fixed at construction, so a window over another parent is saved and
    // deleted; the QPointer then reads null and the next block rebuilds it over `sobre`.
    if (g_ventana && g_ventana->parentWidget() != sobre) {
        g_ventana->guardoLugar();
        delete g_ventana.data();
    }
    if (!g_ventana) {
        // The guide is read only when building; a window that is reused keeps the anchors and tree
        // it read then.
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) {
                *error = QStringLiteral("No se encuentra el archivo de ayuda %1.")
                             .arg(QDir::toNativeSeparators(archivo));
            }
            return nullptr;
        }
        g_ventana = new VentanaAyuda(archivo, QString::fromUtf8(f.readAll()), sobre);
    }
    VentanaAyuda* v = g_ventana.data();
    // VoyA replaces an anchor the guide lacks with the contents; show, raise and activateWindow
    // also bring a reused window forward.
    v->VoyA(destino);
    v->show();
    v->raise();
    v->activateWindow();
    return v;
}

VentanaAyuda::VentanaAyuda(const QString& archivo, const QString& html, QWidget* sobre)
    : QWidget(sobre, Qt::Window), archivo_(archivo), anclas_(AnclasDe(html))
{
    setObjectName(QStringLiteral("frmAyuda"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTituloVentanaAyuda);
    setAccessibleName(kTituloVentanaAyuda);
    // armo must come first: armoContenido fills arbol_, which armo creates.
    armo();
    armoContenido(html);
    // The browser reads the file from disk; the html passed in serves only for the anchors, the
    // tree and the search text.
    navegador_->setSource(QUrl::fromLocalFile(archivo_));
    // A geometry saved earlier in the session wins over the default 980 by 680.
    if (g_geometria.isValid())
        setGeometry(g_geometria);
    else
        resize(980, 680);
}

void VentanaAyuda::armo()
{
    // The caption doubles as tool tip and accessible name.
    auto boton = [this](const char* nombre, const QString& texto, QStyle::StandardPixmap icono) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setIcon(style()->standardIcon(icono));
        b->setText(texto);
        b->setToolTip(texto);
        b->setAccessibleName(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        return b;
    };
    atras_ = boton("BtnAtras", QStringLiteral("Atrás"), QStyle::SP_ArrowBack);
    adelante_ = boton("BtnAdelante", QStringLiteral("Adelante"), QStyle::SP_ArrowForward);
    inicio_ = boton("BtnContenido", QStringLiteral("Contenido"), QStyle::SP_DirHomeIcon);
    atras_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    adelante_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    // Both start disabled; backwardAvailable and forwardAvailable enable them once the browser has
    // history.
    atras_->setEnabled(false);
    adelante_->setEnabled(false);

    auto* etiqueta = new QLabel(QStringLiteral("&Buscar:"), this);
    buscar_ = new QLineEdit(this);
    buscar_->setObjectName(QStringLiteral("txtBuscar"));
    buscar_->setAccessibleName(QStringLiteral("Buscar en la ayuda"));
    buscar_->setPlaceholderText(QStringLiteral("Palabras a buscar"));
    buscar_->setClearButtonEnabled(true);
    // The "&" in "&Buscar:" with this buddy makes Alt+B move the focus to the search box.
    etiqueta->setBuddy(buscar_);
    resultado_ = new QLabel(this);
    resultado_->setObjectName(QStringLiteral("lblResultado"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(atras_);
    barra->addWidget(adelante_);
    barra->addWidget(inicio_);
    barra->addSpacing(16);
    barra->addWidget(etiqueta);
    barra->addWidget(buscar_, 1);
    barra->addWidget(resultado_);

    arbol_ = new QTreeWidget(this);
    arbol_->setObjectName(QStringLiteral("arbolContenido"));
    arbol_->setAccessibleName(QStringLiteral("Contenido de la ayuda"));
    arbol_->setHeaderHidden(true);
    arbol_->setColumnCount(1);

    navegador_ = new QTextBrowser(this);
    navegador_->setObjectName(QStringLiteral("txtAyuda"));
    navegador_->setAccessibleName(QStringLiteral("Texto de la ayuda"));
    navegador_->setOpenLinks(true);
    // Links inside the guide load in this browser; with openExternalLinks, links to other sites go
    // to QDesktopServices, the desktop's browser.
    navegador_->setOpenExternalLinks(true);

    auto* division = new QSplitter(this);
    division->setObjectName(QStringLiteral("Division"));
    division->addWidget(arbol_);
    division->addWidget(navegador_);
    division->setStretchFactor(1, 1);
    division->setSizes({280, 700});

    auto* columna = new QVBoxLayout(this);
    columna->addLayout(barra);
    columna->addWidget(division, 1);

    connect(atras_, &QToolButton::clicked, navegador_, &QTextBrowser::backward);
    connect(adelante_, &QToolButton::clicked, navegador_, &QTextBrowser::forward);
    connect(inicio_, &QToolButton::clicked, this, [this] { VoyA(kAnclaContenido); });
    connect(navegador_, &QTextBrowser::backwardAvailable, atras_, &QToolButton::setEnabled);
    connect(navegador_, &QTextBrowser::forwardAvailable, adelante_, &QToolButton::setEnabled);
    // Covers links clicked in the text and back or forward, which do not pass through VoyA; a
    // source without a fragment leaves g_ancla as it was.
    connect(navegador_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        if (!url.fragment().isEmpty())
            g_ancla = url.fragment();
        marcoTema(url.fragment());
    });
    // Both signals lead to VoyA, so a click and Enter or a double-click all navigate; repeating
    // VoyA for the anchor already shown only scrolls.
    connect(arbol_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { VoyA(item->data(0, Qt::UserRole).toString()); });
    connect(arbol_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { VoyA(item->data(0, Qt::UserRole).toString()); });
    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& t) { Busco(t); });
    connect(buscar_, &QLineEdit::returnPressed, this, [this] {
        // Enter: the first topic found, with the first word marked in its text.
        for (const Tema& t : temas_) {
            if (t.hallado) {
                VoyA(t.ancla);
                const QString palabra = buscar_->text().split(u' ', Qt::SkipEmptyParts).value(0);
                if (!palabra.isEmpty())
                    navegador_->find(palabra);
                return;
            }
        }
    });
}

// The tree from the guide's headings (h2 chapters, h3 topics), each opening its anchor; the
// text of each topic, up to the next heading, is kept for the search.
void VentanaAyuda::armoContenido(const QString& html)
{
    // A heading counts as a topic only when an empty named anchor follows its opening tag; \1
    // makes it close at the same level.
    static const QRegularExpression encabezado(
        QStringLiteral("<h([23])[^>]*>\\s*<a name=\"([^\"]+)\"></a>(.*?)</h\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    QTreeWidgetItem* capitulo = nullptr;
    std::vector<std::pair<qsizetype, qsizetype>> tramos;
    for (auto it = encabezado.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString titulo =
            QTextDocumentFragment::fromHtml(m.captured(3)).toPlainText().simplified();
        QTreeWidgetItem* item;
        // An h3 before any h2 becomes a top-level entry and stands as the chapter for the h3
        // headings after it.
        if (m.captured(1) == u'2' || !capitulo) {
            item = new QTreeWidgetItem(arbol_, {titulo});
            capitulo = item;
        } else {
            item = new QTreeWidgetItem(capitulo, {titulo});
        }
        item->setData(0, Qt::UserRole, m.captured(2));
        item->setToolTip(0, titulo);
        // Each topic's text runs from its heading to the next heading's start, and the last one to
        // the end of the guide: headings at offsets 100 and 500 give [100,500) and [500,size).
        if (!tramos.empty())
            tramos.back().second = m.capturedStart();
        tramos.emplace_back(m.capturedStart(), html.size());
        // temas_ and tramos share indexes, so the second loop pairs each topic with its span.
        temas_.push_back({m.captured(2), QString(), item});
    }
    static const QRegularExpression etiquetas(QStringLiteral("<[^>]*>"));
    for (size_t i = 0; i < temas_.size(); ++i) {
        QString texto = html.mid(tramos[i].first, tramos[i].second - tramos[i].first);
        // A space, not nothing, so words on both sides of a tag stay apart.
        texto.replace(etiquetas, QStringLiteral(" "));
        texto.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        texto.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        texto.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        // &amp; is decoded last, so "&amp;lt;" ends as the text "&lt;" and not "<".
        texto.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        temas_[i].textoPlano = Plano(texto);
    }
    arbol_->expandToDepth(0);
}

void VentanaAyuda::VoyA(const QString& ancla)
{
    const QString destino = anclas_.contains(ancla) ? ancla : kAnclaContenido;
    QUrl url = QUrl::fromLocalFile(archivo_);
    url.setFragment(destino);
    // When the browser already shows this anchor, scrolling back to it is enough; that branch
    // changes no source, so g_ancla and the tree are set here too.
    if (navegador_->source() == url)
        navegador_->scrollToAnchor(destino);
    else
        navegador_->setSource(url);
    g_ancla = destino;
    marcoTema(destino);
}

QString VentanaAyuda::anclaActual() const
{
    return navegador_->source().fragment();
}

QString VentanaAyuda::temaActual() const
{
    const QTreeWidgetItem* item = arbol_->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Marks in the tree the topic an anchor belongs to: the topic itself or, for a field's or
// message's anchor, the last topic before it in the guide.
void VentanaAyuda::marcoTema(const QString& ancla)
{
    // An exact topic match is tried first.
    for (const Tema& t : temas_) {
        if (t.ancla == ancla) {
            arbol_->setCurrentItem(t.item);
            return;
        }
    }
    // An anchor inside a topic: "frmCgaSujetos.txtNIF" belongs to frmCgaSujetos.
    const QString pantalla = ancla.section(u'.', 0, 0);
    for (const Tema& t : temas_) {
        if (t.ancla == pantalla) {
            arbol_->setCurrentItem(t.item);
            return;
        }
    }
}

int VentanaAyuda::Busco(const QString& texto)
{
    // Plano is applied to the words too, so case and accents are ignored on both sides.
    const QStringList palabras = Plano(texto).split(u' ', Qt::SkipEmptyParts);
    int hallados = 0;
    for (Tema& t : temas_) {
        bool esta = true;
        for (const QString& p : palabras)
            esta = esta && t.textoPlano.contains(p);
        // With no words nothing is found or hidden, and esta stays true, so hallados counts every
        // topic.
        t.hallado = esta && !palabras.isEmpty();
        t.item->setHidden(!esta && !palabras.isEmpty());
        hallados += esta;
    }
    // A chapter stays visible while one of its topics is found.
    for (Tema& t : temas_) {
        if (!t.item->isHidden()) {
            for (QTreeWidgetItem* p = t.item->parent(); p; p = p->parent())
                p->setHidden(false);
        }
    }
    if (palabras.isEmpty()) {
        resultado_->clear();
    } else {
        resultado_->setText(hallados == 0   ? QStringLiteral("Ningún tema")
                            : hallados == 1 ? QStringLiteral("1 tema")
                                            : QStringLiteral("%1 temas").arg(hallados));
        // Expanding everything shows found topics under collapsed chapters.
        arbol_->expandAll();
    }
    // With an empty search, the count of all topics.
    return palabras.isEmpty() ? int(temas_.size()) : hallados;
}

// Also when hidden or destroyed with the window it was opened over: the last place shown.
void VentanaAyuda::guardoLugar()
{
    // That attribute is set once show() or hide() has been called, so a window never shown leaves
    // g_geometria as it was.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide))
        g_geometria = geometry();
}

VentanaAyuda::~VentanaAyuda()
{
    guardoLugar();
}

void VentanaAyuda::keyPressEvent(QKeyEvent* e)
{
    // The search box, the tree and the text leave Escape to the window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        // With WA_DeleteOnClose, closing also deletes the window, and g_ventana reads null.
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void VentanaAyuda::closeEvent(QCloseEvent* e)
{
    guardoLugar();
    QWidget::closeEvent(e);
}

void VentanaAyuda::hideEvent(QHideEvent* e)
{
    guardoLugar();
    QWidget::hideEvent(e);
}

// ---------------------------------------------------------------------------------------------

FiltroAyuda::FiltroAyuda(QString carpetaPrograma, QObject* parent)
    : QObject(parent), carpeta_(std::move(carpetaPrograma))
{
}

bool FiltroAyuda::eventFilter(QObject* obj, QEvent* e)
{
    // Installed on the application, the filter sees events for every object; only F1 on widgets is
    // handled.
    if (!esF1(e) || !obj->isWidgetType())
        return false;
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver F1 as a key press rather than as a shortcut, and
        // that press returns through this filter.
        e->accept();  // a key for the help, not for a shortcut of the screen
        return true;
    }
    auto* widget = static_cast<QWidget*>(obj);
    if (VentanaAyuda* v = VentanaAyuda::Actual(); v && (widget == v || v->isAncestorOf(widget)))
        return false;  // inside the help window, F1 means nothing more
    // The key goes to the widget with the focus: the one whose topic is wanted.
    QWidget* foco = widget;
    // Over the active modal screen when there is one, so the help is not parented to a window the
    // modal blocks.
    QWidget* sobre =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : foco->window();
    // The guide's anchors, read once (the window, when open, has them already).
    if (anclas_.isEmpty()) {
        if (VentanaAyuda* v = VentanaAyuda::Actual()) {
            anclas_ = v->anclas();
        } else {
            QFile f(QDir(carpeta_).absoluteFilePath(kArchivoGuia));
            if (f.open(QIODevice::ReadOnly))
                anclas_ = VentanaAyuda::AnclasDe(QString::fromUtf8(f.readAll()));
        }
    }
    QString error;
    if (!VentanaAyuda::Abro(carpeta_, VentanaAyuda::AnclaPara(foco, anclas_), sobre, &error))
        MensajeError(error, sobre);
    // F1 outside the help window is always consumed, so no screen handles it itself.
    return true;
}

}  // namespace quelnor
