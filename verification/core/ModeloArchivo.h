#pragma once

// The file viewer's grid: one row per line of a fixed-width file, one column per field of its
// layout (DisenioVisor), and three columns more for what a text editor hides: the characters
// past the layout's last field ("Resto"), the line's length against the layout's ("Largo")
// and how the line ends ("Fin de línea": CR LF, LF, CR, or none at the end of the file).
//
// The file is never held whole, nor an entry for each of its lines. Opening it reads it a slice
// at a time (Indexo), so a screen shows the first lines at once and goes on indexing from its
// event loop with a progress display; rows are added to the model as they are indexed. The
// index is sparse: it keeps only the first line of each stretch of lines (its offset, length,
// end and what was seen in it), a stretch ending after kLineasTramo lines, before a line that
// starts kBytesTramo bytes or more past the stretch's start, and around a line of kBytesTramo
// bytes or more, which is a stretch of its own. When a view asks for a row, its stretch is
// read again from the file (a few hundred KiB at most) and its lines kept, for the last few
// stretches read; a row's text is read by its offset, and the last lines read are cached. So a
// file of a billion empty lines is indexed in a few MiB, and lengths are 64-bit.
//
// The model shows at most kMaxFilas rows (the view's header keeps some bytes for each): the
// lines past them are still read and counted in the summary (Resumen), which says how many
// there are.
//
// Lines end as the reader of the file's kind ends them: an import file at CR, LF or CR LF (as
// the import reads it, so line numbers are the import's record numbers); a presentation file
// only at LF (as the presentation check reads it), where a CR not followed by LF is a byte
// that is not text. A byte that is not Windows-1252 text (a control character, DEL or one of
// the five undefined bytes) is shown as "�" and marked.
//
// Marks (RolMarca, and the cell's background): Error for a field the error list (ErroresArchivo)
// points at, with the rows' messages in its tool tip; Anomalia for a field holding a byte that
// is not text, a line of the wrong length, characters past the layout, and in a presentation
// file a line not ending in CR LF.
//
// In a presentation file the header's captions follow the record of the row set with
// setFilaEncabezado (the current row): each record type has fields of its own.
//
// Ownership: the model owns its two file handles (one indexes, one reads rows); it borrows the
// error list, which must outlive it or be replaced first.
// Error contract: Abro returns false with a Spanish text; a failed read later shows an empty
// row and ends the indexing (error() says why). Nothing throws.

#include "verification/core/DisenioVisor.h"
#include "verification/core/ErroresArchivo.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <vector>

namespace quelnor::verificacion {

class ModeloArchivo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Rol { RolMarca = Qt::UserRole + 1 };
    enum Marca { Normal = 0, Error = 1, Anomalia = 2 };
    enum Fin : quint8 { FinCrLf = 0, FinLf, FinCr, SinFin };

    // Rows the model shows at most.
    static constexpr int kMaxFilas = 5'000'000;
    // A stretch of the index: at most this many lines, starting at most this many bytes apart.
    static constexpr int kLineasTramo = 32;
    static constexpr qint64 kBytesTramo = 256 * 1024;

    // What the whole file showed, counted while indexing.
    struct Resumen {
        qint64 lineas = 0;  // every line of the file, those past kMaxFilas too
        qint64 crlf = 0, lf = 0, cr = 0;
        bool sinFinAlUltimo = false;  // the last line has no end
        qint64 largoDistinto = 0;     // lines whose length is not the layout's
        qint64 conNoTexto = 0;        // lines with a byte that is not text
        qint64 primeraLargoDistinto = 0, primeraNoTexto = 0;  // their first line, from 1
    };

    explicit ModeloArchivo(QObject* parent = nullptr);
    ~ModeloArchivo() override;

    // Opens the file with the layout and indexes a first slice; false with the reason in
    // `error` when it cannot be opened.
    bool Abro(const QString& ruta, const DisenioVisor& disenio, QString& error);
    // Indexes for about that many milliseconds; true once the whole file is indexed.
    bool Indexo(int milisegundos);
    bool completo() const { return completo_; }
    qint64 bytesLeidos() const { return leidos_; }
    qint64 bytesTotal() const { return total_; }
    QString error() const { return error_; }
    const Resumen& resumen() const { return resumen_; }
    QString ruta() const { return ruta_; }
    const DisenioVisor& disenio() const { return disenio_; }

    // The error list whose rows are marked (nullptr: none). Its lines are this file's lines.
    void UsoErrores(const ErroresArchivo* errores);
    // The column error row `i` points at in its line (-1: the line as a whole).
    int ColumnaDeError(qint64 i) const;

    // The record whose field captions the header shows (presentation files).
    void setFilaEncabezado(int fila);
    int registroEncabezado() const { return registroEncabezado_; }

    int columnaResto() const { return maxCampos_; }
    int columnaLargo() const { return maxCampos_ + 1; }
    int columnaFin() const { return maxCampos_ + 2; }
    // The line's text as shown (bytes that are not text as "�").
    QString TextoLinea(int fila) const;
    // The field column holding character `columna` (from 1) of the row, -1 when none.
    int ColumnaDeCaracter(int fila, int columna) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // After every slice of indexing: bytes indexed of the file's total.
    void avance(qint64 leidos, qint64 total);

private:
    // How lines are cut from the file's bytes, the same when indexing and when a stretch is
    // read again: the line being read, fed a block at a time.
    struct Corte {
        struct Linea {
            qint64 offset = 0;
            qint64 largo = 0;  // bytes, the end not included
            Fin fin = FinCrLf;
            bool noTexto = false;
            char cabeza[4] = {};  // its first bytes
        };
        bool soloLf = false;  // a presentation file: only LF ends a line
        Linea actual;
        bool crPendiente = false;  // the last byte was a CR, its meaning still open

        // The bytes p[0..n), at `base` in the file; `termino` gets each line ended in them and
        // may stop the cutting by returning false. Returns the bytes used.
        template <typename F>
        qint64 Paso(const unsigned char* p, qint64 n, qint64 base, F&& termino);
        // The end of the file, at `total`: the last line, if any, ends there.
        template <typename F>
        void Final(qint64 total, F&& termino);
    };

    struct Fila {
        qint64 offset = 0;
        qint64 largo = 0;  // characters (bytes), the end not included
        quint8 fin = FinCrLf;
        quint8 noTexto = 0;
        qint8 registro = -1;  // the layout's record, -1 unknown
    };
    // The first line of a stretch of the index, and its row.
    struct Tramo {
        Fila primera;
        int fila = 0;
    };
    // The lines of a stretch, read again from the file.
    struct TramoLeido {
        int tramo = -1;
        std::vector<Fila> filas;
        quint64 uso = 0;
    };
    struct Leida {
        int fila = -1;
        QByteArray bytes;
        QString texto;
    };

    Fila FilaDe(const Corte::Linea& l) const;
    void Termino(const Corte::Linea& l);
    // The row's line: from the index, or from its stretch read again.
    Fila FilaDe(int fila) const;
    const TramoLeido& LeoTramo(int tramo) const;
    bool CampoDe(const Fila& f, int columna, CampoVisor& campo) const;
    const Leida& Leo(int fila) const;
    bool LargoDistinto(const Fila& f) const;
    int Esperado(const Fila& f) const;
    int Marcar(int fila, int columna, QStringList* mensajes) const;
    QString Herramienta(int fila, int columna) const;

    DisenioVisor disenio_;
    int maxCampos_ = 0;
    QString ruta_;
    QString error_;
    QFile indice_;
    mutable QFile lectura_;
    qint64 total_ = 0;
    qint64 leidos_ = 0;
    bool completo_ = true;
    std::vector<Tramo> tramos_;
    int enTramo_ = 0;  // lines of the last stretch
    int visibles_ = 0;
    Resumen resumen_;
    const ErroresArchivo* errores_ = nullptr;
    int registroEncabezado_ = 0;

    Corte corte_;  // the line being indexed
    QByteArray bloque_;

    mutable std::array<TramoLeido, 8> tramosLeidos_;
    mutable quint64 usos_ = 0;
    mutable std::array<Leida, 64> cache_;
};

}  // namespace quelnor::verificacion
