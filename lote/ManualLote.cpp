/*
 * Writes the quelnor-lote manual page in man(7) macros. It walks AyudaOrdenes for the synopsis and
 * orders sections and EjemplosLote for the examples, and adds fixed text for the description, exit
 * status, files and see-also sections. Text taken from the tables passes through Roff before it is
 * written, while the fixed text here is written already escaped (\- for hyphens). Two local
 * lambdas append the page line by line into one string, which is returned whole.
 */
#include "lote/ManualLote.h"

#include "lote/ComandoLote.h"

namespace quelnor::lote {

namespace {

// A text as roff prints it literally: backslashes doubled, hyphens as minus signs (so
// options can be copied from the page), a leading dot or quote protected.
QString Roff(QString texto)
{
    // Backslashes must be replaced first; otherwise the backslashes added for hyphens would be
    // replaced too. For example, "a-b\c" becomes "a\-b\ec", which roff prints back as "a-b\c".
    texto.replace(u'\\', QStringLiteral("\\e"));
    texto.replace(u'-', QStringLiteral("\\-"));
    // A line starting with . or ' would be read by roff as a request; the zero-width \& in front
    // makes it print as text. Only the start of the whole text is checked.
    if (texto.startsWith(u'.') || texto.startsWith(u'\''))
        texto.prepend(QStringLiteral("\\&"));
    return texto;
}

}  // namespace

const std::vector<EjemploLote>& EjemplosLote()
{
    // Built once, and listed on the page in this order. The last row has an empty order because it
    // shows help rather than running an order.
    static const std::vector<EjemploLote> ejemplos = {
        {QStringLiteral("agregar-informante"),
         QStringLiteral("quelnor-lote agregar-informante --cuit 20-12345678-6 --nombre \"Pérez, "
                        "Ana\" --calle \"Av. de Mayo\" --nro 1370 --localidad \"Ciudad "
                        "Autónoma de Buenos Aires\" --codigo-postal C1085ABD"),
         QStringLiteral("Registra un contribuyente en la suite, para iniciar Quelnor (o las demás "
                        "órdenes) con su C.U.I.T.")},
        {QStringLiteral("declarar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 declarar --periodo 201402"),
         QStringLiteral("Agrega la declaración original de febrero de 2014, con movimientos.")},
        {QStringLiteral("declarar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 declarar --periodo 201402 "
                        "--secuencia 01 --eliminar-datos"),
         QStringLiteral("Agrega la primera rectificativa del período (la original ya fue "
                        "generada) y borra los registros cargados para la original.")},
        {QStringLiteral("importar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 importar --periodo 201402 --tipo 1 "
                        "--archivo sujetos.txt --reemplazar"),
         QStringLiteral("Importa los sujetos del archivo y reemplaza los ya cargados.")},
        {QStringLiteral("importar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 importar --periodo 201402 --tipo 2 "
                        "--archivo retribuciones.txt"),
         QStringLiteral("Importa las retribuciones; si el archivo tiene errores, nada se "
                        "guarda y la orden errores los lista.")},
        {QStringLiteral("importar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 importar --periodo 201402 --tipo 2 "
                        "--archivo retribuciones.csv --formato csv --reemplazar"),
         QStringLiteral("Importa las retribuciones de una planilla CSV con fila de títulos, con "
                        "los mismos controles.")},
        {QStringLiteral("exportar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 exportar --periodo 201402 --tipo 1 "
                        "--archivo sujetos.csv"),
         QStringLiteral("Escribe los sujetos de la declaración en una planilla CSV que "
                        "importar --formato csv vuelve a leer.")},
        {QStringLiteral("generar"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 generar --periodo 201402 --destino "
                        "/media/usb --formulario f4500.pdf"),
         QStringLiteral("Controla y genera la presentación, copia el archivo a presentar en "
                        "/media/usb y produce el formulario F.4500.")},
        {QStringLiteral("errores"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 errores > errores.txt"),
         QStringLiteral("Guarda la lista de errores de la última importación o generación.")},
        {QStringLiteral("diferencias"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 diferencias --periodo 201402"),
         QStringLiteral("Muestra qué cambió la última rectificativa de febrero de 2014 respecto "
                        "de la presentación anterior del período.")},
        {QStringLiteral("exportar-presentacion"),
         QStringLiteral("quelnor-lote --cuit 30-71234567-1 exportar-presentacion --periodo 201402 "
                        "--secuencia 00 --destino /media/usb"),
         QStringLiteral("Escribe otra vez en /media/usb el archivo de la presentación original, "
                        "idéntico al presentado.")},
        {QStringLiteral("compactar"), QStringLiteral("quelnor-lote --cuit 30-71234567-1 compactar"),
         QStringLiteral("Compacta Quelnor.MDB con el programa de ventanas cerrado.")},
        {QString(), QStringLiteral("quelnor-lote importar --ayuda"),
         QStringLiteral("Muestra qué hace la orden importar y cada una de sus opciones.")},
    };
    return ejemplos;
}

QString PaginaManual(const QString& version)
{
    QString t;
    // Each call appends one line with its newline; entrada builds a tagged paragraph from three
    // such lines.
    auto linea = [&t](const QString& l) { t += l + u'\n'; };
    // A tagged paragraph: the tag in bold on its line, the text indented below it (both
    // already in roff).
    auto entrada = [&linea](const QString& etiqueta, const QString& texto) {
        linea(QStringLiteral(".TP"));
        linea(QStringLiteral(".B ") + etiqueta);
        linea(texto);
    };
    // .TH gives the title, section 1, an empty date, the footer "Quelnor <version>" and the
    // header. The version goes through Roff, so a hyphen in it is printed as a minus sign.
    linea(QStringLiteral(".TH QUELNOR\\-LOTE 1 \"\" \"Quelnor %1\" \"Órdenes de usuario\"")
              .arg(Roff(version)));
    // Options and paths are never split across lines, nor spread to fill them.
    linea(QStringLiteral(".nh"));
    linea(QStringLiteral(".ad l"));
    linea(QStringLiteral(".SH NOMBRE"));
    linea(
        QStringLiteral("quelnor\\-lote \\- declaraciones de pagos a sujetos no residentes sin "
                       "ventanas"));
    linea(QStringLiteral(".SH SINOPSIS"));
    // One synopsis per order, in table order. Registry orders get no --cuit prefix; the fixed
    // prefix is already escaped, while the order's synopsis is escaped by Roff.
    for (const AyudaOrden& o : AyudaOrdenes()) {
        linea(QStringLiteral(".PP"));
        linea(QStringLiteral(".B quelnor\\-lote"));
        linea((o.registro ? QStringLiteral("[\\-\\-carpeta CARPETA] ")
                          : QStringLiteral("\\-\\-cuit CUIT [\\-\\-carpeta CARPETA] ")) +
              Roff(o.sinopsis));
    }
    linea(QStringLiteral(".PP"));
    linea(QStringLiteral(".B quelnor\\-lote"));
    linea(QStringLiteral("[ORDEN] \\-\\-ayuda"));
    linea(QStringLiteral(".SH DESCRIPCIÓN"));
    linea(
        QStringLiteral("Prepara y genera la declaración jurada mensual de pagos a sujetos no "
                       "residentes con las mismas reglas que el programa de ventanas Quelnor, "
                       "sobre la misma base de datos (Quelnor.MDB, en la carpeta del "
                       "programa). Mientras una orden trabaja, la base queda en uso exclusivo: "
                       "el programa de ventanas y otra orden esperan a que termine."));
    linea(QStringLiteral(".PP"));
    linea(
        QStringLiteral("Las órdenes informantes, agregar\\-informante, modificar\\-informante y "
                       "eliminar\\-informante llevan el registro de contribuyentes de la suite "
                       "(kavrel.mdb, en la carpeta que contiene a la del programa), el mismo que "
                       "la ventana quelnor\\-suite: no inician Quelnor para un informante, y su "
                       "\\-\\-cuit nombra al contribuyente sobre el que obran."));
    linea(QStringLiteral(".PP"));
    linea(
        QStringLiteral("Los mensajes se escriben en la salida de errores, en castellano; la "
                       "salida normal lleva sólo los datos pedidos (la lista de errores, las "
                       "rutas de los archivos generados)."));
    linea(QStringLiteral(".SH ÓRDENES"));
    for (const AyudaOrden& o : AyudaOrdenes()) {
        linea(QStringLiteral(".SS ") + Roff(o.nombre));
        linea(QStringLiteral(".B ") + Roff(o.sinopsis));
        linea(QStringLiteral(".PP"));
        // The description lines are joined with spaces into one paragraph, which roff then fills;
        // left adjustment (.ad l) keeps it from being spread.
        linea(Roff(o.descripcion.join(u' ')));
        // The meaning is capitalized on a copy, as UsoOrden does, and --ayuda is added after the
        // order's own options, as in ORDEN --ayuda.
        for (const auto& [forma, significado] : o.opciones) {
            QString s = significado;
            s[0] = s[0].toUpper();
            entrada(Roff(forma), Roff(s));
        }
        entrada(QStringLiteral("\\-\\-ayuda"),
                QStringLiteral("Muestra la ayuda de la orden (también \\-h y \\-\\-help)."));
    }
    linea(QStringLiteral(".SH ESTADO DE SALIDA"));
    // The exit-status texts are written here rather than taken from EstadosSalida, and they list
    // more refusal cases than the usage line does.
    entrada(QStringLiteral("0"), QStringLiteral("Hecho."));
    entrada(
        QStringLiteral("1"),
        QStringLiteral("Rechazado por las reglas del programa: una cabecera que las reglas "
                       "de períodos no admiten, un archivo con errores, la pregunta de "
                       "reemplazar respondida No, hallazgos de los controles de la "
                       "generación, una compactación que falló, un contribuyente que el registro "
                       "no admite o que tiene declaraciones; para errores, una lista no "
                       "vacía."));
    entrada(QStringLiteral("2"),
            QStringLiteral("Uso incorrecto o falla del sistema: la base en uso por otro proceso, "
                           "un archivo que no se puede leer o escribir, un error de la base de "
                           "datos."));
    linea(QStringLiteral(".SH EJEMPLOS"));
    // Each example is its explanation as a paragraph, then the command indented (.RS/.RE) in
    // example style (.EX/.EE), which is left unfilled so the line stays as typed.
    for (const EjemploLote& e : EjemplosLote()) {
        linea(QStringLiteral(".PP"));
        linea(Roff(e.explicacion));
        linea(QStringLiteral(".PP"));
        linea(QStringLiteral(".RS"));
        linea(QStringLiteral(".EX"));
        linea(Roff(e.linea));
        linea(QStringLiteral(".EE"));
        linea(QStringLiteral(".RE"));
    }
    // The file names and paths in this section are fixed text; they are not derived from the
    // tables.
    linea(QStringLiteral(".SH ARCHIVOS"));
    entrada(QStringLiteral("Quelnor.MDB"),
            QStringLiteral("La base de datos de las declaraciones, cifrada, en la carpeta del "
                           "programa."));
    entrada(
        QStringLiteral("../kavrel.mdb, ../sistema.mdb"),
        QStringLiteral("El registro de contribuyentes de la suite (nombre y domicilio fiscal de "
                       "cada C.U.I.T.) y sus listas de C.U.I.T. de excepción, cifrados con la "
                       "misma clave, en la carpeta de la suite; se crean vacíos si faltan."));
    entrada(
        QStringLiteral("Quelnor.ini"),
        QStringLiteral("La configuración: la clave de las bases ([BaseDatos] Clave=, que la "
                       "variable QUELNOR_CLAVE_BD reemplaza) y los datos de la Mesa de Ayuda."));
    linea(QStringLiteral(".SH VÉASE TAMBIÉN"));
    linea(
        QStringLiteral("quelnor\\-suite(1); la ayuda del programa Quelnor (QuelnorAyuda.html, en "
                       "la carpeta del programa), capítulos «El comando quelnor\\-lote» y «La "
                       "suite de contribuyentes (quelnor\\-suite)»."));
    // Every line, the last one included, ends in a newline.
    return t;
}

}  // namespace quelnor::lote
