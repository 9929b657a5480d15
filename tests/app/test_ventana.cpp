// The window program driven offscreen through its real widgets: the main window's load and
// status line, the exclusive use of the database against a second start, the splash screen
// and closing notice timers, the commands around the period screen, the compaction (No, Yes,
// failure), the about, help-desk and help commands and the close with Ctrl+Q. Boxes are
// answered by a scripted interaction; the databases are real SQLCipher files in a temporary
// program folder laid out with the demo host suite.

#include "app/Aplicacion.h"
#include "app/FrmSalida.h"
#include "app/Presentacion.h"
#include "app/Programa.h"
#include "app/ZEFAmnu.h"
#include "comun/VentanaAyuda.h"
#include "base/Arranque.h"
#include "base/Reloj.h"
#include "db/Apertura.h"
#include "db/Compactacion.h"
#include "db/Configuracion.h"
#include "periods/ui/FrmSelPeriodo.h"
#include "tests/support/InteraccionGuionada.h"
#include "tests/support/TestSupport.h"
#include "tools/SuiteDemo.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace quelnor::test {
namespace {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

// Records, for every box shown, whether the period screen was visible at that moment; the
// scripted interaction beneath records and answers the box.
class InteraccionEspia final : public Interaccion {
public:
    explicit InteraccionEspia(InteraccionGuionada& guion) : guion_(guion) { instalar(this); }
    ~InteraccionEspia() override { instalar(&guion_); }

    std::function<bool()> periodoVisible;
    std::vector<bool> visibleAlMostrar;

    Respuesta mensaje(QWidget* padre, const QString& titulo, const QString& texto, Icono icono,
                      Botones botones) override
    {
        visibleAlMostrar.push_back(periodoVisible && periodoVisible());
        return guion_.mensaje(padre, titulo, texto, icono, botones);
    }
    QString archivoAbrir(QWidget* p, const QString& t, const QString& c, const QString& f) override
    {
        return guion_.archivoAbrir(p, t, c, f);
    }
    QString archivoGuardar(QWidget* p, const QString& t, const QString& r, const QString& f) override
    {
        return guion_.archivoGuardar(p, t, r, f);
    }
    QString carpeta(QWidget* p, const QString& t, const QString& i) override
    {
        return guion_.carpeta(p, t, i);
    }
    std::optional<QString> texto(QWidget* p, const QString& t, const QString& e,
                                 const QString& i) override
    {
        return guion_.texto(p, t, e, i);
    }

private:
    InteraccionGuionada& guion_;
};

QByteArray huella(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class VentanaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qunsetenv(db::kVariableClave);
        programa = carpeta.ArmoCarpetaPrograma();
        QFile::copy(CarpetaDatos() + QStringLiteral("/ayuda/") + kArchivoGuia,
                    QDir(programa).filePath(kArchivoGuia));
        Reloj::fijar(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override
    {
        ventana.reset();
        Reloj::fijar({});
    }

    ContextoEjecucion contexto() const
    {
        ParametrosArranque p;
        p.carpetaPrograma = programa;
        p.lineaComandos = tools::kCuitDemo;
        ResultadoArranque r = Arranco(p);
        EXPECT_TRUE(r.aceptado()) << r.rechazo.texto.toStdString();
        return r.contexto.value_or(ContextoEjecucion{});
    }

    // A loaded, shown main window.
    ZEFAmnu& cargo() { return cargo(contexto()); }
    ZEFAmnu& cargo(ContextoEjecucion ctx)
    {
        ventana = std::make_unique<ZEFAmnu>(std::move(ctx));
        EXPECT_TRUE(ventana->Cargo());
        ventana->resize(1000, 700);
        ventana->show();
        return *ventana;
    }

    bool periodoVisible() const
    {
        return ventana && ventana->ventanaPeriodo() && ventana->ventanaPeriodo()->isVisible();
    }

    QAction* accion(const char* nombre) const
    {
        return ventana->sesion().accion(QString::fromLatin1(nombre));
    }

    CarpetaPrueba carpeta;
    QString programa;
    InteraccionGuionada guion;
    std::unique_ptr<ZEFAmnu> ventana;
};

TEST_F(VentanaTest, LoadShowsCaptionStatusAndThePeriodScreen)
{
    ZEFAmnu& w = cargo();
    EXPECT_EQ(w.windowTitle(), kTituloAplicacion + s(" Versión 1.00 "));
    EXPECT_EQ(accion("mAyu1")->text(), s("Acerca de Sujetos No Residentes"));
    EXPECT_EQ(w.sesion().contexto.VersionPrograma, s("01.00.000"));
    // The name's first 25 characters, and "/" for the period not chosen yet.
    EXPECT_EQ(w.panelEstado()->text(),
              s("INFORMANTE ACTIVO: 30-71234567-1 Exportaciones Patagónicas / PERIODO : /"));
    EXPECT_EQ(w.panelFecha()->text(), s("05/03/2024"));
    EXPECT_EQ(w.panelHora()->text(), s("14:07:09"));
    EXPECT_TRUE(guion.mensajes.empty());

    ASSERT_TRUE(w.sesion().BaseLocal && w.sesion().BaseLocal->isOpen());
    ASSERT_TRUE(w.sesion().BaseTablas && w.sesion().BaseTablas->isOpen());
    EXPECT_EQ(w.sesion().BaseLocal->scalar(s("SELECT version FROM verDB_EXE")).toString(),
              s("0100000"));

    // The period screen is the area's one sub-window, without close button, and stays.
    ASSERT_NE(w.periodo(), nullptr);
    ASSERT_EQ(w.area()->subWindowList().size(), 1);
    EXPECT_TRUE(w.ventanaPeriodo()->isVisible());
    EXPECT_FALSE(w.ventanaPeriodo()->windowFlags() & Qt::WindowCloseButtonHint);
    w.ventanaPeriodo()->close();
    EXPECT_TRUE(w.ventanaPeriodo()->isVisible());
    EXPECT_EQ(w.periodo()->parentWidget(), w.ventanaPeriodo());

    // The three panels share the status bar 80 / 10 / 10.
    QApplication::processEvents();
    const double total = w.panelEstado()->width() + w.panelFecha()->width() + w.panelHora()->width();
    EXPECT_NEAR(w.panelEstado()->width() / total, 0.8, 0.02);
    EXPECT_NEAR(w.panelFecha()->width() / total, 0.1, 0.02);
    EXPECT_NEAR(w.panelHora()->width() / total, 0.1, 0.02);

    // In a narrow window the date and the time keep room for their whole text.
    w.resize(420, 300);
    QApplication::processEvents();
    for (QLabel* panel : {w.panelFecha(), w.panelHora()}) {
        SCOPED_TRACE(qPrintable(panel->objectName()));
        EXPECT_GE(panel->contentsRect().width(),
                  panel->fontMetrics().horizontalAdvance(panel->text()));
    }
}

TEST_F(VentanaTest, SecondStartIsRefusedWhileTheFirstHoldsTheDatabase)
{
    const ContextoEjecucion ctx = contexto();
    cargo(ctx);

    // The start itself is refused as in use, before it reads a byte of the file.
    ParametrosArranque p;
    p.carpetaPrograma = programa;
    p.lineaComandos = tools::kCuitDemo;
    const ResultadoArranque otro = Arranco(p);
    EXPECT_FALSE(otro.aceptado());
    EXPECT_EQ(otro.rechazo.texto, db::kMensajeEnUso);

    // A window given a context anyway refuses when it loads.
    ZEFAmnu segunda(ctx);
    EXPECT_FALSE(segunda.Cargo());
    ASSERT_EQ(guion.mensajes.size(), 1u);
    EXPECT_EQ(guion.mensajes[0].titulo, s("Error crítico."));
    EXPECT_EQ(guion.mensajes[0].texto, db::kMensajeEnUso);
    EXPECT_EQ(guion.mensajes[0].icono, Icono::Error);
    EXPECT_EQ(segunda.periodo(), nullptr);

    // The opening steps themselves refuse, in this process too.
    try {
        db::AbroBases(programa, kClavePrueba);
        ADD_FAILURE() << "AbroBases abrió una base en uso";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), db::kEnUso);
    }

    // Through the splash screen the start ends before the splash is ever shown.
    guion.limpiar();
    Presentacion presentacion(ctx);
    EXPECT_FALSE(presentacion.Cargo());
    EXPECT_EQ(presentacion.ventana(), nullptr);
    EXPECT_FALSE(presentacion.isVisible());
    ASSERT_EQ(guion.mensajes.size(), 1u);
    EXPECT_EQ(guion.mensajes[0].texto, db::kMensajeEnUso);

    // The first, untouched, still works; once it closes, the database is free again.
    EXPECT_TRUE(ventana->sesion().BaseLocal->isOpen());
    ventana->sesion().BaseLocal->exec(s("DELETE FROM TblErrores"));
    ventana->close();
    ZEFAmnu tercera(contexto());
    EXPECT_TRUE(tercera.Cargo());
}

TEST_F(VentanaTest, SplashShowsTheMainWindowOnItsFiftiethTick)
{
    Presentacion p(contexto());
    ASSERT_TRUE(p.Cargo());
    ASSERT_NE(p.ventana(), nullptr);
    EXPECT_FALSE(p.ventana()->isVisible());  // loaded hidden
    EXPECT_NE(p.ventana()->periodo(), nullptr);
    EXPECT_TRUE(p.findChild<QLabel*>(s("lblBeta"))->isHidden());
    EXPECT_EQ(p.findChild<QLabel*>(s("lblVersion"))->text(), s(" Versión 1.00 "));
    EXPECT_EQ(p.findChild<QLabel*>(s("lblAplicacion"))->text(), kTituloAplicacion);
    EXPECT_EQ(p.findChild<QTimer*>()->interval(), 100);
    p.show();

    QLabel* cargando = p.etiquetaCargando();
    const int inicio = cargando->x();
    const int reposo = Presentacion::kReposoEtiqueta;
    EXPECT_EQ(inicio, reposo + 23 * Presentacion::kPasoEtiquetaPx);

    p.Tick();  // the first tick does not move it
    EXPECT_EQ(cargando->x(), inicio);
    p.Tick();
    EXPECT_EQ(cargando->x(), inicio - Presentacion::kPasoEtiquetaPx);
    for (int tick = 3; tick <= 23; ++tick)
        p.Tick();
    EXPECT_GT(cargando->x(), reposo);  // 22 steps so far
    p.Tick();                          // 24th tick, 23rd step
    EXPECT_EQ(cargando->x(), reposo);
    for (int tick = 25; tick <= 49; ++tick)
        p.Tick();
    EXPECT_EQ(cargando->x(), reposo);
    EXPECT_EQ(p.contador(), 490);
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.ventana()->isVisible());

    p.Tick();
    EXPECT_EQ(p.contador(), 500);
    EXPECT_FALSE(p.isVisible());
    EXPECT_TRUE(p.ventana()->isVisible());
    EXPECT_TRUE(p.ventana()->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(p.result(), QDialog::Accepted);
}

TEST_F(VentanaTest, BetaBannerOnlyForABetaVersion)
{
    EXPECT_FALSE(MuestroBeta(s(" Versión 1.00 ")));
    EXPECT_TRUE(MuestroBeta(s(" Versión 1.00 BETA")));
    EXPECT_TRUE(MuestroBeta(s(" Versión 1.00 beta ")));
    EXPECT_FALSE(MuestroBeta(s(" Versión BETA 1.00 ")));
}

TEST_F(VentanaTest, ClosingNoticeClosesOnItsFifteenthTick)
{
    {
        FrmSalida aviso;
        EXPECT_EQ(aviso.windowTitle(), s("Cerrando el sistema ..."));
        EXPECT_EQ(aviso.findChild<QLabel*>(s("lblMensaje"))->text(),
                  s("Recuerde realizar periodicamente copia de seguridad de sus datos. Aguarde "
                    "mientras se cierra el sistema."));
        aviso.show();
        for (int tick = 1; tick <= 14; ++tick)
            aviso.Tick();
        EXPECT_TRUE(aviso.isVisible());
        aviso.Tick();
        EXPECT_EQ(aviso.contador(), 150);
        EXPECT_FALSE(aviso.isVisible());
        EXPECT_EQ(aviso.result(), QDialog::Accepted);
    }
    // With its own timer, shown modally: about a second and a half.
    FrmSalida aviso;
    QElapsedTimer reloj;
    reloj.start();
    aviso.exec();
    EXPECT_EQ(aviso.contador(), 150);
    EXPECT_GE(reloj.elapsed(), 1400);
}

TEST_F(VentanaTest, CommandsHideThePeriodScreenWhileTheirScreenIsOpen)
{
    ZEFAmnu& w = cargo();
    InteraccionEspia espia(guion);
    espia.periodoVisible = [this] { return periodoVisible(); };

    // A screen given to a command runs between the hiding and the showing.
    std::vector<bool> visibleDurante;
    w.AsignoComando(s("mTbl"), [&] { visibleDurante.push_back(periodoVisible()); });
    guion.limpiar();
    accion("mTbl")->trigger();
    EXPECT_EQ(visibleDurante, std::vector<bool>{false});
    EXPECT_TRUE(guion.mensajes.empty());
    EXPECT_TRUE(periodoVisible());

    // "Sujetos No Residentes" opens the subjects screen modally over the hidden period screen.
    QString abierta;
    bool periodoDurante = true;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            abierta = modal->objectName();
            periodoDurante = periodoVisible();
            modal->close();
        }
    });
    guion.limpiar();
    QAction* sujetos = accion("mPP");
    sujetos->setEnabled(true);
    sujetos->trigger();
    EXPECT_EQ(abierta, s("frmCgaSujetos"));
    EXPECT_FALSE(periodoDurante);
    EXPECT_TRUE(periodoVisible());

    // The help desk hides the period screen; the about box does not.
    guion.limpiar();
    espia.visibleAlMostrar.clear();
    accion("mMesa")->trigger();
    accion("mAyu1")->trigger();
    ASSERT_EQ(guion.mensajes.size(), 2u);
    EXPECT_EQ(espia.visibleAlMostrar, (std::vector<bool>{false, true}));
    EXPECT_TRUE(periodoVisible());

    const MensajeMostrado& mesa = guion.mensajes[0];
    EXPECT_EQ(mesa.titulo, s("Mesa de Ayuda de Sujetos No Residentes"));
    EXPECT_EQ(mesa.icono, Icono::Pregunta);
    EXPECT_EQ(mesa.botones, Botones::Aceptar);
    const QStringList lineas = mesa.texto.split(u'\n');
    ASSERT_EQ(lineas.size(), 6);
    EXPECT_EQ(lineas[0], s("Teléfono de la Mesa de Ayuda Kavrel"));
    EXPECT_EQ(lineas[1], QString());
    EXPECT_EQ(lineas[2], kTelefonoMesaAyuda);
    EXPECT_EQ(lineas[3], s("Horario de atención de las consultas de lunes a viernes, de 08:00 a 19:00"));
    EXPECT_EQ(lineas[4], QString());
    EXPECT_EQ(lineas[5], s("Correo Electrónico: ") + kCorreoMesaAyuda);
}

TEST_F(VentanaTest, AboutBoxShowsTheBuildDateOnlyWhenTheProgramFileExists)
{
    ZEFAmnu& w = cargo();
    const QString ejecutable = carpeta.EscriboArchivo(s("Quelnor/Quelnor"), QByteArray("\x7f" "ELF"));
    {
        QFile f(ejecutable);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 5, 17), QTime(23, 59)),
                                  QFileDevice::FileModificationTime));
    }
    const QString pie = s("Desarrollado por\nKavrel\n") + kDireccionDesarrollo + u'\n' +
                        kDepartamentoDesarrollo;

    w.setArchivoPrograma(ejecutable);
    accion("mAyu1")->trigger();
    w.setArchivoPrograma(QDir(programa).filePath(s("NoEsta")));
    accion("mAyu1")->trigger();

    ASSERT_EQ(guion.mensajes.size(), 2u);
    for (const MensajeMostrado& m : guion.mensajes) {
        EXPECT_EQ(m.titulo, s("Acerca de Sujetos No Residentes"));
        EXPECT_EQ(m.icono, Icono::Ninguno);
        EXPECT_EQ(m.botones, Botones::Aceptar);
    }
    EXPECT_EQ(guion.mensajes[0].texto, kTituloAplicacion + s(" Versión 1.00 \n") +
                                           s("(Fecha compilación: 17/05/2024)\n\n") + pie);
    EXPECT_EQ(guion.mensajes[1].texto, kTituloAplicacion + s(" Versión 1.00 \n") + pie);
}

TEST_F(VentanaTest, CompactionAnsweredNoChangesNothing)
{
    ZEFAmnu& w = cargo();
    InteraccionEspia espia(guion);
    espia.periodoVisible = [this] { return periodoVisible(); };
    QSignalSpy fin(&w, &ZEFAmnu::finPrograma);
    const QString local = db::RutaLocal(programa);
    const QByteArray antes = huella(local);
    const QString estado = w.panelEstado()->text();

    guion.respuestas = {Respuesta::No};
    accion("mCmp")->trigger();

    ASSERT_EQ(guion.mensajes.size(), 1u);
    const MensajeMostrado& m = guion.mensajes[0];
    EXPECT_EQ(m.titulo, s("Confirmación"));
    EXPECT_EQ(m.icono, Icono::Pregunta);
    EXPECT_EQ(m.botones, Botones::SiNo);
    EXPECT_EQ(m.texto, s("Luego de compactar la base de datos el \r\nsistema se cerrará.\r\n"
                         "Este proceso puede demorar varios minutos, \r\n"
                         "dependiendo del tamaño de su Base de Datos \r\n"
                         "y las características de su equipo.\r\n¿Desea Ud. compactar ahora?"));
    EXPECT_EQ(espia.visibleAlMostrar, std::vector<bool>{false});

    EXPECT_TRUE(periodoVisible());
    EXPECT_EQ(fin.count(), 0);
    EXPECT_EQ(w.panelEstado()->text(), estado);
    EXPECT_TRUE(w.sesion().BaseLocal->isOpen());
    EXPECT_EQ(huella(local), antes);
    EXPECT_FALSE(QFile::exists(QDir(programa).filePath(s("pp.cmp"))));
}

TEST_F(VentanaTest, CompactionAnsweredYesLeavesACompactedDatabaseAndEnds)
{
    ContextoEjecucion ctx = contexto();  // makes Quelnor.MDB
    const QString local = db::RutaLocal(programa);
    {
        // Rows written and deleted leave free pages behind for the compaction to drop.
        db::Database base = db::Database::open(local, kClavePrueba);
        db::Transaction tx(base);
        db::Statement ins = base.prepare(
            s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, SinMovimientos) "
              "VALUES (?, ?, '00', '00000000', 'N')"));
        for (int i = 0; i < 20000; ++i) {
            ins.reset();
            ins.bindAll({30712345671.0, double(100000 + i)}).exec();
        }
        ins = {};
        base.exec(s("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                    "SinMovimientos) VALUES (30712345671, 202401, '00', '00000000', 'S')"));
        base.exec(s("DELETE FROM Cabecera WHERE Periodo < 200000"));
        tx.commit();
    }
    ZEFAmnu& w = cargo(std::move(ctx));
    QSignalSpy fin(&w, &ZEFAmnu::finPrograma);
    const qint64 antes = QFileInfo(local).size();

    guion.respuestas = {Respuesta::Si};
    accion("mCmp")->trigger();

    ASSERT_EQ(guion.mensajes.size(), 1u);  // the question only: no closing notice, no error
    ASSERT_EQ(fin.count(), 1);
    EXPECT_EQ(fin.at(0).at(0).toInt(), 0);
    EXPECT_EQ(w.panelEstado()->text(), s("La compactación ha finalizado ..."));
    EXPECT_EQ(w.periodo(), nullptr);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFile::exists(QDir(programa).filePath(s("pp.cmp"))));

    EXPECT_LT(QFileInfo(local).size(), antes / 4);
    db::Database base = db::Database::open(local, kClavePrueba);
    EXPECT_EQ(base.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
    EXPECT_EQ(base.scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 1);
    EXPECT_EQ(base.scalar(s("SELECT SinMovimientos FROM Cabecera")).toString(), s("S"));
    EXPECT_TRUE(base.hasView(s("ConsultaSujetos")));
    base.close();
    // The lock went with the window's databases: the next start opens normally.
    ZEFAmnu siguiente(contexto());
    EXPECT_TRUE(siguiente.Cargo());
}

// "Verificar base de datos": the verdict in a box, with the period screen hidden meanwhile, and
// the file never written to; a sound file is said to be so, damaged pages are told with the
// advice to restore a copy.
TEST_F(VentanaTest, VerificationTellsTheVerdictAndWritesNothing)
{
    ZEFAmnu& w = cargo();
    InteraccionEspia espia(guion);
    espia.periodoVisible = [this] { return periodoVisible(); };
    QSignalSpy fin(&w, &ZEFAmnu::finPrograma);
    const QString local = db::RutaLocal(programa);
    const QString estado = w.panelEstado()->text();

    for (const bool daniada : {false, true}) {
        SCOPED_TRACE(daniada ? "dañada" : "sana");
        guion.mensajes.clear();
        espia.visibleAlMostrar.clear();
        if (daniada) {
            QFile f(local);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(f.size() / 2));
            f.write(QByteArray(4096, '\xAA'));
        }
        const QByteArray antes = huella(local);
        accion("mVer")->trigger();

        ASSERT_EQ(guion.mensajes.size(), 1u);
        const MensajeMostrado& m = guion.mensajes[0];
        EXPECT_EQ(m.botones, Botones::Aceptar);
        if (daniada) {
            EXPECT_EQ(m.icono, Icono::Error);
            EXPECT_TRUE(m.texto.contains(s("está dañada. El sistema no la modificó: restáurela "
                                           "desde su copia de respaldo.")))
                << m.texto.toStdString();
        } else {
            EXPECT_EQ(m.icono, Icono::Informacion);
            EXPECT_TRUE(m.texto.contains(s("está en buen estado"))) << m.texto.toStdString();
        }
        EXPECT_EQ(espia.visibleAlMostrar, std::vector<bool>{false});
        EXPECT_TRUE(periodoVisible());
        EXPECT_EQ(huella(local), antes);
        EXPECT_EQ(w.panelEstado()->text(), estado);
        EXPECT_EQ(fin.count(), 0);
    }
}

TEST_F(VentanaTest, FailedCompactionKeepsTheDatabaseAndEnds)
{
    ZEFAmnu& w = cargo();
    QSignalSpy fin(&w, &ZEFAmnu::finPrograma);
    const QString local = db::RutaLocal(programa);
    // A copy left over from an earlier attempt.
    carpeta.EscriboArchivo(s("Quelnor/pp.cmp"), QByteArray("resto"));
    const QByteArray antes = huella(local);

    guion.respuestas = {Respuesta::Si};
    accion("mCmp")->trigger();

    ASSERT_EQ(guion.mensajes.size(), 2u);
    const MensajeMostrado& error = guion.mensajes[1];
    EXPECT_EQ(error.titulo, s("ERROR"));
    EXPECT_EQ(error.icono, Icono::Error);
    EXPECT_TRUE(error.texto.contains(s("pp.cmp"))) << error.texto.toStdString();
    ASSERT_EQ(fin.count(), 1);
    EXPECT_NE(fin.at(0).at(0).toInt(), 0);
    EXPECT_EQ(huella(local), antes);
    db::Database base = db::Database::open(local, kClavePrueba);
    EXPECT_EQ(base.scalar(s("PRAGMA integrity_check")).toString(), s("ok"));
}

TEST_F(VentanaTest, HelpOpensTheHelpWindowAtItsTopic)
{
    ZEFAmnu& w = cargo();
    const QString archivo = QDir(programa).absoluteFilePath(kArchivoGuia);

    // "Contenido": the help window inside the program, on the contents.
    accion("mAyu2")->trigger();
    VentanaAyuda* v = VentanaAyuda::Actual();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), s("Ayuda de Quelnor"));
    EXPECT_EQ(v->anclaActual(), kAnclaContenido);
    EXPECT_TRUE(guion.mensajes.empty());

    // F1 on the period screen opens the screen's own topic, in the same window.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* grilla = w.periodo()->findChild<QTableView*>(s("Planilla"));
    grilla->setFocus();
    QTest::keyClick(grilla, Qt::Key_F1);
    EXPECT_EQ(VentanaAyuda::Actual(), v);
    EXPECT_EQ(v->anclaActual(), s("frmSelPeriodo"));
    EXPECT_TRUE(guion.mensajes.empty());
    // On a field of a period being added: the field's entry.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.periodo()->findChild<QPushButton*>(s("BtnAgregar")), Qt::LeftButton);
    guion.limpiar();  // the screen's own notice on adding
    auto* mes = w.periodo()->findChild<QLineEdit*>(s("txtMes"));
    ASSERT_NE(mes, nullptr);
    mes->setFocus();
    QTest::keyClick(mes, Qt::Key_F1);
    EXPECT_EQ(v->anclaActual(), s("frmSelPeriodo.txtMes"));
    EXPECT_TRUE(guion.mensajes.empty());

    // No help file: said clearly, naming it.
    delete v;
    QFile::remove(archivo);
    accion("mAyu2")->trigger();
    EXPECT_EQ(VentanaAyuda::Actual(), nullptr);
    ASSERT_EQ(guion.mensajes.size(), 1u);
    EXPECT_EQ(guion.mensajes[0].titulo, s("ERROR"));
    EXPECT_TRUE(guion.mensajes[0].texto.startsWith(s("No se encuentra el archivo de ayuda")));
}

// The help desk's and the office's names are settings of Quelnor.ini; a missing or empty
// entry keeps today's value.
TEST(MesaAyuda, LosDatosSonAjustesConLosValoresDeHoyPorOmision)
{
    CarpetaPrueba carpeta;
    const QString programa = carpeta.ArmoCarpetaPrograma();
    const MesaAyuda omision = LeoMesaAyuda(programa);
    EXPECT_EQ(omision.telefono, kTelefonoMesaAyuda);
    EXPECT_EQ(omision.correo, kCorreoMesaAyuda);
    EXPECT_EQ(omision.direccion, kDireccionDesarrollo);
    EXPECT_EQ(TextoMesaAyuda(omision), TextoMesaAyuda());

    {
        QFile ini(QDir(programa).filePath(QString::fromLatin1(db::kArchivoConfiguracion)));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("\n[MesaAyuda]\nTelefono=0800-999-0000\nCorreo=\n"
                  "Departamento=Oficina de Atenci\xc3\xb3n\n");
    }
    const MesaAyuda mesa = LeoMesaAyuda(programa);
    EXPECT_EQ(mesa.telefono, s("0800-999-0000"));
    EXPECT_EQ(mesa.correo, kCorreoMesaAyuda);  // empty: today's value
    EXPECT_EQ(mesa.departamento, s("Oficina de Atención"));
    const QStringList lineas = TextoMesaAyuda(mesa).split(u'\n');
    EXPECT_EQ(lineas.value(2), s("0800-999-0000"));
    EXPECT_TRUE(TextoAcercaDe(QString(), mesa).endsWith(s("Oficina de Atención")));
    // The delivered settings hold today's values.
    EXPECT_EQ(LeoMesaAyuda(CarpetaDatos()).telefono, kTelefonoMesaAyuda);
}

// Ctrl+Q in the middle of adding a header (with a month the field would refuse): no
// question, no check of the field, the closing notice, then the end.
TEST_F(VentanaTest, CtrlQClosesAfterTheNoticeWithoutAsking)
{
    ZEFAmnu& w = cargo();
    QSignalSpy fin(&w, &ZEFAmnu::finPrograma);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    auto* agregar = w.periodo()->findChild<QPushButton*>(s("BtnAgregar"));
    ASSERT_NE(agregar, nullptr);
    QTest::mouseClick(agregar, Qt::LeftButton);
    ASSERT_TRUE(w.periodo()->enAlta());
    auto* mes = w.periodo()->findChild<QLineEdit*>(s("txtMes"));
    mes->setFocus();
    QTest::keyClicks(mes, s("13"));
    ASSERT_EQ(QApplication::focusWidget(), mes);
    guion.limpiar();

    QString avisoMostrado;
    QTimer::singleShot(300, [&] {
        if (auto* aviso = qobject_cast<FrmSalida*>(QApplication::activeModalWidget()))
            avisoMostrado = aviso->windowTitle();
    });
    QTest::keyClick(mes, Qt::Key_Q, Qt::ControlModifier);

    EXPECT_EQ(avisoMostrado, s("Cerrando el sistema ..."));
    EXPECT_TRUE(guion.mensajes.empty()) << guion.textosMostrados().join(u'|').toStdString();
    ASSERT_EQ(fin.count(), 1);
    EXPECT_EQ(fin.at(0).at(0).toInt(), 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.periodo(), nullptr);
    EXPECT_FALSE(w.sesion().BaseLocal->isOpen());
    EXPECT_FALSE(w.sesion().BaseTablas->isOpen());
    // Nothing of the half-typed header was stored, and the database is free.
    db::Bases bases = db::AbroBases(programa, kClavePrueba);
    EXPECT_EQ(bases.local.scalar(s("SELECT count(*) FROM Cabecera")).toInt(), 0);
}

TEST_F(VentanaTest, EveryControlHasAnAccessibleName)
{
    ZEFAmnu& w = cargo();
    QApplication::processEvents();
    QStringList sinNombre;
    for (QWidget* control : w.findChildren<QWidget*>()) {
        const bool interactivo = qobject_cast<QAbstractButton*>(control) ||
                                 qobject_cast<QLineEdit*>(control) ||
                                 qobject_cast<QComboBox*>(control) ||
                                 qobject_cast<QAbstractItemView*>(control);
        // Parts Qt builds inside a grid or a combo (headers, corner button, popup list, the
        // combo's own editor) are announced through their owner.
        bool parte = qobject_cast<QHeaderView*>(control) ||
                     control->objectName().startsWith(s("qt_"));
        for (QWidget* p = control->parentWidget(); p && !parte; p = p->parentWidget())
            parte = qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p);
        if (!interactivo || parte)
            continue;
        QAccessibleInterface* ai = QAccessible::queryAccessibleInterface(control);
        if (!ai || ai->text(QAccessible::Name).trimmed().isEmpty())
            sinNombre << QString::fromLatin1(control->metaObject()->className()) + u' ' +
                             control->objectName();
    }
    EXPECT_TRUE(sinNombre.isEmpty()) << sinNombre.join(s(", ")).toStdString();
    for (QAction* a : w.menuBar()->findChildren<QAction*>()) {
        if (!a->isSeparator() && !a->objectName().isEmpty()) {
            EXPECT_FALSE(QString(a->text()).remove(u'&').isEmpty()) << a->objectName().toStdString();
        }
    }
}

// A refused start is shown as the start sequence describes it: the informant not found has
// neither icon nor title of its own.
TEST_F(VentanaTest, RefusalsAreShownWithTheirTitleAndIcon)
{
    MuestroRechazo({QString(), kMensajeSinContribuyente + s("20-99999999-7"), IconoRechazo::Ninguno});
    MuestroRechazo({kTituloSinLinea, kMensajeSinLinea, IconoRechazo::Error});
    ASSERT_EQ(guion.mensajes.size(), 2u);
    EXPECT_EQ(guion.mensajes[0].titulo, QString());
    EXPECT_EQ(guion.mensajes[0].icono, Icono::Ninguno);
    EXPECT_EQ(guion.mensajes[0].botones, Botones::Aceptar);
    EXPECT_EQ(guion.mensajes[1].titulo, s("ERROR !!!"));
    EXPECT_EQ(guion.mensajes[1].icono, Icono::Error);
}

TEST_F(VentanaTest, QtSpeaksSpanish)
{
    ASSERT_TRUE(CargoTraduccionesQt(*qApp));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), s("&Sí"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), s("Cancelar"));
}

// A main window that leaves the maximised state lies inside the screen's available area,
// title bar included: the window manager gives back the geometry it had before, which for
// a window shown maximised from the start is the whole screen with the frame around it.
TEST(VentanaRestaurada, TheRestoredFrameLiesInsideTheAvailableArea)
{
    const QRect area(0, 0, 1366, 768);
    const QMargins marco(1, 20, 1, 4);  // border, title bar and bottom handle
    struct Caso {
        const char* nombre;
        QRect ventana;  // the restored window, without frame
        QRect area;
        bool queda;     // it keeps that geometry
    };
    const Caso casos[] = {
        {"la pantalla entera desde 0,0", QRect(0, 0, 1366, 768), area, false},
        {"corrida fuera por la izquierda", QRect(-200, 100, 800, 500), area, false},
        {"más alta que el área", QRect(100, 30, 800, 760), area, false},
        {"dentro del área", QRect(100, 120, 800, 500), area, true},
        {"área con un panel arriba", QRect(0, 0, 1366, 768), QRect(0, 30, 1366, 738), false},
        {"dentro de un área con panel", QRect(50, 60, 900, 600), QRect(0, 30, 1366, 738), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QRect nueva = GeometriaRestaurada(c.ventana.marginsAdded(marco), marco, c.area);
        EXPECT_TRUE(c.area.contains(nueva.marginsAdded(marco)));
        EXPECT_EQ(nueva == c.ventana, c.queda);
        if (!c.queda) {
            EXPECT_EQ(nueva.marginsAdded(marco).center(), c.area.center());
            EXPECT_LT(nueva.width(), c.area.width());
        }
    }
}

}  // namespace
}  // namespace quelnor::test

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
