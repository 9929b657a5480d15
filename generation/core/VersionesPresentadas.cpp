/*
 * Records filed versions of the presentation file in table Presentaciones and reads them back.
 * Recording takes two steps. InsertoFila adds the row with zero size, an empty digest and zero
 * totals to get its Id. The bytes then go into PiezasVersion under that Id, either streamed
 * through RegistroEnCurso's device or read from a finished file by RegistroVersion. Last,
 * CompletoFila writes the size, digest and totals. Readers build one SELECT from Columnas, map
 * rows with Fila, and cope with a table lacking Entregada. LeoContenido streams the pieces while
 * hashing and counting them, and ExportoVersion writes them through a QSaveFile.
 */
#include "generation/core/VersionesPresentadas.h"

#include "base/ArchivoPrivado.h"
#include "base/FallaArchivo.h"
#include "db/Blob.h"
#include "db/EsquemaPresentaciones.h"
#include "generation/core/ContenidoVersion.h"
#include "generation/core/HuellaSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quelnor::generacion {

namespace {

// The column name is matched without regard to case. Every Entregada-dependent query is chosen by
// this test.
bool ConEntregada(const db::Database& local)
{
    return local.columnNames(QStringLiteral("Presentaciones"))
        .contains(QStringLiteral("Entregada"), Qt::CaseInsensitive);
}

// The columns read, Entregada last; a table of an earlier version not yet brought up to date
// (a file opened read-only) reads as "not known".
QString Columnas(const db::Database& local)
{
    // Fila reads these columns by position, 0 through 20, so adding or moving one means changing
    // both. Position 19 is the EXISTS test against Cabecera, which gives periodoExiste.
    const bool conEntregada = ConEntregada(local);
    return QStringLiteral(
               "Id, CUIT, Periodo, Secuencia, FechaHora, NroVerificador, Archivo, Tamanio, "
               "Sha256, Sujetos, Retribuciones, Colocaciones, MontoPesos, ImpuestoRetenido, "
               "ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas, ConMovimientos, "
               "EXISTS (SELECT 1 FROM Cabecera c WHERE c.CUIT = Presentaciones.CUIT AND "
               "c.Periodo = Presentaciones.Periodo), ") +
           (conEntregada ? QStringLiteral("Entregada") : QStringLiteral("NULL"));
}

qint64 Entero(const db::Statement& st, int columna)
{
    return st.value(columna).toLongLong();
}

VersionPresentada Fila(const db::Statement& st)
{
    VersionPresentada v;
    v.id = Entero(st, 0);
    v.cuit = st.number(1);
    // Periodo is stored as a number. Casting through qint64 turns e.g. 202403.0 into the digits
    // "202403".
    v.periodo = QString::number(qint64(st.number(2)));
    v.secuencia = st.text(3);
    v.fechaHora = st.text(4);
    v.nroVerificador = st.text(5);
    v.archivo = st.text(6);
    v.tamanio = Entero(st, 7);
    v.sha256 = st.text(8);
    v.cantidades.sujetos = Entero(st, 9);
    v.cantidades.retribuciones = Entero(st, 10);
    v.cantidades.colocaciones = Entero(st, 11);
    v.montoPesos = Entero(st, 12);
    v.impuestoRetenido = Entero(st, 13);
    v.valorFinal = Entero(st, 14);
    v.valorRenta = Entero(st, 15);
    v.valorDividendos = Entero(st, 16);
    v.valorOtrasRentas = Entero(st, 17);
    v.conMovimientos = Entero(st, 18) != 0;
    v.periodoExiste = Entero(st, 19) != 0;
    // A NULL here, whether the column is absent or the row holds none, becomes nullopt. 0 and 1
    // become false and true.
    if (st.value(20).isNull())
        v.entregada = std::nullopt;
    else
        v.entregada = Entero(st, 20) != 0;
    return v;
}

// The condition is pasted after WHERE, so it may carry ORDER BY and LIMIT. Only the first row is
// read, and a missing table gives nullopt instead of a query error.
std::optional<VersionPresentada> Una(db::Database& local, const QString& condicion,
                                     std::initializer_list<QVariant> valores)
{
    if (!local.hasTable(QStringLiteral("Presentaciones")))
        return std::nullopt;
    db::Statement st = local.prepare(QStringLiteral("SELECT ") + Columnas(local) +
                                     QStringLiteral(" FROM Presentaciones WHERE ") + condicion);
    st.bindAll(valores);
    if (!st.next())
        return std::nullopt;
    return Fila(st);
}

// The row first, with an empty Contenido (the bytes go in pieces, ContenidoVersion.h); the
// size, the digest and the totals are completed once every piece is stored.
qint64 InsertoFila(db::Database& local, const VersionPresentada& v)
{
    db::ArmoPresentaciones(local);
    // Tamanio, Sha256 and the money totals start at 0 or empty until CompletoFila. Contenido is an
    // empty blob and Entregada starts at 0. Periodo is bound as a double to match how it is
    // stored.
    db::Statement ins = local.prepare(QStringLiteral(
        "INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, NroVerificador, "
        "Archivo, Tamanio, Sha256, Sujetos, Retribuciones, Colocaciones, MontoPesos, "
        "ImpuestoRetenido, ValorFinal, ValorRenta, ValorDividendos, ValorOtrasRentas, "
        "ConMovimientos, Contenido, Entregada) VALUES (?, ?, ?, ?, ?, ?, 0, '', ?, ?, ?, 0, 0, 0, "
        "0, 0, 0, ?, x'', 0)"));
    ins.bindAll({v.cuit, v.periodo.toDouble(), v.secuencia, v.fechaHora, v.nroVerificador,
                 v.archivo, v.cantidades.sujetos, v.cantidades.retribuciones,
                 v.cantidades.colocaciones, v.conMovimientos ? 1 : 0});
    ins.exec();
    return db::UltimoRowid(local);
}

void CompletoFila(db::Database& local, const VersionPresentada& v)
{
    // The UPDATE matches by Id, so v.id must already hold the row inserted by InsertoFila.
    local.exec(QStringLiteral("UPDATE Presentaciones SET Tamanio = ?, Sha256 = ?, MontoPesos = ?, "
                              "ImpuestoRetenido = ?, ValorFinal = ?, ValorRenta = ?, "
                              "ValorDividendos = ?, ValorOtrasRentas = ? WHERE Id = ?"),
               {v.tamanio, v.sha256, v.montoPesos, v.impuestoRetenido, v.valorFinal,
                v.valorRenta, v.valorDividendos, v.valorOtrasRentas, v.id});
}

}  // namespace

RegistroEnCurso::RegistroEnCurso(db::Database& local, VersionPresentada& version,
                                 QIODevice& destino)
    : local_(local), version_(version)
{
    // The order is fixed. The row first gives the Id, the pieces are keyed by that Id, and the
    // writer feeds both destino and the pieces.
    version_.id = InsertoFila(local, version_);
    piezas_ = std::make_unique<PiezasVersion>(local, version_.id);
    escritura_ = std::make_unique<EscrituraVersion>(destino, *piezas_);
}

// Members are destroyed in reverse order of declaration, so escritura_, which refers to *piezas_,
// goes first.
RegistroEnCurso::~RegistroEnCurso() = default;

QIODevice& RegistroEnCurso::Dispositivo()
{
    return *escritura_;
}

void RegistroEnCurso::Termino()
{
    // The Termino call on the pieces supplies the byte count that ends up in Tamanio.
    version_.tamanio = piezas_->Termino();
    version_.sha256 = piezas_->Sha256();
    // An empty digest throws, so the caller's transaction rolls back instead of keeping a row with
    // no digest.
    if (version_.sha256.isEmpty())
        throw db::DbError(0, QStringLiteral("No se pudo calcular la huella SHA-256 del archivo "
                                            "de la presentación."));
    CompletoFila(local_, version_);
}

void RegistroVersion(db::Database& local, VersionPresentada& v, const QString& ruta)
{
    const auto falla = [&](const QFile& archivo) {
        return db::DbError(
            0, QStringLiteral("No se pudo leer el archivo de la presentación %1 "
                              "para registrarlo (%2).")
                   .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, false)));
    };
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw falla(archivo);
    // The size is taken before reading and compared after. A file that grows or shrinks meanwhile
    // throws, rolling back the row.
    const qint64 tamanio = archivo.size();
    v.archivo = QFileInfo(ruta).fileName();
    v.id = InsertoFila(local, v);
    PiezasVersion piezas(local, v.id);
    QByteArray bloque(int(kPiezaVersion), Qt::Uninitialized);
    for (;;) {
        // read() answers -1 on error, which throws with the file's reason, and 0 at the end of the
        // file.
        const qint64 n = archivo.read(bloque.data(), bloque.size());
        if (n < 0)
            throw falla(archivo);
        if (n == 0)
            break;
        piezas.Agrego(bloque.constData(), n);
    }
    v.tamanio = piezas.Termino();
    v.sha256 = piezas.Sha256();
    if (v.tamanio != tamanio) {
        throw db::DbError(0, QStringLiteral("El archivo de la presentación %1 cambió mientras se "
                                            "registraba.")
                                 .arg(QDir::toNativeSeparators(ruta)));
    }
    CompletoFila(local, v);
}

std::vector<VersionPresentada> LeoVersiones(db::Database& local, double cuit,
                                            const QString& periodo)
{
    std::vector<VersionPresentada> versiones;
    if (!local.hasTable(QStringLiteral("Presentaciones")))
        return versiones;
    db::Statement st = local.prepare(
        QStringLiteral("SELECT ") + Columnas(local) +
        QStringLiteral(" FROM Presentaciones WHERE CUIT = ? AND (? IS NULL OR Periodo = ?) "
                       "ORDER BY FechaHora DESC, Id DESC"));
    // An empty period binds NULL, so "? IS NULL" lets every period through. Otherwise e.g.
    // "202403" binds 202403.0. The value is bound twice because the SQL uses it twice.
    const QVariant p = periodo.isEmpty() ? QVariant() : QVariant(periodo.toDouble());
    st.bindAll({cuit, p, p});
    while (st.next())
        versiones.push_back(Fila(st));
    return versiones;
}

std::optional<VersionPresentada> VersionDe(db::Database& local, double cuit, const QString& periodo,
                                           const QString& secuencia)
{
    // Among several generations of the same declaration, the highest Id is taken as the latest.
    return Una(local,
               QStringLiteral("CUIT = ? AND Periodo = ? AND Secuencia = ? ORDER BY Id DESC "
                              "LIMIT 1"),
               {cuit, periodo.toDouble(), secuencia});
}

std::optional<VersionPresentada> VersionAnterior(db::Database& local, double cuit,
                                                 const QString& periodo, const QString& secuencia,
                                                 qint64 antesDe)
{
    // What was delivered is what the tax authority holds: a generation made after it and
    // never delivered is no base for a comparison while a delivered one exists.
    if (auto entregada = !ConEntregada(local) ? std::nullopt : Una(local,
                             QStringLiteral("CUIT = ? AND Periodo = ? AND Entregada = 1 AND "
                                            "(Secuencia < ? OR (Secuencia = ? AND Id < ?)) "
                                            "ORDER BY Secuencia DESC, Id DESC LIMIT 1"),
                             {cuit, periodo.toDouble(), secuencia, secuencia, antesDe}))
        return entregada;
    // Used when the table lacks Entregada or nothing matched. It ignores delivery and takes the
    // latest row of the highest lower sequence.
    return Una(local,
               QStringLiteral("CUIT = ? AND Periodo = ? AND Secuencia < ? ORDER BY Secuencia "
                              "DESC, Id DESC LIMIT 1"),
               {cuit, periodo.toDouble(), secuencia});
}

std::optional<VersionPresentada> UltimaEntregada(db::Database& local, double cuit,
                                                 const QString& periodo,
                                                 const QString& secuencia)
{
    // Without the Entregada column no version can be known as delivered, so none is returned.
    if (!ConEntregada(local))
        return std::nullopt;
    return Una(local,
               QStringLiteral("CUIT = ? AND Periodo = ? AND Secuencia = ? AND Entregada = 1 "
                              "ORDER BY Id DESC LIMIT 1"),
               {cuit, periodo.toDouble(), secuencia});
}

void MarcoEntregada(db::Database& local, qint64 id)
{
    // The UPDATE names Entregada, which ConEntregada shows a table may lack, so the table update
    // runs first.
    db::ActualizoPresentaciones(local);
    local.exec(QStringLiteral("UPDATE Presentaciones SET Entregada = 1 WHERE Id = ?"), {id});
}

std::optional<VersionPresentada> UltimaVersion(db::Database& local, double cuit,
                                               const QString& periodo)
{
    return Una(local,
               QStringLiteral("CUIT = ? AND Periodo = ? ORDER BY Secuencia DESC, Id DESC "
                              "LIMIT 1"),
               {cuit, periodo.toDouble()});
}

std::optional<VersionPresentada> VersionPorId(db::Database& local, qint64 id)
{
    return Una(local, QStringLiteral("Id = ?"), {id});
}

QString ConsultaHistorial()
{
    // printf pads the period to six digits, so a yyyymm value reads as mm/yyyy. FechaHora
    // yyyy-mm-dd hh:mm:ss reads as dd/mm/yyyy hh:mm:ss. Counting from 0, pesos and tax are columns
    // 8 and 9, matching kColHistorialMontoPesos and kColHistorialImpuesto. Id is last.
    return QStringLiteral(
        "SELECT substr(printf('%06d', CAST(Periodo AS INTEGER)), 5, 2) || '/' || "
        "substr(printf('%06d', CAST(Periodo AS INTEGER)), 1, 4), Secuencia, "
        "substr(FechaHora, 9, 2) || '/' || substr(FechaHora, 6, 2) || '/' || "
        "substr(FechaHora, 1, 4) || ' ' || substr(FechaHora, 12), NroVerificador, "
        "CASE Entregada WHEN 1 THEN 'Sí' WHEN 0 THEN 'No' ELSE 'Sin dato' END, Sujetos, "
        "Retribuciones, Colocaciones, CAST(MontoPesos AS INTEGER), "
        "CAST(ImpuestoRetenido AS INTEGER), "
        "CASE WHEN EXISTS (SELECT 1 FROM Cabecera c WHERE c.CUIT = Presentaciones.CUIT AND "
        "c.Periodo = Presentaciones.Periodo) THEN '' ELSE 'Período eliminado' END, Id "
        "FROM Presentaciones WHERE CUIT = ? ORDER BY FechaHora DESC, Id DESC");
}

QString FormatoGrillaHistorial()
{
    // The headings follow ConsultaHistorial's column order. A change to the query's columns needs
    // a matching change here.
    return QStringLiteral(
        " |^Período |^Secuencia |^Fecha y hora        |<Nro. verificador      |^Entregada |"
        ">Sujetos |"
        ">Retribuciones |>Colocaciones |>Monto en pesos    |>Impuesto retenido |"
        "<Observación       ");
}

QString LeoContenido(db::Database& local, const VersionPresentada& v,
                     const std::function<bool(const char*, qint64)>& destino)
{
    const QString danada =
        QStringLiteral(
            "El archivo guardado de la presentación %1 (período %2, secuencia %3) "
            "no coincide con su huella SHA-256: está dañado y no se usa.")
            .arg(v.archivo, v.periodo, v.secuencia);
    try {
        // The expected size goes to the reader along with the Id.
        ContenidoVersion contenido(local, v.id, v.tamanio);
        HuellaSha256 resumen;
        qint64 leidos = 0;
        // Recorro answers false when destino stopped it, and that case is reported as an
        // interruption rather than damage.
        const bool completo = contenido.Recorro([&](const char* datos, qint64 largo) {
            resumen.Agrego(datos, largo);
            leidos += largo;
            return destino(datos, largo);
        });
        if (!completo)
            return QStringLiteral(
                       "Se interrumpió la lectura del archivo guardado de la "
                       "presentación %1.")
                .arg(v.archivo);
        // The size and digest are checked only after every byte has gone to destino. A mismatch
        // therefore reaches the caller after it has received the data, and it must throw that data
        // away.
        if (leidos != v.tamanio)
            return danada;
        if (resumen.Hex() != v.sha256)
            return danada;
    } catch (const db::DbError& e) {
        // Pieces the database reports as damaged give the same text as a digest mismatch. Any
        // other database error passes its own message through.
        if (e.code() == db::DbError::kDamaged)
            return danada;
        return e.message();
    }
    return {};
}

ResultadoExportacion ExportoVersion(db::Database& local, const VersionPresentada& v,
                                    const QString& carpeta)
{
    ResultadoExportacion r;
    const QDir dir(carpeta);
    if (carpeta.isEmpty() || !dir.exists()) {
        r.error = QStringLiteral("La carpeta de destino %1 no existe.")
                      .arg(QDir::toNativeSeparators(carpeta));
        return r;
    }
    // The filed name is the program's own (verification number + F4500.TXT); only its last
    // component is used, so a name can never point outside the chosen folder.
    const QString ruta = dir.filePath(QFileInfo(v.archivo).fileName());
    // QSaveFile writes to a temporary file and replaces the target only at commit. A failed export
    // therefore leaves any earlier file at `ruta` as it was.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) {
        r.error = QStringLiteral("No se puede crear el archivo %1 (%2).")
                      .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
        return r;
    }
    HagoPrivado(archivo);
    QString falla;
    const QString error = LeoContenido(local, v, [&](const char* datos, qint64 largo) {
        if (archivo.write(datos, largo) == largo)
            return true;
        falla = MotivoFallaArchivo(archivo, ruta, true);
        return false;
    });
    if (!error.isEmpty() || !falla.isEmpty()) {
        // After cancelWriting, commit discards the temporary file instead of putting it in place.
        archivo.cancelWriting();
        archivo.commit();
        // A write failure is reported in preference to LeoContenido's text, which then only says
        // the reading was interrupted.
        r.error = falla.isEmpty() ? error
                                  : QStringLiteral("No se pudo escribir el archivo %1 (%2).")
                                        .arg(QDir::toNativeSeparators(ruta), falla);
        return r;
    }
    // The commit itself can still fail, for instance when renaming into place. Only then is the
    // export reported as failed after all bytes were checked.
    if (!archivo.commit()) {
        r.error = QStringLiteral("No se pudo terminar de escribir el archivo %1 (%2).")
                      .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
        return r;
    }
    r.ok = true;
    r.ruta = ruta;
    return r;
}

}  // namespace quelnor::generacion
