// A spreadsheet (CSV) file of arbitrary bytes read by the import's reader (LectorPlanilla),
// row by row, against a plain reference reading of the same bytes written here.
//
// The layouts of the three record types come from a real SI010000.MDB, built once from the
// data folder in LLVMFuzzerInitialize (tools::ConstruyoTablas) and read through the import's
// own CargoDisenio and LeoDisenio on a Quelnor.MDB made by the program's start steps.
//
// Input: byte 0 chooses the record type ('1' subjects, '2' retributions, '3' placements; any
// byte does, modulo 3) and the largest row length (64, 200, 4096 bytes or the reader's own, by
// byte 0 / 3 modulo 4), so that short inputs reach the length limit; the rest is the file.
//
// Properties:
//   header   a file in UTF-16 or UTF-32 is only claimed on a mark or a zero byte among its
//            first four; a row of names accepted recognises at least the type's required
//            columns
//   rows     each row the reference cuts (quotes as spreadsheets write them, CR, LF and CR LF
//            ends, a first row "sep=X", empty rows skipped) comes back in order, numbered as
//            the sheet's row: a row with a NUL stops the reading there (CodificacionInvalida)
//            and no byte after it is read; a row longer than the limit, or with a quote open
//            at the end of the file, is FilaIlegible with one finding that names the row;
//            a row that cannot be decoded stops the reading only when it holds a byte above
//            0x7F; any other row is a Registro whose line is exactly the layout's length,
//            and whose every field with a column shows that cell as read
//   cleaning a field is told as changed by the cleaning only when cleaning its cell (as read)
//            changes it and no finding is about it; a text field without a finding whose cell
//            the cleaning changes always is
//   findings each in capitals, fitting the error list (255 characters), on a field of the
//            layout or the row (-1); an amount cell with something but no digit is always a
//            finding of its field (never a zero)
//   amounts  what LeoImporte accepts reads back the same from its "1234,56" form
//   end      Fin only when every byte was read and no NUL was among them

#include "base/Rutinas.h"
#include "base/Windows1252.h"
#include "db/Apertura.h"
#include "fuzz/Propiedad.h"
#include "import/core/DisenioImportacion.h"
#include "import/core/LectorPlanilla.h"
#include "tests/support/TestSupport.h"
#include "tools/ConstruyoTablas.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace quelnor;
using importacion::LectorPlanilla;
using importacion::Tipo;

namespace {

importacion::Disenio* disenios = nullptr;  // the three record types'

[[noreturn]] void Muero(const QString& motivo)
{
    std::fprintf(stderr, "fuzz_lector_planilla: %s\n", motivo.toLocal8Bit().constData());
    std::abort();
}

void Armo()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        Muero(QStringLiteral("no se pudo crear la carpeta temporal"));
    const QString programa = dir.filePath(QStringLiteral("Quelnor"));
    QDir().mkpath(programa);
    const QByteArray env = qgetenv("QUELNOR_DATA_DIR");
    const QString datos =
        env.isEmpty() ? QStringLiteral(QUELNOR_FUZZ_DATOS) : QString::fromLocal8Bit(env);
    QString error;
    if (!tools::ConstruyoTablas(datos, db::RutaTablas(programa), test::kClavePrueba, &error))
        Muero(error);
    disenios = new importacion::Disenio[3];
    try {
        db::PreparoBaseLocal(programa, test::kClavePrueba);
        db::Bases bases = db::AbroBases(programa, test::kClavePrueba);
        for (int t = 1; t <= 3; ++t) {
            const QString falla = importacion::CargoDisenio(bases.local, bases.tablas, Tipo(t));
            if (!falla.isEmpty())
                Muero(falla);
            disenios[t - 1] = importacion::LeoDisenio(bases.local);
        }
    } catch (const db::DbError& e) {
        Muero(e.message());
    }
}

// One row as the reference cuts it.
struct FilaRef {
    std::vector<QByteArray> celdas;  // quotes undone
    qint64 bytes = 0;                // of the row, its end not included
    bool comillasAbiertas = false;   // the data ended inside a quoted cell
    bool nul = false;                // a NUL before the row's end
    qint64 fila = 0;                 // its number in the sheet, from 1
    qint64 fin = 0;  // offset after the row's last byte and the first of its end (a LF after
                     // a CR is read with the next row)
};

// Cuts the rows of `b` from `i` with the separator, as RFC 4180 with the sheets' habits: a
// quote opens a quoted cell only at its start, a doubled quote inside it is one quote, a
// quote elsewhere is a character; CR, LF and CR LF end a row outside quotes.
std::vector<FilaRef> Corto(const QByteArray& b, qsizetype i, char sep, qint64 primeraFila)
{
    std::vector<FilaRef> filas;
    qint64 numero = primeraFila;
    while (i < b.size()) {
        FilaRef f;
        f.fila = numero++;
        QByteArray celda;
        bool alInicio = true, entreComillas = false;
        bool termino = false;
        while (i < b.size() && !termino) {
            const char c = b[i++];
            if (c == '\0') {
                f.nul = true;
                break;
            }
            if (entreComillas) {
                ++f.bytes;
                if (c != '"') {
                    celda += c;
                } else if (i < b.size() && b[i] == '"') {
                    ++f.bytes;
                    ++i;
                    celda += '"';
                } else {
                    entreComillas = false;
                }
                continue;
            }
            if (c == '\r' || c == '\n') {
                f.fin = i;
                if (c == '\r' && i < b.size() && b[i] == '\n')
                    ++i;
                termino = true;
                break;
            }
            ++f.bytes;
            if (c == sep) {
                f.celdas.push_back(celda);
                celda.clear();
                alInicio = true;
            } else if (c == '"' && alInicio) {
                entreComillas = true;
                alInicio = false;
            } else {
                celda += c;
                alInicio = false;
            }
        }
        f.comillasAbiertas = entreComillas && !f.nul;
        f.celdas.push_back(celda);
        if (!termino)
            f.fin = i;
        filas.push_back(f);
        if (f.nul)
            break;
    }
    return filas;
}

// A first row "sep=X" or "\"sep=X\"", its separator and where the next row starts.
std::optional<std::pair<char, qsizetype>> FilaSeparador(const QByteArray& b, qsizetype i)
{
    const bool comillas = i < b.size() && b[i] == '"';
    qsizetype j = i + (comillas ? 1 : 0);
    if (b.size() - j < 5 || b.mid(j, 4).toLower() != "sep=")
        return std::nullopt;
    const char c = b[j + 4];
    j += 5;
    if (comillas) {
        if (j >= b.size() || b[j] != '"')
            return std::nullopt;
        ++j;
    }
    if (j < b.size() && b[j] != '\r' && b[j] != '\n')
        return std::nullopt;
    if (j < b.size() && b[j] == '\r')
        ++j;
    if (j < b.size() && b[j] == '\n')
        ++j;
    return std::make_pair(c, j);
}

QString Decodifico(const QByteArray& bytes, const QString& codificacion)
{
    return codificacion == QStringLiteral("UTF-8") ? QString::fromUtf8(bytes)
                                                   : DesdeWindows1252(bytes);
}

void RevisoHallazgo(const LectorPlanilla::Hallazgo& h, int campos)
{
    EXIJO(!h.mensaje.isEmpty());
    EXIJO(h.mensaje == h.mensaje.toUpper());
    EXIJO(h.mensaje.size() <= 255);
    EXIJO(h.campo >= -1 && h.campo < campos);
}

void RevisoImporte(QByteArrayView celda)
{
    QString error;
    const std::optional<qint64> valor = importacion::LeoImporte(celda, error);
    if (!valor) {
        EXIJO(!error.isEmpty());
        return;
    }
    EXIJO(*valor >= 0);
    const QByteArray escrito = QByteArray::number(*valor / 100) + ',' +
                               QByteArray::number(*valor % 100).rightJustified(2, '0');
    QString otro;
    EXIJO(importacion::LeoImporte(escrito, otro) == valor);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Armo();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const Tipo tipo = Tipo(1 + (data[0] + 2) % 3);
    const qint64 limites[] = {64, 200, 4096, LectorPlanilla::kLargoMaximoFila};
    const qint64 limite = limites[(data[0] / 3) % 4];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const importacion::Disenio& disenio = disenios[int(tipo) - 1];
    const int campos = int(disenio.campos.size());

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LectorPlanilla lector(buffer, tipo, disenio, limite);
    const qsizetype primerNul = bytes.indexOf('\0');
    const auto nadaTrasElNul = [&] { EXIJO(primerNul < 0 || lector.Leidos() <= primerNul + 1); };

    const bool encabezado = lector.LeoEncabezado();
    nadaTrasElNul();
    for (const LectorPlanilla::Hallazgo& h : lector.ProblemasEncabezado())
        EXIJO(!h.mensaje.isEmpty() && h.mensaje.size() <= 255);
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!lector.CodificacionNoAdmitida().isEmpty()) {
        const QByteArray inicio = bytes.mid(bom, 4);
        EXIJO(!encabezado);
        EXIJO(inicio.contains('\0') || inicio.startsWith("\xFF\xFE") ||
              inicio.startsWith("\xFE\xFF"));
        return 0;
    }
    if (!encabezado) {
        EXIJO(!lector.ProblemasEncabezado().empty());
        return 0;
    }
    EXIJO(lector.ProblemasEncabezado().empty());
    int obligatorios = 0;
    for (int i = 0; i < importacion::CamposDelTipo(tipo); ++i)
        obligatorios += importacion::ColumnaOpcional(tipo, i) ? 0 : 1;
    EXIJO(lector.ColumnasReconocidas() >= obligatorios);

    // The reference's rows: the names' row (after a separator's row) is the first.
    qsizetype inicio = bom;
    qint64 primeraFila = 1;
    if (const auto sep = FilaSeparador(bytes, bom)) {
        EXIJO(lector.Separador() == sep->first);
        inicio = sep->second;
        primeraFila = 2;
    }
    const std::vector<FilaRef> filas = Corto(bytes, inicio, lector.Separador(), primeraFila);
    EXIJO(!filas.empty());
    EXIJO(!filas.front().nul && !filas.front().comillasAbiertas && filas.front().bytes <= limite);

    QString linea;
    for (std::size_t k = 1; k < filas.size(); ++k) {
        const FilaRef& f = filas[k];
        const bool vacia = std::all_of(f.celdas.begin(), f.celdas.end(),
                                       [](const QByteArray& c) { return c.isEmpty(); });
        const bool ilegible = f.bytes > limite || f.comillasAbiertas;
        if (!f.nul && !ilegible && vacia)
            continue;  // skipped by the reader
        const LectorPlanilla::Estado estado = lector.Siguiente(linea);
        nadaTrasElNul();
        EXIJO(lector.Leidos() <= bytes.size());
        if (estado == LectorPlanilla::Estado::CodificacionInvalida) {
            // A NUL, or a row that is no text in the file's encoding.
            EXIJO(f.nul || std::any_of(f.celdas.begin(), f.celdas.end(), [](const QByteArray& c) {
                      return std::any_of(c.begin(), c.end(), [](char b) {
                          return static_cast<unsigned char>(b) >= 0x80;
                      });
                  }));
            return 0;
        }
        EXIJO(!f.nul);
        EXIJO(lector.Fila() == f.fila);
        EXIJO(lector.Leidos() == f.fin);
        for (const LectorPlanilla::Hallazgo& h : lector.Hallazgos())
            RevisoHallazgo(h, campos);
        if (ilegible) {
            EXIJO(estado == LectorPlanilla::Estado::FilaIlegible);
            EXIJO(lector.Hallazgos().size() == 1);
            EXIJO(lector.Hallazgos()[0].campo == -1);
            EXIJO(lector.Hallazgos()[0].mensaje.contains(
                QStringLiteral("FILA %1 DE LA PLANILLA").arg(f.fila)));
            continue;
        }
        EXIJO(estado == LectorPlanilla::Estado::Registro);
        EXIJO(linea.size() == disenio.largoTotal);
        for (int campo = 0; campo < campos; ++campo) {
            const Evidencia e = lector.EvidenciaDe(campo);
            if (e.desde <= 0)
                continue;
            const QByteArray celda = std::size_t(e.desde - 1) < f.celdas.size()
                                         ? f.celdas[std::size_t(e.desde - 1)]
                                         : QByteArray();
            EXIJO(e.valor == Decodifico(celda, lector.Codificacion()));
            // Changed by the cleaning: only a cell the cleaning changes, without a finding of
            // its own; a text cell the cleaning changes and no finding is about always is.
            const bool hallado =
                std::any_of(lector.Hallazgos().begin(), lector.Hallazgos().end(),
                            [&](const auto& h) { return h.campo == campo; });
            if (lector.Limpiados().test(std::size_t(campo)))
                EXIJO(!hallado && LimpioTexto(e.valor) != e.valor);
            else if (importacion::ClaseDe(tipo, campo) == importacion::ClaseCampo::Texto &&
                     !hallado && !e.valor.isEmpty())  // a row without the cell: nothing to clean
                EXIJO(LimpioTexto(e.valor) == e.valor);
            if (importacion::ClaseDe(tipo, campo) != importacion::ClaseCampo::Importe)
                continue;
            RevisoImporte(celda);
            const QByteArray recortada = celda.trimmed();
            const bool digito = std::any_of(recortada.begin(), recortada.end(),
                                            [](char c) { return c >= '0' && c <= '9'; });
            if (!recortada.isEmpty() && !digito) {
                EXIJO(std::any_of(lector.Hallazgos().begin(), lector.Hallazgos().end(),
                                  [&](const auto& h) { return h.campo == campo; }));
            }
        }
    }
    const LectorPlanilla::Estado fin = lector.Siguiente(linea);
    nadaTrasElNul();
    EXIJO(fin == LectorPlanilla::Estado::Fin);
    EXIJO(lector.Leidos() == bytes.size());
    EXIJO(primerNul < 0);
    return 0;
}
