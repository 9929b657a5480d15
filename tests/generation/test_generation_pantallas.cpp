// The generation screens driven offscreen through their real widgets: the menu command with
// its checks, report and February question; the summary FrmGeneracion, the progress screen
// FrmCreacion and the submission screen frmSoportes, with the real packaging, the real summary
// form (to a PDF: there is no printer) and real copies. Boxes and pickers are answered by a
// scripted interaction; nested modal screens are reached through the application's active
// modal widget.

#include "DeclaracionPrueba.h"
#include "comun/Sesion.h"
#include "generation/core/ControloGeneracion.h"
#include "generation/core/Soporte.h"
#include "generation/core/TextosGeneracion.h"
#include "generation/core/VersionesPresentadas.h"
#include "generation/ui/FrmCreacion.h"
#include "generation/ui/FrmGeneracion.h"
#include "generation/ui/FrmHistorial.h"
#include "generation/ui/FrmSoportes.h"
#include "generation/ui/GeneracionMenu.h"
#include "generation/ui/ListaCarpetas.h"
#include "reports/core/Formulario4500.h"
#include "reports/ui/FrmListado.h"
#include "reports/ui/Impresion.h"
#include "reports/ui/MotorReportesPantalla.h"
#include "tests/support/InteraccionGuionada.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quelnor;
using namespace quelnor::generacion;
using namespace quelnor::test;

namespace {

// Looks a child up by object name anywhere below `w`. A missing child is recorded as a non-fatal
// failure that carries the name, and the null pointer is still returned, so the test goes on and
// the caller decides what to do with it.
template <typename T>
T* hijo(QWidget* w, const char* nombre)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// Runs `accion` once on the first modal screen of type T that becomes active, looking every
// few milliseconds while the returned watch lives; `visto()` tells whether it appeared.
class Vigia {
public:
    // True once the action has run; it stays false if no modal screen of the watched type was
    // active and visible while the timer polled.
    bool visto() const { return visto_; }
    // Gives the same answer as visto() when the watch object itself is tested as a condition.
    explicit operator bool() const { return visto_; }

    // The returned shared pointer owns the timer. The slot captures a raw pointer rather than the
    // shared pointer, so the watch never keeps itself alive: dropping the last copy destroys the
    // timer and ends the polling. Because the timer is also the connection's context, the
    // connection dies with it. The timer only fires while an event loop runs, such as the loop of
    // a modal screen that is open.
    template <typename T>
    static std::shared_ptr<Vigia> de(std::function<void(T*)> accion)
    {
        auto v = std::make_shared<Vigia>();
        Vigia* self = v.get();
        v->timer_.setInterval(10);
        QObject::connect(&v->timer_, &QTimer::timeout, &v->timer_, [self, accion] {
            // Only the application's active modal widget is checked, so a screen of the right type
            // that is open but not on top is not picked up.
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            // A widget that is modal but not shown yet is skipped, so the action never acts on a
            // screen that is still being built.
            if (!w || !w->isVisible())
                return;
            // Stopping comes before the action. The action usually clicks buttons that open nested
            // modal screens with their own event loops, and this timer would fire again inside
            // them. Stopping first keeps the action to a single run.
            self->timer_.stop();
            self->visto_ = true;
            accion(w);
        });
        v->timer_.start();
        return v;
    }

private:
    QTimer timer_;
    bool visto_ = false;
};

// Lets call sites read as "when T appears, do this".
template <typename T>
std::shared_ptr<Vigia> cuandoAparezca(std::function<void(T*)> accion)
{
    return Vigia::de<T>(std::move(accion));
}

// Clicks only a button that a user could press, one that is visible and enabled. The ASSERT
// returns from this helper only, not from the calling test, but the failure is still recorded and
// no click happens.
void click(QWidget* pantalla, const char* boton)
{
    QPushButton* b = hijo<QPushButton>(pantalla, boton);
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << boton;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Every control carries an accessible name.
void todoConNombre(QWidget* pantalla)
{
    // Walks every descendant, not only direct children, so controls nested in tabs and group boxes
    // are checked as well.
    for (QWidget* w : pantalla->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) ||
                             qobject_cast<QTabWidget*>(w);
        // Skips children that Qt names itself with the "qt_" prefix, and any widget whose parent
        // is a combo box, such as the line edit of an editable combo. These come with the widget
        // and are not the screen's own controls.
        if (!control || w->objectName().startsWith(QStringLiteral("qt_")) ||
            qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        EXPECT_FALSE(w->accessibleName().isEmpty())
            << pantalla->objectName().toStdString() << ": " << w->objectName().toStdString();
    }
}

// The fixture below gives the screens a session built from the base fixture's declaration, a fixed
// list of drives, the real summary form template and no printer.
class Pantallas : public DeclaracionPrueba {
protected:
    void SetUp() override
    {
        // The base fixture runs first; the template copy below writes into the program folder that
        // it provides.
        DeclaracionPrueba::SetUp();
        // The summary form's template beside the program; no printer, so the form is a PDF
        // in the program folder.
        QFile::copy(QStringLiteral(QUELNOR_PLANTILLAS_DIR "/f4500.Rpt"),
                    QDir(programa).filePath(QStringLiteral("f4500.Rpt")));
        // A default printer provider that returns a null QPrinterInfo means there is no printer,
        // so the summary form is written as a PDF. TearDown puts back an empty provider.
        reportes::FijoImpresoraPredeterminada([] { return QPrinterInfo(); });
        ajustes.presentacion = opciones();
        // The trailing slash makes the temporary root look like a drive root, in the same form as
        // "/".
        raiz = carpeta.raiz() + u'/';
        // Two fixed, readable drives: the file system root and the temporary root. The submission
        // screen's drive list is built from this, and the tests expect the second one to be
        // selected because the program folder lies under it.
        ajustes.unidades = [this] {
            return std::vector<Unidad>{{QStringLiteral("/"), TipoUnidad::Fija, true},
                                       {raiz, TipoUnidad::Fija, true}};
        };
    }

    void TearDown() override
    {
        // Restored so that later tests in the same process do not inherit the "no printer"
        // provider.
        reportes::FijoImpresoraPredeterminada({});
        DeclaracionPrueba::TearDown();
    }

    // The session the screens get, over the run context as the test left it.
    Sesion& sesion()
    {
        // The run context is copied into the session on every call, so changes made to ctx before
        // a call are seen by the screens. What the screens write, such as the verification number,
        // lands in ses.contexto and not in ctx.
        ses.contexto = ctx;
        // The session points at the fixture's databases without owning them, so it must not
        // outlive the fixture.
        ses.BaseLocal = &base();
        ses.BaseTablas = &bases->tablas;
        return ses;
    }

    // The summary form of the session's declaration, written as a PDF (there is no printer).
    QString pdfFormulario() const
    {
        // Built from the session's context, so it only names the right file after the screens have
        // filled that context. In one test below the result is "F4500-30712345671-201402-00.pdf".
        return QDir(programa).filePath(reportes::NombreFormulario4500(ses.contexto) +
                                       QStringLiteral(".pdf"));
    }

    // The menu command once: "Generar" on the summary (whose state line goes to *estado),
    // `enSoportes` on the submission screen if it opens, then "Salir". Whether it opened.
    bool generoPorMenu(const std::function<void(FrmSoportes*)>& enSoportes,
                       QString* estado = nullptr)
    {
        // Set only from inside the nested watch, that is, only if the submission screen really
        // opened.
        bool abrio = false;
        // Order matters. The state line is read first, and the submission watch is armed before
        // "Generar" is clicked, because that click blocks: it runs the generation and the
        // submission screen modally, and the nested watch fires inside it. "Salir" is clicked only
        // after all of that has returned.
        auto resumen = cuandoAparezca<FrmGeneracion>([&](FrmGeneracion* frm) {
            if (estado)
                *estado = hijo<QLabel>(frm, "lblEstado")->text();
            // This watch is local to the summary's action. It lives through the blocking click
            // that opens the submission screen, and its timer stops when the action returns.
            auto soportes = cuandoAparezca<FrmSoportes>([&](FrmSoportes* sop) {
                abrio = true;
                enSoportes(sop);
            });
            click(frm, "BtnSi");
            click(frm, "BtnNo");
        });
        // Blocks until the menu command ends; every watch fires inside the modal loops that it
        // opens.
        GeneroPresentacionMenu(sesion(), nullptr, ajustes);
        EXPECT_TRUE(resumen->visto());
        return abrio;
    }

    InteraccionGuionada ui;
    AjustesGeneracion ajustes;
    Sesion ses;
    QString raiz;
};

// ---------------------------------------------------------------------------------------------

TEST_F(Pantallas, WithoutMovementsTheSummaryLeadsToTheFileTheFormAndTheSubmission)
{
    declaracion(QStringLiteral("201503"), QStringLiteral("00"), QStringLiteral("S"));
    // The header label shows a shortened form of this name, which is why the text expected below
    // stops partway through it.
    ctx.NombreContribuyente = s("Exportaciones Patagónicas & Asociados S.A.");
    Sesion& se = sesion();

    QString nroEnPantalla;
    // Declared outside the summary's action so that the nested watch outlives it and can be
    // checked after the menu command returns.
    std::shared_ptr<Vigia> soportes;
    auto resumen = cuandoAparezca<FrmGeneracion>([&](FrmGeneracion* frm) {
        EXPECT_EQ(frm->windowTitle(), kCaptionGeneracion);
        EXPECT_EQ(hijo<QLabel>(frm, "Label5")->text(),
                  s("30-71234567-1 Exportaciones Patagónicas"));
        EXPECT_EQ(hijo<QLabel>(frm, "Label6")->text(), s("Período: 03/2015 - Original     "));
        EXPECT_EQ(hijo<QLabel>(frm, "lblR2")->text(), QStringLiteral("0"));
        EXPECT_EQ(hijo<QLabel>(frm, "lblR3")->text(), QStringLiteral("0"));
        // The placements line stays hidden for this period; the February test below shows it.
        EXPECT_FALSE(hijo<QLabel>(frm, "lblR4")->isVisible());
        EXPECT_EQ(hijo<QPushButton>(frm, "BtnSi")->accessibleName(), QStringLiteral("Generar"));
        todoConNombre(frm);
        // The summary is captured by value because the deferred "Salir" click needs the pointer
        // after this action has returned.
        soportes = cuandoAparezca<FrmSoportes>([&, frm](FrmSoportes* sop) {
            EXPECT_EQ(sop->windowTitle(), kCaptionSoportes);
            nroEnPantalla = hijo<QLabel>(sop, "Label2")->text();
            EXPECT_EQ(hijo<QLineEdit>(sop, "txtCarpeta")->text(), programa + u'/');
            auto* tab = hijo<QTabWidget>(sop, "SSTab1");
            // With the tab for the other medium disabled and "chkInternet" checked and locked,
            // this declaration can only go out through the second tab.
            EXPECT_FALSE(tab->isTabEnabled(0));
            EXPECT_EQ(tab->currentIndex(), 1);
            auto* chk = hijo<QCheckBox>(sop, "chkInternet");
            EXPECT_TRUE(chk->isChecked());
            EXPECT_FALSE(chk->isEnabled());
            // The first drive combo still shows "A:", while the second one lists the configured
            // drives and starts on the temporary root.
            EXPECT_EQ(hijo<QComboBox>(sop, "cmbUnidades")->currentText(), QStringLiteral("A:"));
            EXPECT_EQ(hijo<QComboBox>(sop, "cmbUnidades2")->currentText(), raiz);
            todoConNombre(sop);
            // The program folder as destination: packaged, form printed, no copy.
            click(sop, "BtnSi");
            // On success the submission screen closes itself.
            EXPECT_FALSE(sop->isVisible());
            // The summary stays open until "Salir".
            QTimer::singleShot(0, frm, [frm] { click(frm, "BtnNo"); });
        });
        // Runs the generation, then opens the submission screen modally; the nested watch above
        // does its work inside this call.
        click(frm, "BtnSi");
    });
    GeneroPresentacionMenu(se, nullptr, ajustes);

    EXPECT_TRUE(resumen->visto());
    ASSERT_TRUE(soportes);
    EXPECT_TRUE(soportes->visto());
    // The number shown on screen is the one the session kept.
    EXPECT_EQ(nroEnPantalla, s("N° Verificador: ") + se.contexto.NroVerificador);
    // The header's generation date is the date of the fixed test clock, not today's date.
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201503")), QStringLiteral("20150310"));
    const QString nro = se.contexto.NroVerificador;
    // Exactly the presentation text and its package carry the verification number; no other file
    // does.
    EXPECT_EQ(archivos(nro + u'*'),
              (QStringList{nro + QStringLiteral("F4500.TXT"), nro + QStringLiteral("F4500.ZIP")}));
    // More than 1000 bytes means a real PDF was written, not an empty file.
    EXPECT_TRUE(QFileInfo(pdfFormulario()).size() > 1000);
    // The screen's generation filed its version with the file's digest.
    const auto versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 1u);
    QFile presentado(QDir(programa).filePath(nro + QStringLiteral("F4500.TXT")));
    ASSERT_TRUE(presentado.open(QIODevice::ReadOnly));
    // The recorded digest is the SHA-256, in hex, of the text file as it lies on disk, so the
    // version matches exactly what was packaged.
    EXPECT_EQ(versiones[0].sha256,
              QString::fromLatin1(
                  QCryptographicHash::hash(presentado.readAll(), QCryptographicHash::Sha256)
                      .toHex()));
    // Two messages in order: the first one tells where the form PDF went, and the second is the
    // closing delivery text.
    ASSERT_EQ(ui.mensajes.size(), 2u) << ui.textosMostrados().join(u'|').toStdString();
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QDir::toNativeSeparators(pdfFormulario())));
    EXPECT_EQ(ui.mensajes[1].titulo, QStringLiteral("INFORMACION"));
    EXPECT_EQ(ui.mensajes[1].texto,
              TextoFinEntrega(QDir(programa).filePath(nro + QStringLiteral("F4500.ZIP")),
                              pdfFormulario()));
}

// A declaration generated already is generated again only when the user says so, told when
// and with which verification number it was; only a submission that reached its destination
// marks a version delivered, a cancelled one leaves no presentation file behind, and the
// history compares a later declaration with what was delivered, not with a later generation.
TEST_F(Pantallas, GeneratingAgainAsksFirstAndOnlyADeliveredVersionCounts)
{
    declaracion(QStringLiteral("201503"), QStringLiteral("00"), QStringLiteral("S"));
    // Counts how many times the "generate again" confirmation was asked.
    const auto preguntas = [this] {
        int n = 0;
        for (const auto& m : ui.mensajes)
            n += m.titulo == kTituloGenerarDeNuevo;
        return n;
    };

    // First generation, delivered to the program folder: no question.
    QString estado;
    // First run: there is no earlier generation, so the state reads "Sin generar" and nothing is
    // asked.
    ASSERT_TRUE(generoPorMenu([](FrmSoportes* sop) { click(sop, "BtnSi"); }, &estado));
    EXPECT_EQ(estado, s("Estado: Sin generar"));
    EXPECT_EQ(preguntas(), 0);
    auto versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 1u);
    const VersionPresentada entregada = versiones[0];
    // Marked delivered because the submission reached its destination.
    EXPECT_EQ(entregada.entregada, std::optional<bool>(true));

    // Again, an hour later, answering No (the default): nothing is generated.
    Reloj::fijar(kAhora.addSecs(3600));
    ui.limpiar();
    // The scripted No answers the confirmation that "Generar" raises. The summary still opens, but
    // the submission screen does not; if it ever did, the watch would reject it.
    ui.respuestas = {Respuesta::No};
    EXPECT_FALSE(generoPorMenu([](FrmSoportes* sop) { sop->reject(); }, &estado));
    // The time quoted is the delivered generation's own, and so is its verification number.
    const QString cuando = s("el 10/03/2015 a las 14:25:36, N° Verificador ") +
                           entregada.nroVerificador;
    EXPECT_EQ(estado, s("Estado: Generada ") + cuando + s(", entregada"));
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("CONFIRMAR"));
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNoPorDefectoNo);
    EXPECT_TRUE(ui.mensajes[0].texto.startsWith(s("Esta declaración ya fue generada ") + cuando))
        << ui.mensajes[0].texto.toStdString();
    EXPECT_EQ(LeoVersiones(base(), kCuitPrueba).size(), 1u);

    // Yes, and the submission cancelled: the new file goes, its version stays undelivered.
    ui.limpiar();
    ui.respuestas = {Respuesta::Si};
    QString archivoNuevo;
    EXPECT_TRUE(generoPorMenu([&](FrmSoportes* sop) {
        // Read while the submission screen is open, before the cancel removes the file.
        archivoNuevo = ses.contexto.ArchivoPresentacion;
        click(sop, "BtnNo");
    }));
    EXPECT_EQ(preguntas(), 1);
    versiones = LeoVersiones(base(), kCuitPrueba);
    ASSERT_EQ(versiones.size(), 2u);
    EXPECT_NE(versiones[0].nroVerificador, entregada.nroVerificador);
    EXPECT_EQ(versiones[0].entregada, std::optional<bool>(false));
    EXPECT_EQ(versiones[0].archivo, archivoNuevo);
    // Cancelling deletes only the new presentation file; the delivered one is left in place, as
    // the next check shows.
    EXPECT_FALSE(QFileInfo::exists(QDir(programa).filePath(archivoNuevo)));
    EXPECT_TRUE(QFileInfo::exists(QDir(programa).filePath(entregada.archivo)));

    // A rectifying declaration: the history compares it with the delivered original.
    base().exec(QStringLiteral("UPDATE Cabecera SET Secuencia = '01'"));
    ctx.SecuenciaActiva = QStringLiteral("01");
    Reloj::fijar(kAhora.addSecs(7200));
    // A generation without screens and with empty counts, at a third time; it is neither delivered
    // nor the original.
    ASSERT_TRUE(GeneroPresentacion(ctx, base(), {}, opciones()).ok);
    FrmHistorial historial(sesion(), nullptr);
    historial.show();
    historial.Cargo();
    ASSERT_EQ(historial.Seleccionada()->secuencia, QStringLiteral("01"));
    // The history compares the rectifying declaration against the delivered original's version id.
    // It skips the undelivered second generation and also this latest one.
    EXPECT_EQ(historial.cmbContra->currentData().toLongLong(), entregada.id)
        << historial.cmbContra->currentText().toStdString();
}

TEST_F(Pantallas, FindingsAreShownInTheReportAndTheSummaryDoesNotOpen)
{
    // A declaration with no subjects plus a retribution whose NIF has no subject gives two
    // findings: no subjects, and an unknown NIF.
    declaracion(QStringLiteral("201503"));
    retribucion(QStringLiteral("X1"));
    // If the summary ever opens it is rejected at once; the test expects that it never appears.
    auto resumen = cuandoAparezca<FrmGeneracion>([](FrmGeneracion* f) { f->reject(); });
    auto listado = cuandoAparezca<reportes::FrmListado>([](reportes::FrmListado* l) {
        // Waits up to 1000 × 20 ms, that is 20 s, for the report to finish rendering before it is
        // closed, so the screen is never closed partway through a render.
        for (int i = 0; i < 1000 && l->renderizando(); ++i)
            QTest::qWait(20);
        l->done(0);
    });
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    EXPECT_TRUE(listado->visto());
    EXPECT_FALSE(resumen->visto());
    EXPECT_EQ(LeoHallazgos(base()),
              (QStringList{kSinSujetos, QStringLiteral("NIF (X1") + kNifRetribucionInexistente}));
    EXPECT_TRUE(archivos(QStringLiteral("*F4500.TXT")).isEmpty());
}

// The findings of the generation are shown as the generation's, and each one about a record
// points at it: its place among the records of its kind (the entry screen's order) and its
// NIF, where a finding about the whole declaration has none.
TEST_F(Pantallas, TheGenerationsFindingsAreTitledAsItsOwnAndPointAtTheirRecords)
{
    // The real error report template goes beside the program, so the preview renders actual pages.
    QFile::copy(QStringLiteral(QUELNOR_PLANTILLAS_DIR "/reporteerrores.rpt"),
                QDir(programa).filePath(QStringLiteral("reporteerrores.rpt")));
    declaracion(QStringLiteral("201402"));
    // Subjects A1 and B2. Retributions A1, X-7, A1. Placements A1, Q1. X-7 and Q1 have no subject,
    // and each one is the second record of its kind.
    sujeto(QStringLiteral("A1"));
    sujeto(QStringLiteral("B2"));
    retribucion(QStringLiteral("A1"));
    retribucion(QStringLiteral("X-7"));
    retribucion(QStringLiteral("A1"));
    colocacion(QStringLiteral("A1"));
    colocacion(QStringLiteral("Q1"));
    QString caption;
    QStringList textos;
    auto listado = cuandoAparezca<reportes::FrmListado>([&](reportes::FrmListado* l) {
        // Until the preview has its pages.
        for (int i = 0; i < 1000 && (l->renderizando() || l->estadoVista() < 0); ++i)
            QTest::qWait(20);
        caption = l->windowTitle();
        EXPECT_EQ(l->estadoVista(), 0);
        // Walks every page of the last source that the engine rendered and collects all of their
        // texts; returning true keeps the walk going.
        if (auto fuente = l->motor().ultimaFuente()) {
            fuente->recorro([&](int, reportes::Pagina&& p) {
                textos << p.todosLosTextos();
                return true;
            });
        }
        l->done(0);
    });
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    ASSERT_TRUE(listado->visto());
    EXPECT_EQ(caption, s("Listado de errores de la generación"));
    ASSERT_FALSE(ui.mensajes.empty());
    // Before the report opens, the user is told which report is about to be shown.
    EXPECT_EQ(ui.mensajes.front().texto,
              s("Se va proceder a visualizar el reporte Listado de errores de la generación"));

    struct Fila {
        qint64 registro;
        QString texto;
        QString evidencia;
    };
    // Worked out: X-7 comes after A1 among the retributions, so its record is 2, and Q1 comes
    // after A1 among the placements, so its record is also 2. The evidence names the kind, the
    // position and the NIF.
    const std::vector<Fila> esperadas = {
        {2, QStringLiteral("NIF (X-7") + kNifRetribucionInexistente, s("Retribución N° 2 · NIF: «X-7»")},
        {2, QStringLiteral("NIF (Q1") + kNifColocacionInexistente, s("Colocación N° 2 · NIF: «Q1»")},
    };
    // Ordered by rowid, which keeps the order in which the findings were written.
    db::Statement st = base().prepare(
        QStringLiteral("SELECT NREG_ERR, DESC_ERR, EVID_ERR FROM TblErrores ORDER BY rowid"));
    for (const Fila& f : esperadas) {
        SCOPED_TRACE(f.texto.toStdString());
        ASSERT_TRUE(st.next());
        EXPECT_EQ(qint64(st.number(0)), f.registro);
        EXPECT_EQ(st.text(1), f.texto);
        EXPECT_EQ(st.text(2), f.evidencia);
        // The report shows what the row points at.
        EXPECT_TRUE(textos.contains(f.evidencia)) << textos.join(u'|').toStdString();
    }
    // Only these two rows; the records that belong to A1 produce no findings.
    EXPECT_FALSE(st.next());

    // A subject without operations points at the subject.
    base().exec(QStringLiteral("DELETE FROM R3_Retribuciones WHERE NIF = 'X-7'"));
    base().exec(QStringLiteral("DELETE FROM R4_Colocaciones WHERE NIF = 'Q1'"));
    // A no-op listing hook, so the second run shows no report screen.
    ajustes.listadoErrores = [](Sesion&, const QString&, QWidget*) {};
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    db::Statement sin = base().prepare(
        QStringLiteral("SELECT NREG_ERR, EVID_ERR FROM TblErrores ORDER BY rowid"));
    ASSERT_TRUE(sin.next());
    // B2 is the second subject. The second run leaves only its own row, so rows from the earlier
    // run are not kept.
    EXPECT_EQ(qint64(sin.number(0)), 2);
    EXPECT_EQ(sin.text(1), s("Sujeto No Residente N° 2 · NIF: «B2»"));
    EXPECT_FALSE(sin.next());
}

TEST_F(Pantallas, TheFebruaryQuestionBothWays)
{
    // February, with a subject and a retribution but no placements: this case makes the command
    // ask before generating.
    declaracion(QStringLiteral("201402"));
    sujeto(QStringLiteral("A1"));
    retribucion(QStringLiteral("A1"));

    // No: the report, with the finding.
    QStringList titulos;
    // The hook records each report title instead of opening the report.
    ajustes.listadoErrores = [&](Sesion&, const QString& titulo, QWidget*) { titulos << titulo; };
    ui.respuestas = {Respuesta::No};
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("ADVERTENCIA"));
    EXPECT_EQ(ui.mensajes[0].icono, Icono::Advertencia);
    EXPECT_EQ(ui.mensajes[0].botones, Botones::SiNo);
    EXPECT_EQ(ui.mensajes[0].texto,
              s("¿No ha efectuado carga de datos en la ventana 'Detallar colocaciones, "
                "inversiones o tenencias'.\rDesea Continuar la generación"));
    EXPECT_EQ(titulos, QStringList{s("Errores detectados en la generación")});
    // Answering No is itself recorded as the only finding.
    EXPECT_EQ(LeoHallazgos(base()), QStringList{kDecidioNoGenerar});

    // Yes: the summary, with the placements line.
    ui.limpiar();
    // Yes: no report this time, and the summary shows the placements line with counts of 1, 1 and
    // 0.
    ui.respuestas = {Respuesta::Si};
    auto visto = cuandoAparezca<FrmGeneracion>([&](FrmGeneracion* f) {
        EXPECT_TRUE(hijo<QLabel>(f, "lblR4")->isVisible());
        EXPECT_EQ(hijo<QLabel>(f, "lblR2")->text(), QStringLiteral("1"));
        EXPECT_EQ(hijo<QLabel>(f, "lblR3")->text(), QStringLiteral("1"));
        EXPECT_EQ(hijo<QLabel>(f, "lblR4")->text(), QStringLiteral("0"));
        click(f, "BtnNo");
    });
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    EXPECT_TRUE(visto->visto());
    // Still only the question and the single earlier report title; no report was requested.
    EXPECT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(titulos.size(), 1);
}

// The file cannot be written: the user is told, the header stays not generated and the
// submission screen does not open; the summary is still there.
TEST_F(Pantallas, AWriteFailureIsShownAndTheSubmissionDoesNotOpen)
{
    declaracion(QStringLiteral("201503"), QStringLiteral("01"), QStringLiteral("S"));
    // The program folder points at a plain file, so creating the presentation inside it fails.
    ctx.CarpetaPrograma = carpeta.EscriboArchivo(QStringLiteral("noescarpeta"), "x") + u'/';
    // The submission screen must not appear; if it did, it would be rejected.
    auto soportes = cuandoAparezca<FrmSoportes>([](FrmSoportes* s) { s->reject(); });
    bool resumenSigue = false;
    auto resumen = cuandoAparezca<FrmGeneracion>([&](FrmGeneracion* f) {
        // Sequence "01" is shown as "Rectificativa".
        EXPECT_EQ(hijo<QLabel>(f, "Label6")->text(), s("Período: 03/2015 - Rectificativa"));
        click(f, "BtnSi");
        // Read right after the failed "Generar": the summary is still open.
        resumenSigue = f->isVisible();
        click(f, "BtnNo");
    });
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    EXPECT_TRUE(resumen->visto());
    EXPECT_TRUE(resumenSigue);
    EXPECT_FALSE(soportes->visto());
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("ERROR"));
    EXPECT_TRUE(
        ui.mensajes[0].texto.startsWith(s("No se puede crear el archivo de la presentación")))
        << ui.mensajes[0].texto.toStdString();
    // The header keeps its all-zero date, meaning it was never generated.
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201503")), QStringLiteral("00000000"));
}

TEST_F(Pantallas, ADatabaseFailureOfTheChecksIsShownAndNothingOpens)
{
    declaracion(QStringLiteral("201503"));
    // With a table gone, the checks fail with a database error whose text names that table.
    base().exec(QStringLiteral("DROP TABLE R2_Sujetos"));
    auto resumen = cuandoAparezca<FrmGeneracion>([](FrmGeneracion* f) { f->reject(); });
    GeneroPresentacionMenu(sesion(), nullptr, ajustes);
    EXPECT_FALSE(resumen->visto());
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("ERROR"));
    EXPECT_TRUE(ui.mensajes[0].texto.contains(QStringLiteral("R2_Sujetos")));
}

// ---------------------------------------------------------------------------------------------
// The progress screen.

TEST_F(Pantallas, ProgressStepsAndTheirBar)
{
    // A bare widget carrying the two named children that MuestroAvance looks up.
    QWidget pantalla;
    auto* etiqueta = new QLabel(&pantalla);
    etiqueta->setObjectName(QStringLiteral("lblPorcentaje"));
    etiqueta->setGeometry(0, 0, 200, 20);
    auto* barra = new QWidget(&pantalla);
    barra->setObjectName(QStringLiteral("Shape1"));
    // The bar starts at an arbitrary width; MuestroAvance sets it from the label's width.
    barra->setGeometry(0, 0, 50, 20);

    MuestroAvance(0, &pantalla);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("0%"));
    EXPECT_EQ(barra->width(), 0);
    MuestroAvance(44, &pantalla);
    EXPECT_EQ(etiqueta->palette().color(QPalette::WindowText), QColor(Qt::black));
    MuestroAvance(45, &pantalla);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("45%"));
    // Worked out: 45% of the label's 200 px is 90 px.
    EXPECT_EQ(barra->width(), 90);
    // The label text is black at 44 and white at 45, so the colour switches between those two
    // values.
    EXPECT_EQ(etiqueta->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Outside 0..100: nothing changes.
    MuestroAvance(101, &pantalla);
    MuestroAvance(-1, &pantalla);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("45%"));
    EXPECT_EQ(barra->width(), 90);
}

TEST_F(Pantallas, TheProgressScreenWritesClosesItselfAndEndsAtAHundred)
{
    declaracion(QStringLiteral("201503"));
    // Seven subjects, each with one retribution, match the counts given to the screen below.
    for (int i = 0; i < 7; ++i) {
        sujeto(QStringLiteral("S%1").arg(i));
        retribucion(QStringLiteral("S%1").arg(i));
    }
    FrmCreacion frm(sesion(), nullptr, ajustes);
    // Counts for subjects, retributions and placements; the progress steps are based on them.
    frm.cantidades = {7, 7, 0};
    todoConNombre(&frm);
    // Writes the file and closes the screen itself, without any click; the bar ends at 100%.
    frm.Inicializo();
    EXPECT_TRUE(frm.generada());
    EXPECT_EQ(hijo<QLabel>(&frm, "lblPorcentaje")->text(), QStringLiteral("100%"));
    EXPECT_TRUE(ui.mensajes.empty());
    EXPECT_EQ(fechaGeneracion(QStringLiteral("201503")), QStringLiteral("20150310"));
}

// ---------------------------------------------------------------------------------------------
// The submission screen on its own, after a real generation.

class Soportes : public Pantallas {
protected:
    void SetUp() override
    {
        Pantallas::SetUp();
        // A February declaration with a placement, so no question is raised.
        declaracion(QStringLiteral("201402"), QStringLiteral("00"), QStringLiteral("N"));
        sujeto(QStringLiteral("A1"));
        retribucion(QStringLiteral("A1"));
        colocacion(QStringLiteral("A1"));
        // A real generation writes the presentation file and fills ctx with its file name and
        // verification number.
        ASSERT_TRUE(GeneroPresentacion(ctx, base(), {1, 1, 1}, opciones()).ok);
        // The session is built after the generation so that it carries those fields.
        frm = std::make_unique<FrmSoportes>(sesion(), nullptr, ajustes);
        frm->cantidades = {1, 1, 1};
        frm->show();
        // Clicks are only sent after the window is actually on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frm.get()));
    }
    void TearDown() override
    {
        // The screen is destroyed before the base fixture's teardown.
        frm.reset();
        Pantallas::TearDown();
    }

    QString carpetaTexto() { return hijo<QLineEdit>(frm.get(), "txtCarpeta")->text(); }
    QString zip() const { return ctx.NroVerificador + QStringLiteral("F4500.ZIP"); }
    // The destination chosen through the folder dialog.
    void elijo(const QString& carpeta)
    {
        ui.archivos.push_back(carpeta);
        click(frm.get(), "btnExaminar");
    }

    std::unique_ptr<FrmSoportes> frm;
};

TEST_F(Soportes, TheSystemFolderIsRefusedInAnyLetterCaseBeforePackaging)
{
    const QString sistema = ctx.CarpetaWindows;
    // The system folder as it is, in upper case, and without its trailing separator; each one must
    // be refused.
    for (const QString& destino : {sistema, sistema.toUpper(), sistema.chopped(1)}) {
        SCOPED_TRACE(destino.toStdString());
        ui.limpiar();
        elijo(destino);
        click(frm.get(), "BtnSi");
        ASSERT_EQ(ui.mensajes.size(), 1u);
        EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("ERROR"));
        EXPECT_EQ(ui.mensajes[0].texto, s("No se puede generar la presentación en la carpeta "
                                          "indicada.\r\nDebe ser diferente a la de Windows."));
        EXPECT_TRUE(frm->isVisible());
        // Refused before packaging, so no package exists.
        EXPECT_TRUE(archivos(QStringLiteral("*.ZIP")).isEmpty());
    }
    // The title of the folder dialog.
    EXPECT_EQ(ui.pickers.front(), QStringLiteral("Indique destino..."));
}

TEST_F(Soportes, APackagingFailureShowsItsMessageAndKeepsTheScreenOpen)
{
    // With the presentation file gone, packaging fails.
    QFile::remove(QDir(programa).filePath(ctx.ArchivoPresentacion));
    click(frm.get(), "BtnSi");
    ASSERT_EQ(ui.mensajes.size(), 1u);
    EXPECT_EQ(ui.mensajes[0].titulo, QStringLiteral("ERROR"));
    EXPECT_TRUE(
        ui.mensajes[0].texto.startsWith(s("No se encuentra el archivo de la presentación")));
    EXPECT_TRUE(frm->isVisible());
    // No PDF: the form is only printed after packaging succeeds.
    EXPECT_FALSE(QFileInfo::exists(pdfFormulario()));
}

TEST_F(Soportes, ACopyToAnotherFolderAndTheSystemFolderCleanedUp)
{
    const QString destino = carpeta.path(QStringLiteral("pendrive/entregas"));
    QDir().mkpath(destino);
    // A leftover copy in the system folder, to show that it gets removed.
    carpeta.EscriboArchivo(QStringLiteral("sistema/") + ctx.ArchivoPresentacion, "resto");
    elijo(destino);
    // Choosing a folder updates the text box, with a trailing separator, and the folder list,
    // while the drive stays on the temporary root.
    EXPECT_EQ(carpetaTexto(), destino + u'/');
    EXPECT_EQ(hijo<ListaCarpetas>(frm.get(), "Dir1")->path(), destino);
    EXPECT_EQ(hijo<QComboBox>(frm.get(), "cmbUnidades2")->currentText(), raiz);
    click(frm.get(), "BtnSi");
    EXPECT_FALSE(frm->isVisible());
    const QByteArray copia = [&] {
        QFile f(destino + u'/' + zip());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QFile original(QDir(programa).filePath(zip()));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_FALSE(copia.isEmpty());
    EXPECT_TRUE(copia == original.readAll());
    // The leftover copy in the system folder is gone.
    EXPECT_FALSE(QFileInfo::exists(ctx.CarpetaWindows + ctx.ArchivoPresentacion));
    EXPECT_EQ(ui.textosMostrados().last(),
              TextoFinEntrega(destino + u'/' + zip(), pdfFormulario()));
    EXPECT_TRUE(hijo<QLabel>(frm.get(), "Label1")->text().isEmpty());
}

// What is typed in "Destino" is where the submission file goes; a folder that is not there is
// refused before anything is made. The final message names the files and the folder, and the
// form's PDF is named after its declaration.
TEST_F(Soportes, TheTypedDestinationIsUsedAndTheFinalMessageNamesWhatWasMade)
{
    const QString destino = carpeta.path(QStringLiteral("entregas"));
    QDir().mkpath(destino);
    struct Caso {
        QString escrito;
        bool abierta;  // the screen stays open
        QString mensaje;
    };
    const Caso casos[] = {
        {QStringLiteral("   "), true, s("Debe indicar la carpeta de destino.")},
        {destino + QStringLiteral("/no-existe"), true,
         s("La carpeta de destino ") + QDir::toNativeSeparators(destino + QStringLiteral("/no-existe")) +
             s(" no existe. Elija o cree una carpeta existente.")},
        {destino, false, TextoFinEntrega(destino + u'/' + zip(), pdfFormulario())},
    };
    auto* caja = hijo<QLineEdit>(frm.get(), "txtCarpeta");
    EXPECT_FALSE(caja->isReadOnly());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escrito.toStdString());
        ui.limpiar();
        caja->setFocus();
        caja->selectAll();
        // Clears the box the way a user would before typing.
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, c.escrito);
        click(frm.get(), "BtnSi");
        EXPECT_EQ(frm->isVisible(), c.abierta);
        ASSERT_FALSE(ui.mensajes.empty());
        EXPECT_EQ(ui.mensajes.back().texto, c.mensaje);
        if (c.abierta) {
            // A refused destination leaves nothing packaged.
            EXPECT_TRUE(archivos(QStringLiteral("*.ZIP")).isEmpty());
        }
    }
    EXPECT_TRUE(QFileInfo(destino + u'/' + zip()).isFile());
    // One form per declaration: its own name, never the template's.
    EXPECT_EQ(QFileInfo(pdfFormulario()).fileName(),
              QStringLiteral("F4500-30712345671-201402-00.pdf"));
    EXPECT_TRUE(QFileInfo(pdfFormulario()).size() > 1000);
    EXPECT_FALSE(QFileInfo::exists(QDir(programa).filePath(QStringLiteral("f4500.pdf"))));
}

TEST_F(Soportes, ACopyThatFailsShowsTheMediumMessageCleansUpAndCloses)
{
    const QString destino = carpeta.path(QStringLiteral("disquete"));
    QDir().mkpath(destino);
    elijo(destino);
    // The medium goes away before "Aceptar".
    QDir(destino).removeRecursively();
    carpeta.EscriboArchivo(QStringLiteral("sistema/") + zip(), "resto");
    click(frm.get(), "BtnSi");
    EXPECT_FALSE(frm->isVisible());
    // At least the PDF message and then the error.
    ASSERT_GE(ui.mensajes.size(), 2u);
    EXPECT_EQ(ui.mensajes.back().titulo, QStringLiteral("ERROR"));
    EXPECT_EQ(ui.mensajes.back().texto, s("Disquete no insertado o defectuoso."));
    // Even after a failed copy, the system folder's leftover is removed.
    EXPECT_FALSE(QFileInfo::exists(ctx.CarpetaWindows + zip()));
    // The form was printed before the copy was tried.
    EXPECT_TRUE(QFileInfo::exists(pdfFormulario()));
}

TEST_F(Soportes, TheDriveKindDecidesTheFolderButtons)
{
    // Each drive gets a real folder, so choosing it can set the destination.
    for (const char* d : {"cd", "ram", "usb", "red", "ilegible"})
        QDir().mkpath(carpeta.path(QString::fromLatin1(d)));
    const QString r = carpeta.raiz() + u'/';
    // Six drives. Only "ilegible" is unreadable, and the RAM disk is the one case that is refused.
    ajustes.unidades = [r] {
        return std::vector<Unidad>{{r, TipoUnidad::Fija, true},
                                   {r + QStringLiteral("cd/"), TipoUnidad::CdRom, true},
                                   {r + QStringLiteral("ilegible/"), TipoUnidad::Otra, false},
                                   {r + QStringLiteral("ram/"), TipoUnidad::RamDisk, true},
                                   {r + QStringLiteral("red/"), TipoUnidad::Red, true},
                                   {r + QStringLiteral("usb/"), TipoUnidad::Removible, true}};
    };
    frm = std::make_unique<FrmSoportes>(sesion(), nullptr, ajustes);
    frm->show();
    auto* combo = hijo<QComboBox>(frm.get(), "cmbUnidades2");
    auto* crear = hijo<QPushButton>(frm.get(), "btnCrear");
    auto* examinar = hijo<QPushButton>(frm.get(), "btnExaminar");
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->currentIndex(), 0);  // the program folder's drive

    struct Caso {
        int unidad;
        bool crear, examinar;
        QString carpeta;
        QStringList mensajes;
    };
    // Removable: only browse. Network: both buttons. CD-ROM: neither button, and the destination
    // falls back to the program folder. Unreadable: a warning, with both buttons still enabled.
    // Fixed: both.
    const Caso casos[] = {
        {5, false, true, r + QStringLiteral("usb/"), {}},
        {4, true, true, r + QStringLiteral("red/"), {}},
        {1, false, false, programa + u'/', {}},
        {2, true, true, r + QStringLiteral("ilegible/"), {kUnidadIlegible}},
        {0, true, true, r, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.unidad);
        ui.limpiar();
        combo->setCurrentIndex(c.unidad);
        EXPECT_EQ(crear->isEnabled(), c.crear);
        EXPECT_EQ(examinar->isEnabled(), c.examinar);
        EXPECT_EQ(carpetaTexto(), c.carpeta);
        EXPECT_EQ(ui.textosMostrados(), c.mensajes);
    }
    // A RAM disk is refused and nothing changes.
    ui.limpiar();
    // Refused with a message; the combo returns to the index it had before, which is 0, and
    // nothing else changes.
    combo->setCurrentIndex(3);
    EXPECT_EQ(ui.textosMostrados(), QStringList{kUnidadInvalida});
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(carpetaTexto(), r);
    EXPECT_TRUE(crear->isEnabled());
}

TEST_F(Soportes, TheFolderListAndCreatingAFolder)
{
    auto* lista = hijo<ListaCarpetas>(frm.get(), "Dir1");
    const QString base = carpeta.raiz();
    lista->setPath(base);
    EXPECT_EQ(carpetaTexto(), base + u'/');

    // Five scripted answers for five "Crear" clicks: a new name, the same name again, a path
    // outside the folder, a cancel and an empty name.
    ui.textos = {QStringLiteral("Entregas 2014"), QStringLiteral("Entregas 2014"),
                 QStringLiteral("../fuera"), std::nullopt, QString()};
    click(frm.get(), "btnCrear");
    EXPECT_TRUE(QFileInfo(base + QStringLiteral("/Entregas 2014")).isDir());
    EXPECT_EQ(ui.pickers.last(), QStringLiteral("Crear Carpeta"));
    EXPECT_TRUE(ui.mensajes.empty());
    // The new folder is listed, not chosen.
    EXPECT_FALSE(lista->findItems(QStringLiteral("Entregas 2014"), Qt::MatchEndsWith).isEmpty());
    EXPECT_EQ(carpetaTexto(), base + u'/');

    click(frm.get(), "btnCrear");
    EXPECT_EQ(ui.textosMostrados(), QStringList{QStringLiteral("Ya existe la carpeta ") + base +
                                                QStringLiteral("/Entregas 2014")});
    click(frm.get(), "btnCrear");
    // The second message comes from refusing "../fuera", and nothing is created outside the
    // folder.
    EXPECT_EQ(ui.mensajes.size(), 2u);
    EXPECT_FALSE(QFileInfo::exists(carpeta.path(QStringLiteral("../fuera"))));
    click(frm.get(), "btnCrear");  // cancelled
    click(frm.get(), "btnCrear");  // empty name
    // Cancelling and giving an empty name both add no message.
    EXPECT_EQ(ui.mensajes.size(), 2u);

    // Choosing an entry of the list makes it the destination.
    const auto items = lista->findItems(QStringLiteral("Entregas 2014"), Qt::MatchEndsWith);
    ASSERT_EQ(items.size(), 1);
    lista->setCurrentItem(items.front());
    EXPECT_EQ(carpetaTexto(), base + QStringLiteral("/Entregas 2014/"));
    // A cancelled folder dialog changes nothing.
    click(frm.get(), "btnExaminar");
    EXPECT_EQ(carpetaTexto(), base + QStringLiteral("/Entregas 2014/"));
}

TEST_F(Soportes, EnterOnTheButtonsAndEscapeLeave)
{
    auto* no = hijo<QPushButton>(frm.get(), "BtnNo");
    no->setFocus();
    // Return on the focused "No" leaves the screen and removes the package.
    QTest::keyClick(no, Qt::Key_Return);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(archivos(QStringLiteral("*.ZIP")).isEmpty());
    // Nothing delivered: the presentation file went too. Made again for the next try.
    EXPECT_TRUE(archivos(QStringLiteral("*F4500.TXT")).isEmpty());
    // Generated again from the screen's own session context, so that "Aceptar" has a file to
    // package.
    ASSERT_TRUE(GeneroPresentacion(ses.contexto, base(), {1, 1, 1}, opciones()).ok);

    frm->show();
    auto* si = hijo<QPushButton>(frm.get(), "BtnSi");
    si->setFocus();
    // The keypad Enter key is accepted on "Si" as well.
    QTest::keyClick(si, Qt::Key_Enter);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(archivos(QStringLiteral("*.ZIP")), QStringList{zip()});
}

}  // namespace

int main(int argc, char** argv)
{
    // A QApplication must exist before any widget is made. It removes the arguments that Qt
    // recognises, so gtest then parses only the rest.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
