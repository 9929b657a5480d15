/*
 * ExportoPlanilla checks the output path, reads the captions from the code-tables database, opens
 * a QSaveFile and counts the declaration's rows for progress. It then streams one SELECT over the
 * target table, formatting each cell by its field class into a byte buffer that is flushed each
 * time it passes kBloque. Every return before commit() leaves the QSaveFile uncommitted, so the
 * destination is only replaced on the success path.
 */
#include "import/core/ExportacionPlanilla.h"

#include "base/ArchivoPrivado.h"
#include "base/FallaArchivo.h"
#include "base/SalidasProtegidas.h"
#include "import/core/LectorPlanilla.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

namespace quelnor::importacion {

namespace {

constexpr qsizetype kBloque = 256 * 1024;
// Progress is reported at rows 1024, 2048 and so on.
constexpr int kCadaCuantos = 1024;

// A cell between quotes, its quotes doubled.
void Entrecomillo(QByteArray& salida, std::string_view texto)
{
    salida.append('"');
    for (char c : texto) {
        if (c == '"')
            salida.append('"');
        salida.append(c);
    }
    salida.append('"');
}

std::string_view SinBlancosFinales(std::string_view t)
{
    // Only spaces are removed; tabs and other whitespace stay in the cell.
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return t;
}

// An amount in hundredths with a decimal comma: "1234,56", "0,05".
void Importe(QByteArray& salida, double valor)
{
    // Traces: 1234.56 gives 123456 cents and "1234,56"; -0.05 gives -5 cents and "-0,05". A value
    // that rounds to 0 cents is written "0,00" with no sign.
    const qint64 centavos = std::llround(valor * 100.0);
    const qint64 absoluto = centavos < 0 ? -centavos : centavos;
    if (centavos < 0)
        salida.append('-');
    salida.append(QByteArray::number(absoluto / 100));
    salida.append(',');
    const int resto = int(absoluto % 100);
    salida.append(char('0' + resto / 10));
    salida.append(char('0' + resto % 10));
}

}  // namespace

QStringList TitulosPlanilla(db::Database& tablas, Tipo tipo)
{
    QStringList titulos;
    // Only rows with Orden > 0 count, and ordering by Orden makes caption i belong to field i of
    // the type.
    db::Statement st = tablas.prepare(
        QStringLiteral("SELECT Descripcion FROM DisenioImportacion WHERE Tipo = ? AND Orden > 0 "
                       "ORDER BY Orden"));
    st.bind(1, CodigoDisenio(tipo));
    while (st.next())
        titulos << st.text(0);
    return titulos;
}

ResultadoExportacion ExportoPlanilla(db::Database& local, db::Database& tablas,
                                     const ContextoEjecucion& contexto, Tipo tipo,
                                     const QString& ruta, const AvanceExportacion& avance)
{
    ResultadoExportacion r;
    // ControloSalida answers with a reason when the path is refused; in that case no file is
    // opened or created.
    if (const std::optional<QString> prohibida = ControloSalida(ruta)) {
        r.error = *prohibida;
        return r;
    }
    const int campos = CamposDelTipo(tipo);
    QSaveFile archivo(ruta);
    try {
        const QStringList titulos = TitulosPlanilla(tablas, tipo);
        // Extra captions are allowed: only the first `campos` are written, so the header and every
        // data row have campos − 1 separators.
        if (titulos.size() < campos) {
            r.error = QStringLiteral(
                          "El diseño de importación de este tipo de registro tiene %1 "
                          "campos y debe tener %2. No se exportó ningún dato.")
                          .arg(titulos.size())
                          .arg(campos);
            return r;
        }
        if (!archivo.open(QIODevice::WriteOnly)) {
            r.error = QStringLiteral("No se pudo crear el archivo %1: %2")
                          .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
            return r;
        }
        // Names, tax IDs and amounts: readable by its owner only, whatever the umask.
        HagoPrivado(archivo);
        QStringList columnas;
        for (int i = 0; i < campos; ++i)
            columnas << db::quoteIdentifier(NombreCorto(tipo, i));
        const QString tabla = db::quoteIdentifier(TablaDestino(tipo));
        db::Statement cuenta = local.prepare(QStringLiteral("SELECT count(*) FROM ") + tabla +
                                             QStringLiteral(" WHERE CUIT = ? AND Periodo = ?"));
        cuenta.bindAll(contexto.ParametrosDeclaracion());
        // An empty count result gives a total of 0; the total only feeds the progress callback.
        const qint64 total = cuenta.next() ? cuenta.value(0).toLongLong() : 0;
        cuenta = db::Statement();

        QByteArray bloque;
        bloque.reserve(kBloque + 4096);
        bloque.append("\xEF\xBB\xBF");
        for (int i = 0; i < campos; ++i) {
            if (i > 0)
                bloque.append(';');
            Entrecomillo(bloque, titulos[i].toUtf8().toStdString());
        }
        bloque.append("\r\n");
        const auto escribo = [&] {
            // A short write throws DbError with code 0, which the catch below turns into the
            // result's error text.
            if (archivo.write(bloque) != bloque.size())
                throw db::DbError(0, QStringLiteral("No se pudo escribir el archivo %1: %2")
                                         .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true)));
            bloque.resize(0);
        };

        db::Statement filas =
            local.prepare(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) +
                          QStringLiteral(" FROM ") + tabla +
                          QStringLiteral(" WHERE CUIT = ? AND Periodo = ? "
                                         "ORDER BY rowid"));
        filas.bindAll(contexto.ParametrosDeclaracion());
        // This first call lets the user cancel before any row is read.
        if (avance && avance(0, total)) {
            r.cancelada = true;
            return r;
        }
        while (filas.next()) {
            for (int i = 0; i < campos; ++i) {
                if (i > 0)
                    bloque.append(';');
                const db::ValueView v = filas.view(i);
                const auto tipoValor = v.type();
                // The separator is already appended, so a NULL leaves an empty unquoted cell; a
                // row of NULLs reads ";;;".
                if (tipoValor == db::ValueView::Type::Null)
                    continue;
                const bool numero = tipoValor == db::ValueView::Type::Integer ||
                                    tipoValor == db::ValueView::Type::Float;
                switch (ClaseDe(tipo, i)) {
                case ClaseCampo::Importe:
                    Importe(bloque, v.number());
                    break;
                case ClaseCampo::Fecha: {
                    const std::string_view f = SinBlancosFinales(v.utf8());
                    // An eight-character value is reordered from characters 7–8, 5–6 and 1–4, so
                    // "abcdefgh" becomes "gh/ef/abcd". Any other length after trimming, such as a
                    // blank value, is written quoted as it is.
                    if (f.size() == 8) {
                        bloque.append(f.substr(6, 2).data(), 2);
                        bloque.append('/');
                        bloque.append(f.substr(4, 2).data(), 2);
                        bloque.append('/');
                        bloque.append(f.substr(0, 4).data(), 4);
                    } else {
                        Entrecomillo(bloque, f);
                    }
                    break;
                }
                case ClaseCampo::Codigo:
                    // The qint64 conversion drops any fraction, so 12.9 becomes "12". Leading
                    // zeros that were lost when the code was stored as a number stay lost.
                    if (numero) {
                        // A code the table keeps as a number.
                        const QByteArray digitos = QByteArray::number(qint64(v.number()));
                        Entrecomillo(bloque, digitos.toStdString());
                        break;
                    }
                    [[fallthrough]];
                case ClaseCampo::Texto:
                    Entrecomillo(bloque, SinBlancosFinales(v.utf8()));
                    break;
                }
            }
            bloque.append("\r\n");
            ++r.registros;
            if (bloque.size() >= kBloque)
                escribo();
            if (r.registros % kCadaCuantos == 0 && avance && avance(r.registros, total)) {
                r.cancelada = true;
                return r;  // the temporary file is discarded
            }
        }
        escribo();
        // The callback's answer is ignored here, so a cancel after the last row changes nothing.
        if (avance)
            avance(r.registros, total);
        // If commit fails, the temporary file is discarded and any older file of that name is left
        // as it was.
        if (!archivo.commit()) {
            r.error = QStringLiteral("No se pudo escribir el archivo %1: %2")
                          .arg(QDir::toNativeSeparators(ruta), MotivoFallaArchivo(archivo, ruta, true));
            return r;
        }
    } catch (const db::DbError& e) {
        r.error = e.message();
        return r;
    }
    r.exito = true;
    return r;
}

}  // namespace quelnor::importacion
