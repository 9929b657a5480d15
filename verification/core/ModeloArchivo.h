#pragma once

// The file viewer's grid: one row per line of a fixed-width file, one column per field of its
// layout (DisenioVisor), and three columns more for what a text editor hides: the characters
// past the layout's last field ("Resto"), the line's length against the layout's ("Largo")
// and how the line ends ("Fin de línea": CR LF, LF, CR, or none at the end of the file).
//
// The file is never held whole. Opening it indexes where each line starts (16 bytes a line:
// its offset, length, end and what was seen in it), a slice at a time (Indexo), so a screen
// shows the first lines at once and goes on indexing from its event loop with a progress
// display; rows are added to the model as they are indexed. A row's text is read from the file
// by its offset when a view asks for it, and the last lines read are kept in a small cache.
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

    // What the whole file showed, counted while indexing.
    struct Resumen {
        qint64 lineas = 0;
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
    struct Fila {
        qint64 offset = 0;
        qint32 largo = 0;  // characters (bytes), the end not included
        quint8 fin = FinCrLf;
        quint8 noTexto = 0;
        qint8 registro = 0;  // the layout's record, -1 unknown
    };
    struct Leida {
        int fila = -1;
        QByteArray bytes;
        QString texto;
    };

    void Termino(qint64 finLinea, Fin fin);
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
    std::vector<Fila> filas_;
    int visibles_ = 0;
    Resumen resumen_;
    const ErroresArchivo* errores_ = nullptr;
    int registroEncabezado_ = 0;

    // The line being indexed.
    qint64 inicio_ = 0;
    qint32 largo_ = 0;
    bool noTexto_ = false;
    bool crPendiente_ = false;
    char cabeza_[4] = {};
    QByteArray bloque_;

    mutable std::array<Leida, 64> cache_;
};

}  // namespace quelnor::verificacion
