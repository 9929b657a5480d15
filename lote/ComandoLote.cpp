#include "lote/ComandoLote.h"
#include "lote/BloqueoLote.h"
#include "lote/OrdenVerificarPresentacion.h"

#include "lote/OrdenVerificar.h"

#include "base/Arranque.h"
#include "base/LineaOpciones.h"
#include "base/ContextoEjecucion.h"
#include "base/Reloj.h"
#include "base/Rutinas.h"
#include "base/Version.h"
#include "db/Apertura.h"
#include "db/BloqueoExclusivo.h"
#include "db/Compactacion.h"
#include "generation/core/FlujoGeneracion.h"
#include "generation/core/TextosGeneracion.h"
#include "import/core/DisenioImportacion.h"
#include "import/core/Importacion.h"
#include "lote/OrdenCopiarSujetos.h"
#include "lote/OrdenExportar.h"
#include "lote/OrdenDiferencias.h"
#include "lote/OrdenExportarPresentacion.h"
#include "lote/OrdenHistorial.h"
#include "lote/OrdenInformantes.h"
#include "lote/OrdenListar.h"
#include "periods/core/Cabeceras.h"
#include "reports/core/EstadosReporte.h"
#include "reports/core/Formulario4500.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

namespace quelnor::lote {

namespace {

// Every option of the command: its name, the name of its value in the usage (empty for a
// mark) and what it means.
struct OpcionLote {
    QString nombre;
    QString valor;
    QString descripcion;
};
const std::vector<OpcionLote>& Opciones()
{
    static const std::vector<OpcionLote> opciones = {
        {QStringLiteral("--cuit"), QStringLiteral("CUIT"),
         QStringLiteral("la C.U.I.T. del informante, con o sin guiones (30-71234567-1 o "
                        "30712345671).")},
        {QStringLiteral("--carpeta"), QStringLiteral("CARPETA"),
         QStringLiteral("la carpeta del programa (por omisión, la del ejecutable).")},
        {QStringLiteral("--periodo"), QStringLiteral("AAAAMM"),
         QStringLiteral("el período de la declaración: año y mes.")},
        {QStringLiteral("--secuencia"), QStringLiteral("NN"),
         QStringLiteral("la secuencia de la declaración: 00 la original, de 01 a 99 las "
                        "rectificativas; por omisión, 00.")},
        {QStringLiteral("--tipo"), QStringLiteral("1|2|3"),
         QStringLiteral("lo que trae el archivo: sujetos (1), retribuciones (2) o colocaciones "
                        "(3).")},
        {QStringLiteral("--archivo"), QStringLiteral("RUTA"),
         QStringLiteral("el archivo a importar (de texto de ancho fijo, o una planilla CSV con "
                        "--formato csv) o la planilla a producir.")},
        {QStringLiteral("--formato"), QStringLiteral("fijo|csv"),
         QStringLiteral("el formato del archivo a importar: texto de ancho fijo (por omisión) o "
                        "planilla CSV con una fila de títulos.")},
        {QStringLiteral("--destino"), QStringLiteral("CARPETA"),
         QStringLiteral("con generar, empaqueta el archivo a presentar, lo copia en CARPETA y "
                        "escribe su ruta en una segunda línea; con exportar-presentacion, la "
                        "carpeta donde se escribe de nuevo el archivo presentado.")},
        {QStringLiteral("--formulario"), QStringLiteral("ARCHIVO.pdf|CARPETA"),
         QStringLiteral("produce el formulario F.4500 de la presentación en ese archivo PDF; "
                        "en una carpeta, con el nombre F4500-CUIT-AAAAMM-SS.pdf.")},
        {QStringLiteral("--desde"), QStringLiteral("AAAAMM"),
         QStringLiteral("el período de la declaración de la que se copian los sujetos.")},
        {QStringLiteral("--secuencia-desde"), QStringLiteral("NN"),
         QStringLiteral("la secuencia de esa declaración; por omisión, la que tiene el "
                        "período.")},
        {QStringLiteral("--sin-movimientos"), QString(),
         QStringLiteral("declara el período sin movimientos (sin ella, con movimientos).")},
        {QStringLiteral("--eliminar-datos"), QString(),
         QStringLiteral("responde Sí a la pregunta de eliminar los datos cargados del período "
                        "(sin ella, No).")},
        {QStringLiteral("--reemplazar"), QString(),
         QStringLiteral("responde Sí a la pregunta de reemplazar los datos cargados (sin ella, "
                        "No).")},
        {QStringLiteral("--eliminar-huerfanos"), QString(),
         QStringLiteral("con --tipo 1, responde Sí a la pregunta de eliminar las retribuciones y "
                        "colocaciones que quedan sin su sujeto (sin ella, No).")},
        {QStringLiteral("--sin-colocaciones"), QString(),
         QStringLiteral("responde Sí a la pregunta de continuar sin colocaciones en un febrero "
                        "(sin ella, No).")},
        {QStringLiteral("--listado"), lote::kListados,
         QStringLiteral("el listado a producir: los sujetos, las retribuciones o las colocaciones "
                        "de la declaración, o la lista de errores.")},
        {QStringLiteral("--pdf"), QStringLiteral("ARCHIVO"),
         QStringLiteral("el archivo PDF a producir (el mismo que «Guardar como PDF» de la "
                        "pantalla del listado).")},
        {QStringLiteral("--contra"), QStringLiteral("NN"),
         QStringLiteral("la secuencia presentada con la cual comparar; por omisión, la anterior "
                        "a --secuencia.")},
        {QStringLiteral("--nombre"), QStringLiteral("TEXTO"),
         QStringLiteral("el apellido y nombre o la denominación del contribuyente.")},
        {QStringLiteral("--calle"), QStringLiteral("TEXTO"),
         QStringLiteral("la calle del domicilio fiscal.")},
        {QStringLiteral("--nro"), QStringLiteral("TEXTO"),
         QStringLiteral("el número de la calle del domicilio fiscal.")},
        {QStringLiteral("--sector"), QStringLiteral("TEXTO"),
         QStringLiteral("el sector del domicilio fiscal.")},
        {QStringLiteral("--torre"), QStringLiteral("TEXTO"),
         QStringLiteral("la torre del domicilio fiscal.")},
        {QStringLiteral("--piso"), QStringLiteral("TEXTO"),
         QStringLiteral("el piso del domicilio fiscal.")},
        {QStringLiteral("--dto"), QStringLiteral("TEXTO"),
         QStringLiteral("el departamento, oficina o local del domicilio fiscal.")},
        {QStringLiteral("--manzana"), QStringLiteral("TEXTO"),
         QStringLiteral("la manzana del domicilio fiscal.")},
        {QStringLiteral("--barrio"), QStringLiteral("TEXTO"),
         QStringLiteral("el barrio del domicilio fiscal.")},
        {QStringLiteral("--tipo-barrio"), QStringLiteral("TEXTO"),
         QStringLiteral("el tipo de barrio del domicilio fiscal.")},
        {QStringLiteral("--localidad"), QStringLiteral("TEXTO"),
         QStringLiteral("la localidad del domicilio fiscal.")},
        {QStringLiteral("--partido"), QStringLiteral("TEXTO"),
         QStringLiteral("el partido o departamento del domicilio fiscal.")},
        {QStringLiteral("--codigo-postal"), QStringLiteral("TEXTO"),
         QStringLiteral("el código postal del domicilio fiscal.")},
        {QStringLiteral("--completo"), QString(),
         QStringLiteral("también verifica que cada índice tenga exactamente las filas de su tabla "
                        "(más lento).")},
        {QStringLiteral("--detalle"), QString(),
         QStringLiteral("agrega a cada error, separados por tabulaciones, el campo, sus columnas "
                        "(desde-hasta) y el valor leído.")},
    };
    return opciones;
}

const OpcionLote& Opcion(const QString& nombre)
{
    for (const OpcionLote& o : Opciones()) {
        if (o.nombre == nombre)
            return o;
    }
    Q_UNREACHABLE();
}

// Each order: the options it admits besides --cuit and --carpeta, in the order the usage
// lists them, those it requires, what it does (one usage line each) and the options whose
// meaning the general usage repeats under it.
struct Orden {
    QString nombre;
    QStringList admite;
    QStringList requiere;
    QStringList descripcion;
    QStringList notas;
    // Orders over the host suite's registry (lote/OrdenInformantes.h): no informant's start,
    // so --cuit is theirs to require or not.
    bool registro = false;
};
// The informant's name and address, as agregar-informante and modificar-informante take them.
const QStringList kOpcionesDomicilio = {
    QStringLiteral("--nombre"),    QStringLiteral("--calle"),       QStringLiteral("--nro"),
    QStringLiteral("--sector"),    QStringLiteral("--torre"),       QStringLiteral("--piso"),
    QStringLiteral("--dto"),       QStringLiteral("--manzana"),     QStringLiteral("--barrio"),
    QStringLiteral("--tipo-barrio"), QStringLiteral("--localidad"), QStringLiteral("--partido"),
    QStringLiteral("--codigo-postal")};

const std::vector<Orden>& Ordenes()
{
    static const std::vector<Orden> ordenes = {
        {QStringLiteral("declarar"),
         {QStringLiteral("--periodo"), QStringLiteral("--secuencia"),
          QStringLiteral("--sin-movimientos"), QStringLiteral("--eliminar-datos")},
         {QStringLiteral("--periodo")},
         {QStringLiteral("Agrega o sobrescribe la cabecera de la declaración del período con las "
                         "reglas de la pantalla de períodos.")},
         {QStringLiteral("--eliminar-datos")}},
        {QStringLiteral("importar"),
         {QStringLiteral("--periodo"), QStringLiteral("--tipo"), QStringLiteral("--archivo"),
          QStringLiteral("--reemplazar"), QStringLiteral("--eliminar-huerfanos"),
          QStringLiteral("--formato")},
         {QStringLiteral("--periodo"), QStringLiteral("--tipo"), QStringLiteral("--archivo")},
         {QStringLiteral("Importa sujetos (1), retribuciones (2) o colocaciones (3) en la "
                         "declaración del período."),
          QStringLiteral("Tras importar sujetos, dice en la salida de errores cuántas "
                         "retribuciones y colocaciones quedaron sin su sujeto.")},
         {QStringLiteral("--reemplazar"), QStringLiteral("--eliminar-huerfanos")}},
        {QStringLiteral("exportar"),
         {QStringLiteral("--periodo"), QStringLiteral("--tipo"), QStringLiteral("--archivo")},
         {QStringLiteral("--periodo"), QStringLiteral("--tipo"), QStringLiteral("--archivo")},
         {QStringLiteral("Escribe en una planilla CSV (UTF-8, \";\", coma decimal) los sujetos, "
                         "retribuciones o colocaciones de la declaración,"),
          QStringLiteral("que importar --formato csv vuelve a leer.")},
         {}},
        {QStringLiteral("generar"),
         {QStringLiteral("--periodo"), QStringLiteral("--destino"), QStringLiteral("--formulario"),
          QStringLiteral("--sin-colocaciones")},
         {QStringLiteral("--periodo")},
         {QStringLiteral("Controla la declaración del período (los hallazgos van a la lista de "
                         "errores), genera el archivo de presentación,"),
          QStringLiteral("la marca como generada y escribe la ruta completa del archivo en la "
                         "salida.")},
         {QStringLiteral("--destino"), QStringLiteral("--formulario"),
          QStringLiteral("--sin-colocaciones")}},
        {QStringLiteral("copiar-sujetos"),
         {QStringLiteral("--periodo"), QStringLiteral("--desde"),
          QStringLiteral("--secuencia-desde")},
         {QStringLiteral("--periodo"), QStringLiteral("--desde")},
         {QStringLiteral("Copia a la declaración del período los sujetos de la de --desde (sin "
                         "retribuciones ni colocaciones); omite los que"),
          QStringLiteral("ya están, deja en la lista de errores los que no pasan los controles y "
                         "escribe \"copiados N, existentes N, rechazados N\".")},
         {}},
        {QStringLiteral("listar"),
         {QStringLiteral("--periodo"), QStringLiteral("--listado"), QStringLiteral("--pdf")},
         {QStringLiteral("--periodo"), QStringLiteral("--listado"), QStringLiteral("--pdf")},
         {QStringLiteral("Escribe en un PDF el listado de la declaración del período (o la lista "
                         "de errores)"),
          QStringLiteral("y la ruta completa del archivo en la salida.")},
         {}},
        {QStringLiteral("errores"),
         {QStringLiteral("--detalle")},
         {},
         {QStringLiteral("Lista los errores de la última importación o generación: número de "
                         "registro, tabulación y mensaje.")},
         {QStringLiteral("--detalle")}},
        {QStringLiteral("verificar-presentacion"),
         {QStringLiteral("--archivo")},
         {QStringLiteral("--archivo")},
         {QStringLiteral("Verifica un archivo de presentación antes de presentarlo (orden de los "
                         "registros, longitudes, fin de línea, caracteres, campos, cantidades"),
          QStringLiteral("y claves repetidas); los errores van a la lista de errores.")},
         {}},
        {QStringLiteral("historial"),
         {QStringLiteral("--periodo")},
         {},
         {QStringLiteral("Lista las presentaciones generadas, de la más reciente a la más "
                         "antigua: período, secuencia, fecha y hora,"),
          QStringLiteral("número verificador, sujetos, retribuciones, colocaciones y SHA-256, "
                         "separados por tabulaciones.")},
         {}},
        {QStringLiteral("diferencias"),
         {QStringLiteral("--periodo"), QStringLiteral("--secuencia"), QStringLiteral("--contra")},
         {QStringLiteral("--periodo")},
         {QStringLiteral("Compara dos presentaciones generadas del período (por omisión, la "
                         "última secuencia contra la anterior): una línea por"),
          QStringLiteral("diferencia, ALTA, BAJA o CAMBIO, tipo de registro (02, 03, 04), clave "
                         "y, en un cambio, campo, valor anterior y nuevo;"),
          QStringLiteral("estado 1 si no hay nada que comparar.")},
         {QStringLiteral("--contra")}},
        {QStringLiteral("exportar-presentacion"),
         {QStringLiteral("--periodo"), QStringLiteral("--secuencia"), QStringLiteral("--destino")},
         {QStringLiteral("--periodo"), QStringLiteral("--secuencia"), QStringLiteral("--destino")},
         {QStringLiteral("Escribe de nuevo en la carpeta el archivo presentado de esa "
                         "declaración, byte por byte (controlado con su SHA-256),"),
          QStringLiteral("y su ruta completa en la salida.")},
         {}},
        {QStringLiteral("informantes"),
         {QStringLiteral("--cuit")},
         {},
         {QStringLiteral("Lista los contribuyentes del registro de la suite, uno por línea, "
                         "separados por tabulaciones: C.U.I.T., nombre, domicilio,"),
          QStringLiteral("último período declarado (AAAAMM), su secuencia y S o N según esté "
                         "generada; con --cuit, sólo ese contribuyente.")},
         {},
         true},
        {QStringLiteral("agregar-informante"),
         QStringList{QStringLiteral("--cuit")} + kOpcionesDomicilio,
         {QStringLiteral("--cuit"), QStringLiteral("--nombre"), QStringLiteral("--calle"),
          QStringLiteral("--nro"), QStringLiteral("--localidad"),
          QStringLiteral("--codigo-postal")},
         {QStringLiteral("Registra un contribuyente en la suite (kavrel.mdb), con su nombre y su "
                         "domicilio fiscal, para iniciar Quelnor con su C.U.I.T.")},
         {},
         true},
        {QStringLiteral("modificar-informante"),
         QStringList{QStringLiteral("--cuit")} + kOpcionesDomicilio,
         {QStringLiteral("--cuit")},
         {QStringLiteral("Cambia el nombre o el domicilio fiscal de un contribuyente registrado: "
                         "cada opción dada reemplaza ese dato"),
          QStringLiteral("(un valor vacío lo borra) y los demás quedan como estaban.")},
         {},
         true},
        {QStringLiteral("eliminar-informante"),
         {QStringLiteral("--cuit")},
         {QStringLiteral("--cuit")},
         {QStringLiteral("Quita un contribuyente del registro de la suite; se rechaza mientras "
                         "Quelnor.MDB tenga declaraciones suyas.")},
         {},
         true},
        {QStringLiteral("compactar"),
         {},
         {},
         {QStringLiteral("Compacta la base de datos del programa (Quelnor.MDB), como el menú "
                         "«Compactar base de datos»;"),
          QStringLiteral("si la compactación falla, la base queda como estaba y el estado de "
                         "salida es 1; si la base está dañada o en uso, no se compacta y es 2.")},
         {}},
        {QStringLiteral("verificar"),
         {QStringLiteral("--completo")},
         {},
         {QStringLiteral("Verifica todas las páginas de la base de datos del programa "
                         "(Quelnor.MDB), como el menú «Verificar base de datos», sin "
                         "modificarla"),
          QStringLiteral("(si la última tarea quedó interrumpida, antes deshace sus cambios a "
                         "medio hacer, como al iniciar);"),
          QStringLiteral("estado de salida 0 si está en buen estado, 1 si está dañada, 2 si no "
                         "se pudo verificar.")},
         {QStringLiteral("--completo")}},
    };
    return ordenes;
}

const Orden* BuscoOrden(const QString& nombre)
{
    for (const Orden& o : Ordenes()) {
        if (o.nombre == nombre)
            return &o;
    }
    return nullptr;
}

// "--periodo AAAAMM", or "[--periodo AAAAMM]" when it may be left out.
QString Forma(const QString& nombre, bool requerida)
{
    const OpcionLote& o = Opcion(nombre);
    const QString forma = o.valor.isEmpty() ? o.nombre : o.nombre + u' ' + o.valor;
    return requerida ? forma : u'[' + forma + u']';
}

// "generar --periodo AAAAMM [--destino CARPETA] …"
QString Sinopsis(const Orden& orden)
{
    QString texto = orden.nombre;
    for (const QString& opcion : orden.admite)
        texto += u' ' + Forma(opcion, orden.requiere.contains(opcion));
    return texto;
}

const QString kUsoComun = QStringLiteral("Uso: quelnor-lote --cuit CUIT [--carpeta CARPETA] ");
const QString kUsoRegistro = QStringLiteral("Uso: quelnor-lote [--carpeta CARPETA] ");

// The options every order admits besides its own: --cuit names the informant whose start
// the order runs, except for the registry's orders, which list it among their own.
QStringList Comunes(const Orden& orden)
{
    if (orden.registro)
        return {QStringLiteral("--carpeta")};
    return {QStringLiteral("--cuit"), QStringLiteral("--carpeta")};
}
const QString kEstadosSalida =
    QStringLiteral("Estado de salida: 0 hecho; 1 rechazado por las reglas o con errores; 2 uso "
                   "incorrecto o falla del sistema.\n");

// The usage of one order, for ORDEN --ayuda: what it does, then each of its options with its
// meaning.
QString UsoOrden(const Orden& orden)
{
    QString texto = (orden.registro ? kUsoRegistro : kUsoComun) + Sinopsis(orden) + u'\n';
    for (const QString& linea : orden.descripcion)
        texto += QStringLiteral("  ") + linea + u'\n';
    texto += QStringLiteral("Opciones:\n");
    auto opcion = [&](const QString& forma, QString descripcion) {
        descripcion[0] = descripcion[0].toUpper();
        texto += QStringLiteral("  ") + forma + QStringLiteral("\n      ") + descripcion + u'\n';
    };
    for (const QString& nombre : Comunes(orden) + orden.admite)
        opcion(Forma(nombre, true), Opcion(nombre).descripcion);
    opcion(QStringLiteral("--ayuda"), QStringLiteral("muestra este texto."));
    return texto + kEstadosSalida;
}

struct Linea : LineaLote {
    bool tiene(const char* opcion) const { return valores.contains(QString::fromLatin1(opcion)); }
    QString valor(const char* opcion) const { return valores.value(QString::fromLatin1(opcion)); }
};

// The command line, or the reason it is wrong: the first fault from the left, then what is
// missing or not admitted by the order.
std::optional<QString> Analizo(const QStringList& argumentos, Linea& linea)
{
    static const ReglasOpciones reglas = [] {
        ReglasOpciones r;
        for (const OpcionLote& o : Opciones())
            r.opciones.push_back({o.nombre, !o.valor.isEmpty()});
        r.ayuda = {QStringLiteral("--ayuda"), QStringLiteral("-h"), QStringLiteral("--help")};
        r.posicional = [](const QString& arg,
                          const QStringList& anteriores) -> std::optional<QString> {
            if (!anteriores.isEmpty())
                return QStringLiteral("Sobra el argumento \"%1\": ya se indicó la orden %2.")
                    .arg(arg, anteriores.first());
            if (!BuscoOrden(arg))
                return QStringLiteral("La orden \"%1\" no existe.").arg(arg);
            return std::nullopt;
        };
        return r;
    }();

    OpcionesLeidas leidas;
    const std::optional<FallaOpciones> falla = AnalizoOpciones(argumentos, reglas, leidas);
    linea.orden = leidas.posicionales.value(0);
    linea.valores = leidas.valores;
    linea.ayuda = leidas.ayuda;
    if (falla) {
        using Tipo = FallaOpciones::Tipo;
        switch (falla->tipo) {
        case Tipo::Desconocida:
            return QStringLiteral("La opción %1 no existe.").arg(falla->opcion);
        case Tipo::Repetida:
            return QStringLiteral("La opción %1 se indicó más de una vez.").arg(falla->opcion);
        case Tipo::ConValor:
            return QStringLiteral("La opción %1 no lleva valor.").arg(falla->opcion);
        case Tipo::SinValor:
            return QStringLiteral("Falta el valor de la opción %1.").arg(falla->opcion);
        case Tipo::Posicional:
            return falla->motivo;
        }
    }
    if (linea.ayuda)
        return std::nullopt;
    const Orden* delRegistro = BuscoOrden(linea.orden);
    if (!linea.tiene("--cuit") && !(delRegistro && delRegistro->registro))
        return QStringLiteral("Falta la opción --cuit.");
    if (linea.orden.isEmpty()) {
        // Every order of the table, so a new one is named without touching this text.
        QStringList nombres;
        for (const Orden& o : Ordenes())
            nombres << o.nombre;
        const QString ultima = nombres.takeLast();
        return QStringLiteral("Falta la orden (%1 o %2).")
            .arg(nombres.join(QStringLiteral(", ")), ultima);
    }
    const Orden& orden = *BuscoOrden(linea.orden);
    for (auto it = linea.valores.cbegin(); it != linea.valores.cend(); ++it) {
        const QString& opcion = it.key();
        if (opcion != QStringLiteral("--cuit") && opcion != QStringLiteral("--carpeta") &&
            !orden.admite.contains(opcion))
            return QStringLiteral("La orden %1 no admite la opción %2.").arg(linea.orden, opcion);
    }
    for (const QString& opcion : orden.requiere) {
        if (!linea.valores.contains(opcion))
            return QStringLiteral("La orden %1 requiere la opción %2.").arg(linea.orden, opcion);
    }
    return std::nullopt;
}

bool EsPeriodo(const QString& texto)
{
    return texto.size() == 6 && EsNumerico(texto);
}

// Everything a started command holds: the run context and, once opened, the databases.
struct Entorno {
    ContextoEjecucion contexto;
    db::Bases bases;
};

// The start sequence of the window program, then the opening of the databases with the
// exclusive use of Quelnor.MDB. nullopt (with the message written) when it cannot start.
std::optional<Entorno> Arranco(const Linea& linea, const QString& carpetaPorDefecto,
                               QTextStream& errores)
{
    ParametrosArranque parametros;
    parametros.carpetaPrograma =
        linea.tiene("--carpeta") ? linea.valor("--carpeta") : carpetaPorDefecto;
    parametros.lineaComandos = linea.valor("--cuit");
    ResultadoArranque arranque = quelnor::Arranco(parametros);
    if (!arranque.aceptado()) {
        errores << arranque.rechazo.texto << Qt::endl;
        return std::nullopt;
    }
    if (!arranque.aviso.isEmpty())
        errores << arranque.aviso << Qt::endl;
    Entorno entorno;
    entorno.contexto = std::move(*arranque.contexto);
    // The version the window program's menu records at its start (the summary form shows it).
    if (entorno.contexto.VersionPrograma.isEmpty()) {
        entorno.contexto.VersionPrograma = VersionPrograma();
    }
    return entorno;
}

// The --periodo value, which must read yyyymm; otherwise says why.
bool PeriodoValido(const QString& periodo, QTextStream& errores)
{
    if (EsPeriodo(periodo))
        return true;
    errores << QStringLiteral("El período \"%1\" no tiene la forma AAAAMM.").arg(periodo)
            << Qt::endl;
    return false;
}

bool AbroBases(Entorno& entorno, QTextStream& errores)
{
    try {
        entorno.bases =
            db::AbroBases(entorno.contexto.CarpetaPrograma, entorno.contexto.ClaveBaseDatos);
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return false;
    }
    return true;
}

int Declaro(const Linea& linea, Entorno& entorno, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    int secuencia = 0;
    if (linea.tiene("--secuencia")) {
        const QString texto = linea.valor("--secuencia");
        if (texto.isEmpty() || texto.size() > 2 || !EsNumerico(texto)) {
            errores
                << QStringLiteral("La secuencia \"%1\" debe ser un número de 00 a 99.").arg(texto)
                << Qt::endl;
            return kFalla;
        }
        secuencia = texto.toInt();
    }
    const QString mes = periodo.right(2);
    const QString anio = periodo.left(4);
    if (auto r = periodos::ControloAlta(mes, anio, secuencia, Reloj::hoy())) {
        errores << r->mensaje << Qt::endl;
        return kRechazado;
    }
    if (!AbroBases(entorno, errores))
        return kFalla;

    ContextoEjecucion& ctx = entorno.contexto;
    ctx.PeriodoActivo = periodos::ArmoPeriodo(anio, mes);
    ctx.SecuenciaActiva = periodos::TextoSecuencia(secuencia);
    ctx.SinMovimientosActivo =
        linea.tiene("--sin-movimientos") ? QStringLiteral("S") : QStringLiteral("N");
    try {
        db::Database& local = entorno.bases.local;
        const auto existente =
            periodos::LeoCabecera(local, ctx.CuitContribuyente, ctx.PeriodoActivo);
        const periodos::Decision d = periodos::DecidoAlta(existente, ctx.SecuenciaActiva);
        if (d.rechazo()) {
            errores << d.mensaje << Qt::endl;
            return kRechazado;
        }
        bool borrar = false;
        if (d.preguntaBorrar) {
            borrar = linea.tiene("--eliminar-datos");
            errores << periodos::kPreguntaBorrar
                    << (borrar ? QStringLiteral(" Sí") : QStringLiteral(" No")) << Qt::endl;
        }
        periodos::GraboCabecera(local, ctx.CuitContribuyente, ctx.PeriodoActivo,
                                ctx.SecuenciaActiva, ctx.SinMovimientosActivo, borrar);
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    return kHecho;
}

int Importo(const Linea& linea, Entorno& entorno, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    const auto tipo = importacion::TipoDeTexto(linea.valor("--tipo"));
    if (!tipo) {
        errores << QStringLiteral(
                       "El tipo \"%1\" debe ser 1 (sujetos), 2 (retribuciones) o 3 "
                       "(colocaciones).")
                       .arg(linea.valor("--tipo"))
                << Qt::endl;
        return kFalla;
    }
    const QString ruta = linea.valor("--archivo");
    if (ruta.isEmpty()) {
        errores << QStringLiteral("Falta la ruta del archivo a importar.") << Qt::endl;
        return kFalla;
    }
    importacion::Formato formato = importacion::Formato::AnchoFijo;
    if (linea.tiene("--formato")) {
        const QString f = linea.valor("--formato").toLower();
        if (f == QStringLiteral("csv")) {
            formato = importacion::Formato::Planilla;
        } else if (f != QStringLiteral("fijo")) {
            errores << QStringLiteral("El formato \"%1\" debe ser fijo o csv.")
                           .arg(linea.valor("--formato"))
                    << Qt::endl;
            return kFalla;
        }
    }
    const bool eliminarHuerfanos = linea.tiene("--eliminar-huerfanos");
    if (eliminarHuerfanos && *tipo != importacion::Tipo::Sujetos) {
        errores << QStringLiteral("La opción --eliminar-huerfanos sólo vale con --tipo 1 "
                                  "(sujetos).")
                << Qt::endl;
        return kFalla;
    }
    if (!AbroBases(entorno, errores))
        return kFalla;

    ContextoEjecucion& ctx = entorno.contexto;
    db::Database& local = entorno.bases.local;
    try {
        const auto cabecera = periodos::LeoCabecera(local, ctx.CuitContribuyente, periodo);
        if (!cabecera) {
            errores << QStringLiteral(
                           "No existe la declaración del período %1. Agréguela con la "
                           "orden declarar.")
                           .arg(FormatoPeriodo(periodo))
                    << Qt::endl;
            return kRechazado;
        }
        ctx.PeriodoActivo = periodo;
        ctx.SecuenciaActiva = cabecera->secuencia;
        ctx.SinMovimientosActivo = cabecera->sinMovimientos;
        // The window program offers the import only for a declaration with movements, and the
        // placements only in a February after 2013.
        if (cabecera->sinMovimientos.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) ==
            0) {
            errores << QStringLiteral(
                           "La declaración del período %1 es SIN movimientos: no lleva "
                           "registros que importar.")
                           .arg(FormatoPeriodo(periodo))
                    << Qt::endl;
            return kRechazado;
        }
        if (*tipo == importacion::Tipo::Colocaciones && !ctx.FebreroPosterior2013()) {
            errores << periodos::kAvisoAnexo << Qt::endl;
            return kRechazado;
        }
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }

    const QString fallaDisenio = importacion::CargoDisenio(local, entorno.bases.tablas, *tipo);
    if (!fallaDisenio.isEmpty()) {
        errores << fallaDisenio << Qt::endl;
        return kFalla;
    }

    const bool reemplazar = linea.tiene("--reemplazar");
    importacion::Pedido pedido;
    pedido.tipo = *tipo;
    pedido.ruta = ruta;
    pedido.formato = formato;
    pedido.confirmo = [&](const QString& pregunta) {
        errores << pregunta << (reemplazar ? QStringLiteral(" Sí") : QStringLiteral(" No"))
                << Qt::endl;
        return reemplazar;
    };
    pedido.eliminoHuerfanos = [&](const importacion::Huerfanos& huerfanos) {
        errores << importacion::PreguntaHuerfanos(huerfanos)
                << (eliminarHuerfanos ? QStringLiteral(" Sí") : QStringLiteral(" No"))
                << Qt::endl;
        return eliminarHuerfanos;
    };
    const importacion::Resultado r = importacion::Importo(local, entorno.bases.tablas, ctx, pedido);
    if (!r.avisoReglas.isEmpty())
        errores << r.avisoReglas << Qt::endl;

    switch (r.estado) {
    case importacion::Estado::Exito:
        errores << importacion::kMensajeExito << Qt::endl;
        if (*tipo == importacion::Tipo::Sujetos)
            errores << importacion::TextoHuerfanos(r.huerfanos) << Qt::endl;
        return kHecho;
    case importacion::Estado::ConErrores:
        errores << importacion::kTituloErrores << ruta << Qt::endl
                << QStringLiteral("%1 errores; la orden errores los lista.").arg(r.errores)
                << Qt::endl;
        return kRechazado;
    case importacion::Estado::NoConfirmada:
        errores << QStringLiteral("No se importó ningún dato.") << Qt::endl;
        return kRechazado;
    case importacion::Estado::ExtensionInvalida:
    case importacion::Estado::FormatoInvalido:
    case importacion::Estado::SinRegistros:
        errores << r.mensaje << Qt::endl;
        return kRechazado;
    case importacion::Estado::SinArchivo:
    case importacion::Estado::Cancelada:
    case importacion::Estado::Falla:
        break;
    }
    errores << (r.mensaje.isEmpty() ? QStringLiteral("No se importó ningún dato.") : r.mensaje)
            << Qt::endl;
    return kFalla;
}

// A message of the screens on one line of standard error: their line breaks become blanks.
QString EnUnaLinea(QString texto)
{
    texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    texto.replace(u'\r', u' ');
    texto.replace(u'\n', u' ');
    return texto;
}

// A failure of the generation the program's rules decide (the system folder as destination,
// an amount the presentation file cannot carry), as opposed to one of the system.
bool EsRechazoGeneracion(const QString& error)
{
    return error == generacion::kCarpetaSistema || error.contains(QStringLiteral(" no cabe en "));
}

// The records of one kind in the active declaration, for the summary form's counts.
qint64 CuentoRegistros(db::Database& local, const ContextoEjecucion& ctx, const char* tabla)
{
    if (!local.hasTable(QString::fromLatin1(tabla)))
        return 0;
    const QVariant n = local.scalar(QStringLiteral("SELECT count(*) FROM ") +
                                        QString::fromLatin1(tabla) + QStringLiteral(" WHERE ") +
                                        ContextoEjecucion::FiltroDeclaracion(),
                                    {ctx.CuitContribuyente, ctx.PeriodoActivo.toDouble()});
    return n.toLongLong();
}

// Renders the summary form F.4500 of the declaration just generated into the PDF file `pdf`,
// through the template in the program folder. false and *error on failure.
bool ImprimoFormulario(const ContextoEjecucion& ctx, db::Database& local, const QString& pdf,
                       const QString& archivoSoporte, QString* error)
{
    reportes::DatosFormulario4500 datos;
    try {
        if (ctx.SinMovimientosActivo == QStringLiteral("N")) {
            datos.cantidades.sujetos = CuentoRegistros(local, ctx, "R2_Sujetos");
            datos.cantidades.retribuciones = CuentoRegistros(local, ctx, "R3_Retribuciones");
            // Outside a February after 2013 no placement is filed, whatever is stored.
            if (ctx.FebreroPosterior2013())
                datos.cantidades.colocaciones = CuentoRegistros(local, ctx, "R4_Colocaciones");
        }
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
    datos.archivoSoporte = archivoSoporte;
    return reportes::EstadoCorrecto(reportes::GuardoFormulario4500Pdf(ctx, datos, pdf, error));
}

int Genero(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (!PeriodoValido(periodo, errores))
        return kFalla;
    if (linea.tiene("--destino") && linea.valor("--destino").isEmpty()) {
        errores << QStringLiteral("Falta la carpeta de destino.") << Qt::endl;
        return kFalla;
    }
    if (linea.tiene("--formulario") && linea.valor("--formulario").isEmpty()) {
        errores << QStringLiteral("Falta la ruta del formulario a producir.") << Qt::endl;
        return kFalla;
    }
    if (!AbroBases(entorno, errores))
        return kFalla;

    ContextoEjecucion& ctx = entorno.contexto;
    db::Database& local = entorno.bases.local;
    try {
        if (!periodos::LeoCabecera(local, ctx.CuitContribuyente, periodo)) {
            errores << QStringLiteral(
                           "No existe la declaración del período %1. Agréguela con la "
                           "orden declarar.")
                           .arg(FormatoPeriodo(periodo))
                    << Qt::endl;
            return kRechazado;
        }
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    if (const auto falla = generacion::ActivoDeclaracion(ctx, local, periodo)) {
        errores << *falla << Qt::endl;
        return kFalla;
    }

    const bool sinColocaciones = linea.tiene("--sin-colocaciones");
    generacion::PedidoGeneracion pedido;
    pedido.continuoSinColocaciones = [&] {
        errores << EnUnaLinea(generacion::kPreguntaColocaciones)
                << (sinColocaciones ? QStringLiteral(" Sí") : QStringLiteral(" No")) << Qt::endl;
        return sinColocaciones;
    };
    pedido.destino = linea.valor("--destino");
    if (linea.tiene("--formulario")) {
        // A folder takes the form under the name that tells its declaration.
        QString pdf = linea.valor("--formulario");
        if (QFileInfo(pdf).isDir())
            pdf = QDir(pdf).filePath(reportes::NombreFormulario4500(ctx) + QStringLiteral(".pdf"));
        pedido.formulario = [&ctx, &local, pdf](const QString& archivoSoporte, QString* error) {
            return ImprimoFormulario(ctx, local, pdf, archivoSoporte, error);
        };
    }
    const generacion::ResultadoGeneracion r = generacion::GeneroDeclaracion(ctx, local, pedido);

    // What was made stays made when a later step fails: its path is still told.
    if (!r.archivoPresentacion.isEmpty())
        salida << QDir::toNativeSeparators(r.archivoPresentacion) << u'\n';
    if (!r.archivoSoporte.isEmpty())
        salida << QDir::toNativeSeparators(r.archivoSoporte) << u'\n';
    salida.flush();

    using Estado = generacion::ResultadoGeneracion::Estado;
    switch (r.estado) {
    case Estado::Generada:
        return kHecho;
    case Estado::Hallazgos:
        errores << generacion::kTituloErroresGeneracion << Qt::endl
                << QStringLiteral("%1 errores; la orden errores los lista.")
                       .arg(r.hallazgos.size())
                << Qt::endl;
        return kRechazado;
    case Estado::Error:
        break;
    }
    errores << EnUnaLinea(r.error) << Qt::endl;
    return EsRechazoGeneracion(r.error) ? kRechazado : kFalla;
}

// The three detail columns of an error row: a tab, the field's caption, a tab, its columns as
// "a-b", a tab and the value read (a tab or a line end in it is written as a blank, so the
// row keeps its five columns). Empty for a row without evidence.
QString LineaEvidencia(db::Statement& st, bool evidencia)
{
    if (!evidencia || st.text(2).isEmpty())
        return QStringLiteral("\t\t\t");
    QString valor = st.text(5);
    for (QChar& c : valor) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return u'\t' + st.text(2) + u'\t' + QString::number(qint64(st.number(3))) + u'-' +
           QString::number(qint64(st.number(4))) + u'\t' + valor;
}

int ListoErrores(Entorno& entorno, QTextStream& salida, QTextStream& errores, bool detalle)
{
    // Only the exclusive use and the program's database: opening the databases for a run
    // would empty the error list this order shows.
    const QString ruta = db::RutaLocal(entorno.contexto.CarpetaPrograma);
    db::BloqueoExclusivo bloqueo;
    if (bloqueo.tomar(ruta) != db::BloqueoExclusivo::Resultado::Tomado) {
        errores << db::kMensajeEnUso << Qt::endl;
        return kFalla;
    }
    qint64 filas = 0;
    try {
        db::Database local =
            db::Database::open(ruta, entorno.contexto.ClaveBaseDatos, db::Database::Mode::ReadOnly);
        if (!local.hasTable(QStringLiteral("TblErrores")))
            return kHecho;
        // A list written before the evidence columns existed has none to show.
        const bool evidencia =
            detalle && local.columnNames(QStringLiteral("TblErrores")).contains(QStringLiteral("CAMPO_ERR"));
        db::Statement st = local.prepare(
            evidencia ? QStringLiteral("SELECT NREG_ERR, DESC_ERR, CAMPO_ERR, DESDE_ERR, "
                                       "HASTA_ERR, VALOR_ERR FROM TblErrores ORDER BY rowid")
                      : QStringLiteral("SELECT NREG_ERR, DESC_ERR FROM TblErrores ORDER BY rowid"));
        while (st.next()) {
            salida << QString::number(qint64(std::llround(st.number(0)))) << u'\t' << st.text(1);
            if (detalle)
                salida << LineaEvidencia(st, evidencia);
            salida << u'\n';
            ++filas;
        }
        salida.flush();
    } catch (const db::DbError& e) {
        errores << e.message() << Qt::endl;
        return kFalla;
    }
    return filas == 0 ? kHecho : kRechazado;
}

// What the menu command "Compactar base de datos" runs, with the exclusive use of Quelnor.MDB
// taken as every order takes it: the database compacted into "pp.cmp", which then takes its
// place. Only the lock, not the opening of the databases for a run, which would write to the
// database (the error list, the version record) before the compaction: a failed compaction
// leaves the file exactly as it was, and the error list of the last run stays. The lock is held
// until the end, so no other process opens the database between the copy and the rename.
int Compacto(Entorno& entorno, QTextStream& errores)
{
    db::BloqueoExclusivo bloqueo;
    const QString base = db::RutaLocal(entorno.contexto.CarpetaPrograma);
    if (!TomoBaseExclusiva(bloqueo, base, errores))
        return kFalla;
    const ContextoEjecucion& ctx = entorno.contexto;
    const db::ResultadoCompactacion r =
        db::CompactoBase(db::RutaLocal(ctx.CarpetaPrograma), ctx.ClaveBaseDatos);
    if (!r.ok) {
        errores << EnUnaLinea(r.mensaje) << Qt::endl;
        return kRechazado;
    }
    errores << QStringLiteral("La compactación ha finalizado.") << Qt::endl;
    return kHecho;
}

// copiar-sujetos (lote/OrdenCopiarSujetos.h), on the opened databases.
int CopioSujetos(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    PedidoCopiarSujetos pedido{linea.valor("--periodo"), linea.valor("--desde"),
                               linea.valor("--secuencia-desde"), linea.tiene("--secuencia-desde")};
    if (const QString falla = ControloCopiarSujetos(pedido); !falla.isEmpty()) {
        errores << falla << Qt::endl;
        return kFalla;
    }
    if (!AbroBases(entorno, errores))
        return kFalla;
    return CopioSujetosLote(pedido, entorno.contexto, entorno.bases, salida, errores);
}

// historial, diferencias and exportar-presentacion (lote/OrdenHistorial.h,
// lote/OrdenDiferencias.h, lote/OrdenExportarPresentacion.h), on the opened databases.
int Historial(const Linea& linea, Entorno& entorno, QTextStream& salida, QTextStream& errores)
{
    const QString periodo = linea.valor("--periodo");
    if (linea.tiene("--periodo") && !PeriodoValido(periodo, errores))
        return kFalla;
    if (!AbroBases(entorno, errores))
        return kFalla;
    if (linea.orden == QStringLiteral("historial"))
        return OrdenHistorial(entorno.contexto, entorno.bases, periodo, salida, errores);
    if (linea.orden == QStringLiteral("diferencias"))
        return OrdenDiferencias(entorno.contexto, entorno.bases,
                                {periodo, linea.valor("--secuencia"), linea.valor("--contra")},
                                salida, errores);
    return OrdenExportarPresentacion(entorno.contexto, entorno.bases, periodo,
                                     linea.valor("--secuencia"), linea.valor("--destino"), salida,
                                     errores);
}

}  // namespace

QString Uso()
{
    QString texto = kUsoComun + QStringLiteral("ORDEN [opciones]\n");
    for (const Orden& orden : Ordenes()) {
        texto += QStringLiteral("  ") + Sinopsis(orden) + u'\n';
        for (const QString& linea : orden.descripcion)
            texto += QStringLiteral("      ") + linea + u'\n';
        for (const QString& nota : orden.notas)
            texto += QStringLiteral("      ") + nota + u' ' + Opcion(nota).descripcion + u'\n';
    }
    texto += QStringLiteral("  --carpeta es la carpeta del programa (por omisión, la del "
                            "ejecutable); --ayuda muestra este texto.\n");
    texto += QStringLiteral("  informantes, agregar-informante, modificar-informante y "
                            "eliminar-informante obran sobre el registro de\n"
                            "  contribuyentes de la suite (la carpeta que contiene a la del "
                            "programa) y no inician Quelnor para un informante.\n");
    return texto + kEstadosSalida;
}

QString Ayuda(const QString& orden)
{
    if (const Orden* o = BuscoOrden(orden))
        return UsoOrden(*o);
    return Uso() + QStringLiteral("Con --ayuda después de una orden, muestra qué hace esa orden y "
                                  "el significado de cada una de sus opciones.\n");
}

std::vector<AyudaOrden> AyudaOrdenes()
{
    std::vector<AyudaOrden> ayudas;
    for (const Orden& orden : Ordenes()) {
        AyudaOrden a{orden.nombre, orden.registro, Sinopsis(orden), orden.descripcion, {}};
        for (const QString& nombre : Comunes(orden) + orden.admite)
            a.opciones.emplace_back(Forma(nombre, true), Opcion(nombre).descripcion);
        ayudas.push_back(std::move(a));
    }
    return ayudas;
}

QString EstadosSalida() { return kEstadosSalida.trimmed(); }

std::optional<QString> AnalizoLinea(const QStringList& argumentos, LineaLote& linea)
{
    Linea analizada;
    const std::optional<QString> error = Analizo(argumentos, analizada);
    linea = analizada;
    return error;
}

int EjecutoLote(const QStringList& argumentos, const QString& carpetaPorDefecto,
                QTextStream& salida, QTextStream& errores)
{
    Linea linea;
    if (const auto error = Analizo(argumentos, linea)) {
        errores << *error << Qt::endl << Uso();
        errores.flush();
        return kFalla;
    }
    if (linea.ayuda) {
        salida << Ayuda(linea.orden);
        salida.flush();
        return kHecho;
    }
    // The registry's orders run no informant's start.
    if (EsOrdenInformantes(linea.orden)) {
        const int estado = OrdenInformantes(
            linea.orden, linea.valores,
            linea.tiene("--carpeta") ? linea.valor("--carpeta") : carpetaPorDefecto, salida, errores);
        salida.flush();
        errores.flush();
        return estado;
    }
    // The check of the database runs before the start sequence, which refuses a damaged file.
    if (linea.orden == QStringLiteral("verificar")) {
        const int estado =
            OrdenVerificar(linea.tiene("--carpeta") ? linea.valor("--carpeta") : carpetaPorDefecto,
                           linea.tiene("--completo"), salida, errores);
        salida.flush();
        errores.flush();
        return estado;
    }
    std::optional<Entorno> entorno = Arranco(linea, carpetaPorDefecto, errores);
    if (!entorno)
        return kFalla;

    int estado = kFalla;
    if (linea.orden == QStringLiteral("declarar"))
        estado = Declaro(linea, *entorno, errores);
    else if (linea.orden == QStringLiteral("importar"))
        estado = Importo(linea, *entorno, errores);
    else if (linea.orden == QStringLiteral("generar"))
        estado = Genero(linea, *entorno, salida, errores);
    else if (linea.orden == QStringLiteral("copiar-sujetos"))
        estado = CopioSujetos(linea, *entorno, salida, errores);
    else if (linea.orden == QStringLiteral("verificar-presentacion"))
        estado = AbroBases(*entorno, errores)
                     ? OrdenVerificarPresentacion(entorno->contexto, entorno->bases,
                                                  linea.valor("--archivo"), errores)
                     : kFalla;
    else if (linea.orden == QStringLiteral("exportar"))
        estado = AbroBases(*entorno, errores)
                     ? OrdenExportar(entorno->contexto, entorno->bases, linea.valor("--periodo"),
                                     linea.valor("--tipo"), linea.valor("--archivo"), salida,
                                     errores)
                     : kFalla;
    else if (linea.orden == QStringLiteral("historial") ||
             linea.orden == QStringLiteral("diferencias") ||
             linea.orden == QStringLiteral("exportar-presentacion"))
        estado = Historial(linea, *entorno, salida, errores);
    else if (linea.orden == QStringLiteral("compactar"))
        estado = Compacto(*entorno, errores);
    else if (linea.orden == QStringLiteral("listar"))
        estado = OrdenListar(entorno->contexto, linea.valor("--periodo"), linea.valor("--listado"),
                             linea.valor("--pdf"), salida, errores);
    else
        estado = ListoErrores(*entorno, salida, errores, linea.tiene("--detalle"));
    salida.flush();
    errores.flush();
    return estado;
}

}  // namespace quelnor::lote
