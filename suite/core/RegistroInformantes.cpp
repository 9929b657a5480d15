/*
 * Keeps the host suite's register of informants in two database files of the suite folder, both
 * opened with the same key. Abro creates either file when it is missing, then keeps the
 * contribs/domicilio file open in Datos for the life of the object. All reads go through
 * LeoInformantes, which merges contribs rows that share a ncontrib and attaches the first
 * domicilio row of each. Agrego and Modifico validate with ControloDatos, trim with Recortado, and
 * write both tables inside one transaction. Elimino refuses while Declaraciones finds rows in
 * Quelnor's local Cabecera table. Database errors come back as Spanish text or a Resultado.
 */
#include "suite/core/RegistroInformantes.h"

#include "base/Arranque.h"
#include "base/ContextoEjecucion.h"
#include "base/ExcepcionesSistema.h"
#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "db/Apertura.h"
#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>

namespace quelnor::suite {

namespace {

// Indexed by the Campo value (Descripcion reads kCampos[campo]), so the order must follow the
// enum: Cuit at 0, Nombre at 1, then the twelve address fields, whose index minus 2 is their slot
// in Informante::domicilio. columna is the SQL column name, rotulo is the label used in messages,
// largo is the maximum length and requerido marks the fields that must not be empty.
const std::array<DescripcionCampo, kCantidadCampos> kCampos = {{
    {Campo::Cuit, "cuit", "--cuit", "C.U.I.T.", "txtCuit", 13, true},
    {Campo::Nombre, "descrip", "--nombre", "Apellido y nombre o denominación", "txtNombre",
     kLargoNombre, true},
    {Campo::Calle, "calle", "--calle", "Calle", "txtCalle", 60, true},
    {Campo::Nro, "nro", "--nro", "Número", "txtNro", 10, true},
    {Campo::Sector, "sector", "--sector", "Sector", "txtSector", 10, false},
    {Campo::Torre, "torre", "--torre", "Torre", "txtTorre", 10, false},
    {Campo::Piso, "piso", "--piso", "Piso", "txtPiso", 5, false},
    {Campo::Dto, "dtoOfLoc", "--dto", "Departamento, oficina o local", "txtDto", 10, false},
    {Campo::Manzana, "manzana", "--manzana", "Manzana", "txtManzana", 10, false},
    {Campo::Barrio, "barrio", "--barrio", "Barrio", "txtBarrio", 40, false},
    {Campo::TipoBarrio, "tipobarrio", "--tipo-barrio", "Tipo de barrio", "txtTipoBarrio", 20,
     false},
    {Campo::Localidad, "localidad", "--localidad", "Localidad", "txtLocalidad", 50, true},
    {Campo::Partido, "partido", "--partido", "Partido o departamento", "txtPartido", 50, false},
    {Campo::CodigoPostal, "codPostal", "--codigo-postal", "Código postal", "txtCodigoPostal", 8,
     true},
}};

// The labels in kCampos carry accented letters written as UTF-8 in the source, so they are read
// with fromUtf8 and not as Latin-1.
QString Texto(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString RutaKavrel(const QString& carpeta)
{
    return QDir(carpeta).filePath(QString::fromLatin1(kArchivoKavrel));
}
QString RutaSistema(const QString& carpeta)
{
    return QDir(carpeta).filePath(QString::fromLatin1(kArchivoSistema));
}

// The tables Quelnor's start reads (contribs, domicilio) and the CUIT exception lists its rule
// engine reads (CUITS, CUITEXTR), with the host suite's column names and types.
const char* const kEsquemaKavrel =
    "CREATE TABLE contribs (cuit TEXT, descrip TEXT, ncontrib INTEGER);"
    "CREATE TABLE domicilio (ncontrib INTEGER, calle TEXT, nro TEXT, sector TEXT, torre TEXT, "
    "piso TEXT, dtoOfLoc TEXT, manzana TEXT, barrio TEXT, tipobarrio TEXT, localidad TEXT, "
    "partido TEXT, codPostal TEXT);";
// Only created here: nothing in this file reads these tables.
const char* const kEsquemaSistema =
    "CREATE TABLE CUITS (Nro DOUBLE);"
    "CREATE TABLE CUITEXTR (cuitExt DOUBLE);";

// Makes the file at ruta, empty but for its tables, when it does not exist. The file is
// written under a temporary name and linked under its own only when complete; a file that
// appeared meanwhile (another suite made it) is kept and the temporary one dropped.
bool CreoSiFalta(const QString& ruta, const QString& clave, const char* esquema, bool* creado)
{
    // An existing file is left untouched and *creado is not set, so the caller's flag keeps the
    // false that Abro gave it.
    if (QFileInfo::exists(ruta))
        return true;
    // The process id keeps two suites starting at once from writing the same temporary file, e.g.
    // "<ruta>.4120.nueva".
    const QString temporal =
        QStringLiteral("%1.%2.nueva").arg(ruta).arg(QCoreApplication::applicationPid());
    // Clears what an earlier failed run with the same pid may have left, the database and the
    // journal written beside it, so create starts from nothing.
    QFile::remove(temporal);
    QFile::remove(temporal + QStringLiteral("-journal"));
    {
        db::Database base = db::Database::create(temporal, clave);
        try {
            db::Transaction tx(base);
            base.exec(QString::fromLatin1(esquema));
            tx.commit();
            base.close();
        } catch (...) {
            base.close();
            QFile::remove(temporal);
            throw;
        }
    }
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(temporal, ruta)) {
        QFile::remove(temporal);
        // The rename failed. If the target now exists, another process made it first and its file
        // is kept. Otherwise the failure is reported as an error.
        if (!QFileInfo::exists(ruta))
            throw db::DbError(
                db::DbError::kAlreadyExists,
                QStringLiteral("No se pudo crear %1.").arg(QDir::toNativeSeparators(ruta)));
        return true;
    }
    // Set only when this call put the new file in place.
    if (creado)
        *creado = true;
    return true;
}

// n = 1 gives "1 declaración"; n = 3 gives "3 declaraciones".
QString Singular(int n, const char* uno, const char* varios)
{
    return n == 1 ? QStringLiteral("1 %1").arg(Texto(uno))
                  : QStringLiteral("%1 %2").arg(n).arg(Texto(varios));
}

// A contribs row and the first domicilio row of its ncontrib.
struct Fila {
    QString cuit;
    QString nombre;
    QVariant numero;
};

// Checks only the shape, e.g. "30-71234567-1". The digits themselves are checked by CuitDeLinea in
// DigitosCuit.
bool EsDashed(const QString& cuit)
{
    return cuit.size() == 13 && cuit.at(2) == u'-' && cuit.at(11) == u'-';
}

}  // namespace

const DescripcionCampo& Descripcion(Campo campo)
{
    return kCampos[std::size_t(campo)];
}
const std::array<DescripcionCampo, kCantidadCampos>& Campos()
{
    return kCampos;
}

// The fields are wrapped as QVariant because ArmoDomicilio takes a row of column values.
QString Informante::DomicilioArmado() const
{
    std::vector<QVariant> columnas;
    for (const QString& c : domicilio)
        columnas.emplace_back(c);
    return ArmoDomicilio(columnas);
}

// Empty when the stored text is not an 11-digit CUIT in either accepted form.
QString Informante::CuitConGuiones() const
{
    const QString digitos = DigitosCuit(cuit);
    return digitos.isEmpty() ? QString() : FormatoCuit(digitos);
}

// Falls back to the stored text, so a row that is not a CUIT is still shown as stored.
QString Informante::CuitMostrada() const
{
    const QString guiones = CuitConGuiones();
    return guiones.isEmpty() ? cuit : guiones;
}

QString CarpetaProgramaDe(const QString& carpetaSuite)
{
    return QDir(carpetaSuite).filePath(QString::fromLatin1(kCarpetaPrograma));
}

// Only two shapes are accepted, 11 characters or the dashed 13: "30712345671" and "30-71234567-1"
// both give "30712345671", while a 12-character text gives an empty string whatever CuitDeLinea
// makes of it.
QString DigitosCuit(const QString& cuit)
{
    const QString t = cuit.trimmed();
    if (const std::optional<QString> digitos = CuitDeLinea(t);
        digitos && (t.size() == 11 || EsDashed(t)))
        return *digitos;
    return {};
}

// Returns the first failure found: first the CUIT (empty, shape, check digit with the exception
// lists), then each field in kCampos order, then the length of the whole address.
std::optional<FallaDato> ControloDatos(const Informante& informante, ExcepcionesCuit* excepciones)
{
    const QString cuit = informante.cuit.trimmed();
    if (cuit.isEmpty())
        return FallaDato{Campo::Cuit,
                         QStringLiteral("Debe ingresar la C.U.I.T. del contribuyente.")};
    const QString digitos = DigitosCuit(cuit);
    if (digitos.isEmpty())
        return FallaDato{Campo::Cuit,
                         QStringLiteral("La C.U.I.T. \"%1\" debe tener 11 dígitos, con o sin "
                                        "guiones (30-71234567-1 o 30712345671).")
                             .arg(cuit)};
    if (!CuitValida(digitos, excepciones))
        return FallaDato{Campo::Cuit,
                         QStringLiteral("La C.U.I.T. %1 no es válida: su dígito verificador no "
                                        "corresponde.")
                             .arg(FormatoCuit(digitos))};

    for (const DescripcionCampo& d : kCampos) {
        if (d.campo == Campo::Cuit)
            continue;
        // The address slot is the Campo value minus 2: Calle (2) reads domicilio[0] and
        // CodigoPostal (13) reads domicilio[11].
        const QString valor = d.campo == Campo::Nombre
                                  ? informante.nombre.trimmed()
                                  : informante.domicilio[std::size_t(d.campo) - 2].trimmed();
        const QString rotulo = Texto(d.rotulo);
        if (d.requerido && valor.isEmpty())
            return FallaDato{d.campo, QStringLiteral("Debe ingresar el dato «%1».").arg(rotulo)};
        // Other_Control covers tab and line feed; the Unicode line and paragraph separators are
        // not in that category, so they are tested apart.
        for (const QChar c : valor) {
            if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                return FallaDato{d.campo,
                                 QStringLiteral("El dato «%1» no puede tener tabulaciones ni "
                                                "saltos de línea.")
                                     .arg(rotulo)};
        }
        // Lists each character the text cannot hold, once each, and keeps a surrogate pair
        // together so a character outside the BMP is shown whole. i is advanced by largo - 1 here,
        // and the loop adds the last 1.
        if (!RepresentableEnWindows1252(valor)) {
            QString ajenos;
            for (qsizetype i = 0; i < valor.size(); ++i) {
                const qsizetype largo =
                    valor.at(i).isHighSurrogate() && i + 1 < valor.size() ? 2 : 1;
                const QString c = valor.mid(i, largo);
                if (!RepresentableEnWindows1252(c) && !ajenos.contains(c))
                    ajenos += c;
                i += largo - 1;
            }
            return FallaDato{d.campo,
                             QStringLiteral("El dato «%1» tiene caracteres que el archivo de "
                                            "presentación no admite: %2")
                                 .arg(rotulo, ajenos)};
        }
        // Measured in UTF-16 units, after the text is known to fit Windows-1252, so each unit
        // stands for one character of that code page.
        if (valor.size() > d.largo)
            return FallaDato{d.campo,
                             QStringLiteral("El dato «%1» admite hasta %2 caracteres y tiene %3.")
                                 .arg(rotulo)
                                 .arg(d.largo)
                                 .arg(valor.size())};
    }

    // The length is measured on trimmed fields, the same values Recortado will store, so spaces
    // around a field do not count.
    Informante recortado = informante;
    for (QString& c : recortado.domicilio)
        c = c.trimmed();
    const int largo = int(recortado.DomicilioArmado().size());
    if (largo > kLargoDomicilio)
        return FallaDato{Campo::Calle,
                         QStringLiteral("El domicilio fiscal completo (sus datos separados por un "
                                        "espacio) ocupa %1 caracteres y el archivo de "
                                        "presentación admite %2: acorte alguno de sus datos.")
                             .arg(largo)
                             .arg(kLargoDomicilio)};
    return std::nullopt;
}

// kavrel is mutable so the const readers Listo and Busco can prepare statements on it.
struct RegistroInformantes::Datos {
    QString carpetaSuite;
    QString clave;
    mutable db::Database kavrel;
};

RegistroInformantes::RegistroInformantes(std::unique_ptr<Datos> datos) : d_(std::move(datos)) {}
// Defaulted here, where Datos is complete. A moved-from registry has a null d_, and any member
// call on it would dereference null.
RegistroInformantes::RegistroInformantes(RegistroInformantes&&) noexcept = default;
RegistroInformantes& RegistroInformantes::operator=(RegistroInformantes&&) noexcept = default;
RegistroInformantes::~RegistroInformantes() = default;

QString RegistroInformantes::carpetaSuite() const
{
    return d_->carpetaSuite;
}
QString RegistroInformantes::clave() const
{
    return d_->clave;
}
QString RegistroInformantes::carpetaPrograma() const
{
    return CarpetaProgramaDe(d_->carpetaSuite);
}

// Turns every failure into false plus *error. *creados is reset first and becomes true only when
// the contribs file was created; the system file passes nullptr and never sets it.
std::optional<RegistroInformantes> RegistroInformantes::Abro(const QString& carpetaSuite,
                                                             const QString& clave, QString* error,
                                                             bool* creados)
{
    auto d = std::make_unique<Datos>();
    // Made absolute once, so later paths built from it do not depend on the working directory.
    d->carpetaSuite = QDir(carpetaSuite).absolutePath();
    d->clave = clave;
    if (creados)
        *creados = false;
    const QString mostrada = QDir::toNativeSeparators(d->carpetaSuite);
    if (!QFileInfo(d->carpetaSuite).isDir()) {
        if (error)
            *error = QStringLiteral("No existe la carpeta de la suite %1.").arg(mostrada);
        return std::nullopt;
    }
    const QString kavrel = RutaKavrel(d->carpetaSuite);
    try {
        CreoSiFalta(kavrel, clave, kEsquemaKavrel, creados);
        CreoSiFalta(RutaSistema(d->carpetaSuite), clave, kEsquemaSistema, nullptr);
        d->kavrel = db::Database::open(kavrel, clave);
        // A file made by another program may lack these tables, and every later query reads them.
        for (const char* tabla : {"contribs", "domicilio"}) {
            if (!d->kavrel.hasTable(QString::fromLatin1(tabla))) {
                if (error)
                    *error = QStringLiteral(
                                 "La base de datos de la suite (%1) no tiene la tabla "
                                 "%2.")
                                 .arg(QDir::toNativeSeparators(kavrel), QString::fromLatin1(tabla));
                return std::nullopt;
            }
        }
    } catch (const db::DbError& e) {
        if (error)
            *error = QStringLiteral(
                         "No se puede abrir el registro de contribuyentes de la suite "
                         "(%1). %2")
                         .arg(mostrada, e.message());
        return std::nullopt;
    }
    return RegistroInformantes(std::move(d));
}

namespace {

// Every informant of the registry, or those of one CUIT (digits) when given.
std::vector<Informante> LeoInformantes(db::Database& base, const QString& digitos)
{
    // rtrim ignores trailing spaces in the stored CUIT. IN (?, ?) matches both the bare and the
    // dashed form. ORDER BY rowid makes "first" mean the first row written.
    QString sql = QStringLiteral("SELECT rtrim(cuit), descrip, ncontrib FROM contribs");
    if (!digitos.isEmpty())
        sql += QStringLiteral(" WHERE rtrim(cuit) IN (?, ?)");
    sql += QStringLiteral(" ORDER BY rowid");
    db::Statement st = base.prepare(sql);
    if (!digitos.isEmpty())
        st.bindAll({digitos, FormatoCuit(digitos)});

    std::vector<Informante> informantes;
    QHash<qint64, std::size_t> porNumero;
    while (st.next()) {
        const QString cuit = st.text(0);
        // A row whose text is no CUIT cannot be started by Quelnor; a registry written by
        // another suite may hold one, and it is shown as stored.
        const bool sinNumero = st.isNull(2);
        // A row with NULL ncontrib gets numero 0, is never merged and never matched to an address;
        // Modifico refuses such an informant.
        const qint64 numero = sinNumero ? 0 : qint64(st.number(2));
        if (!sinNumero) {
            // Rows sharing a ncontrib become one informant, kept at the position of the first row
            // and taking the dashed text when one of them has it: rows "30712345671" and
            // "30-71234567-1", both with ncontrib 5, give one informant with cuit "30-71234567-1".
            if (auto it = porNumero.constFind(numero); it != porNumero.cend()) {
                Informante& ya = informantes[*it];
                if (!EsDashed(ya.cuit) && EsDashed(cuit))
                    ya.cuit = cuit;
                continue;
            }
            porNumero.insert(numero, informantes.size());
        }
        Informante i;
        // As stored: Quelnor looks the informant up by the exact text it is started with.
        i.cuit = cuit;
        i.nombre = st.text(1);
        i.numero = qint32(numero);
        informantes.push_back(std::move(i));
    }
    // Releases the first statement before the address query is prepared on the same connection.
    st = {};

    // The address: the first domicilio row of each number, as Quelnor reads it.
    QStringList columnas;
    // The address columns in enum order, so result column c + 1 fills domicilio[c] for c from 0 to
    // 11.
    for (const DescripcionCampo& d : kCampos) {
        if (std::size_t(d.campo) >= 2)
            columnas << QString::fromLatin1(d.columna);
    }
    db::Statement dom =
        base.prepare(QStringLiteral("SELECT ncontrib, %1 FROM domicilio ORDER BY rowid")
                         .arg(columnas.join(u',')));
    // Only the first domicilio row of each number, by rowid, is taken; later ones are skipped.
    QSet<qint64> vistos;
    while (dom.next()) {
        if (dom.isNull(0))
            continue;
        const qint64 numero = qint64(dom.number(0));
        const auto it = porNumero.constFind(numero);
        if (it == porNumero.cend() || vistos.contains(numero))
            continue;
        vistos.insert(numero);
        Informante& i = informantes[*it];
        for (int c = 0; c < 12; ++c)
            i.domicilio[std::size_t(c)] = dom.text(c + 1);
    }
    return informantes;
}

}  // namespace

std::optional<std::vector<Informante>> RegistroInformantes::Listo(QString* error) const
{
    try {
        std::vector<Informante> informantes = LeoInformantes(d_->kavrel, {});
        // Rows with equal digits keep their rowid order. Rows that are not a CUIT have empty
        // digits and sort first.
        std::stable_sort(informantes.begin(), informantes.end(),
                         [](const Informante& a, const Informante& b) {
                             return DigitosCuit(a.cuit) < DigitosCuit(b.cuit);
                         });
        return informantes;
    } catch (const db::DbError& e) {
        if (error)
            *error = QStringLiteral("No se pudo leer el registro de contribuyentes. %1")
                         .arg(e.message());
        return std::nullopt;
    }
}

std::optional<Informante> RegistroInformantes::Busco(const QString& cuit, QString* error) const
{
    const QString digitos = DigitosCuit(cuit);
    // Refused before any query, with the same wording ControloDatos uses for a malformed CUIT.
    if (digitos.isEmpty()) {
        if (error)
            *error = QStringLiteral(
                         "La C.U.I.T. \"%1\" debe tener 11 dígitos, con o sin guiones "
                         "(30-71234567-1 o 30712345671).")
                         .arg(cuit.trimmed());
        return std::nullopt;
    }
    try {
        std::vector<Informante> encontrados = LeoInformantes(d_->kavrel, digitos);
        if (encontrados.empty()) {
            if (error)
                *error = QStringLiteral(
                             "No hay ningún contribuyente con la C.U.I.T. %1 en el "
                             "registro.")
                             .arg(FormatoCuit(digitos));
            return std::nullopt;
        }
        // The first informant by rowid, when both forms of the CUIT are stored under different
        // numbers.
        return encontrados.front();
    } catch (const db::DbError& e) {
        if (error)
            *error = QStringLiteral("No se pudo leer el registro de contribuyentes. %1")
                         .arg(e.message());
        return std::nullopt;
    }
}

namespace {

// Used only after ControloDatos has passed, so DigitosCuit is not empty and the CUIT is always
// stored dashed.
Informante Recortado(const Informante& i)
{
    Informante r = i;
    r.cuit = FormatoCuit(DigitosCuit(i.cuit));
    r.nombre = i.nombre.trimmed();
    for (QString& c : r.domicilio)
        c = c.trimmed();
    return r;
}

// Empty optional columns are stored as NULL, as the host suite leaves them.
QVariant Columna(const Informante& i, int c)
{
    const QString& v = i.domicilio[std::size_t(c)];
    return v.isEmpty() ? QVariant() : QVariant(v);
}

// valores holds the twelve address columns and then the number, which matches both the UPDATE
// (number bound to WHERE) and the INSERT (ncontrib listed last). When the UPDATE changes no row,
// because the informant had no address row, an address row is inserted instead.
void GraboDomicilio(db::Database& base, const Informante& i, bool nuevo)
{
    QStringList columnas;
    for (const DescripcionCampo& d : kCampos) {
        if (std::size_t(d.campo) >= 2)
            columnas << QString::fromLatin1(d.columna);
    }
    std::vector<QVariant> valores;
    for (int c = 0; c < 12; ++c)
        valores.push_back(Columna(i, c));
    valores.emplace_back(i.numero);
    if (!nuevo) {
        QStringList asignaciones;
        for (const QString& c : columnas)
            asignaciones << c + QStringLiteral(" = ?");
        db::Statement st = base.prepare(QStringLiteral("UPDATE domicilio SET %1 WHERE ncontrib = ?")
                                            .arg(asignaciones.join(QStringLiteral(", "))));
        st.bindAll(valores).exec();
        if (base.changes() > 0)
            return;
    }
    db::Statement st = base.prepare(
        QStringLiteral("INSERT INTO domicilio (%1, ncontrib) VALUES (%2?)")
            .arg(columnas.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(12)));
    st.bindAll(valores).exec();
}

}  // namespace

Resultado RegistroInformantes::Agrego(Informante informante)
{
    try {
        // The exception lists let CuitValida accept a CUIT listed there whose check digit does not
        // match.
        ExcepcionesSistema excepciones(d_->carpetaSuite, d_->clave);
        if (const auto falla = ControloDatos(informante, &excepciones))
            return Resultado::Falla(falla->mensaje, falla->campo);
        informante = Recortado(informante);
        const QString digitos = DigitosCuit(informante.cuit);

        db::Database& base = d_->kavrel;
        // The duplicate check, the choice of number and both inserts run inside one transaction.
        // An early return leaves it uncommitted.
        db::Transaction tx(base);
        const std::vector<Informante> existentes = LeoInformantes(base, digitos);
        if (!existentes.empty())
            return Resultado::Falla(QStringLiteral("Ya existe un contribuyente con la C.U.I.T. "
                                                   "%1: %2.")
                                        .arg(informante.cuit, existentes.front().nombre),
                                    Campo::Cuit);
        // A number no row of either table has, so the new address can never be taken for
        // another informant's.
        const qint64 mayor =
            std::max(base.scalar(QStringLiteral("SELECT coalesce(max(ncontrib), 0) FROM contribs"))
                         .toLongLong(),
                     base.scalar(QStringLiteral("SELECT coalesce(max(ncontrib), 0) FROM domicilio"))
                         .toLongLong());
        // Stops before the + 1 could pass the qint32 range of Informante::numero. With maxima 7
        // and 9 the new number is 10; when both tables are empty it is 1.
        if (mayor >= std::numeric_limits<qint32>::max())
            return Resultado::Falla(
                QStringLiteral("El registro de contribuyentes no admite más "
                               "números de contribuyente."));
        informante.numero = qint32(std::max<qint64>(mayor, 0) + 1);
        base.exec(QStringLiteral("INSERT INTO contribs (cuit, descrip, ncontrib) VALUES (?, ?, ?)"),
                  {informante.cuit, informante.nombre, informante.numero});
        GraboDomicilio(base, informante, true);
        tx.commit();
        return Resultado::Hecho();
    } catch (const db::DbError& e) {
        return Resultado::FallaSistema(
            QStringLiteral("No se pudo agregar el contribuyente. %1").arg(e.message()));
    }
}

Resultado RegistroInformantes::Modifico(const Informante& datos)
{
    try {
        ExcepcionesSistema excepciones(d_->carpetaSuite, d_->clave);
        if (const auto falla = ControloDatos(datos, &excepciones))
            return Resultado::Falla(falla->mensaje, falla->campo);
        Informante informante = Recortado(datos);
        const QString digitos = DigitosCuit(informante.cuit);

        db::Database& base = d_->kavrel;
        db::Transaction tx(base);
        const std::vector<Informante> existentes = LeoInformantes(base, digitos);
        if (existentes.empty())
            return Resultado::Falla(QStringLiteral("No hay ningún contribuyente con la C.U.I.T. %1 "
                                                   "en el registro.")
                                        .arg(informante.cuit),
                                    Campo::Cuit);
        // A number of 0 means the stored row had NULL ncontrib, so there is no key to update by.
        const Informante& actual = existentes.front();
        if (actual.numero == 0)
            return Resultado::Falla(QStringLiteral("El contribuyente %1 no tiene número de "
                                                   "contribuyente en el registro: no se puede "
                                                   "modificar su domicilio.")
                                        .arg(informante.cuit));
        informante.numero = actual.numero;
        // Updates by number, so every row merged into this informant gets the new name. The stored
        // CUIT text is not changed.
        base.exec(QStringLiteral("UPDATE contribs SET descrip = ? WHERE ncontrib = ?"),
                  {informante.nombre, informante.numero});
        GraboDomicilio(base, informante, false);
        tx.commit();
        return Resultado::Hecho();
    } catch (const db::DbError& e) {
        return Resultado::FallaSistema(
            QStringLiteral("No se pudo modificar el contribuyente. %1").arg(e.message()));
    }
}

// Looks the informant up first (an unknown CUIT is reported on the CUIT field), then counts its
// returns in Quelnor.MDB. It deletes only when that count is known and zero.
Resultado RegistroInformantes::Elimino(const QString& cuit)
{
    QString error;
    const std::optional<Informante> informante = Busco(cuit, &error);
    if (!informante)
        return Resultado::Falla(error, Campo::Cuit);
    const std::optional<int> declaraciones = Declaraciones(informante->cuit, &error);
    if (!declaraciones)
        return Resultado::FallaSistema(
            QStringLiteral("No se eliminó el contribuyente: no se pudo saber si tiene "
                           "declaraciones. %1")
                .arg(error));
    if (*declaraciones > 0)
        return Resultado::Falla(
            QStringLiteral("El contribuyente %1 tiene %2 en Quelnor.MDB y no se puede eliminar.")
                .arg(FormatoCuit(DigitosCuit(informante->cuit)),
                     Singular(*declaraciones, "declaración", "declaraciones")));
    try {
        const QString digitos = DigitosCuit(informante->cuit);
        db::Database& base = d_->kavrel;
        db::Transaction tx(base);
        // Deletes by both forms of the CUIT, then by number, to also remove merged rows whose CUIT
        // text differs, together with their addresses.
        base.exec(QStringLiteral("DELETE FROM contribs WHERE rtrim(cuit) IN (?, ?)"),
                  {digitos, FormatoCuit(digitos)});
        if (informante->numero != 0) {
            base.exec(QStringLiteral("DELETE FROM contribs WHERE ncontrib = ?"),
                      {informante->numero});
            base.exec(QStringLiteral("DELETE FROM domicilio WHERE ncontrib = ?"),
                      {informante->numero});
        }
        tx.commit();
        return Resultado::Hecho();
    } catch (const db::DbError& e) {
        return Resultado::FallaSistema(
            QStringLiteral("No se pudo eliminar el contribuyente. %1").arg(e.message()));
    }
}

// Reads Quelnor's local database read-only. A missing file or a missing Cabecera table counts as 0
// returns. Cabecera holds the CUIT as a number, so "30-71234567-1" is matched as 30712345671.0.
std::optional<int> RegistroInformantes::Declaraciones(const QString& cuit, QString* error) const
{
    const QString ruta = db::RutaLocal(carpetaPrograma());
    if (!QFileInfo::exists(ruta))
        return 0;
    try {
        db::Database local = db::Database::open(ruta, d_->clave, db::Database::Mode::ReadOnly);
        if (!local.hasTable(QStringLiteral("Cabecera")))
            return 0;
        return local
            .scalar(QStringLiteral("SELECT count(*) FROM Cabecera WHERE CUIT = ?"),
                    {DigitosCuit(cuit).toDouble()})
            .toInt();
    } catch (const db::DbError& e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

}  // namespace quelnor::suite
