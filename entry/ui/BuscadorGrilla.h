#pragma once

// The search box and the sorting of an entry screen's grid: a field "Buscar" that filters the
// grid as the user types (a short pause after the last key, so a fast typist does not wait
// for every letter), a label "N de M registros", and a click on a column title that sorts by
// that column (again: the other way). Both are done by the database (entry/core/VistaGrilla.h):
// the grid's model runs the filtered and sorted query and fetches its rows in batches as ever.
//
// The record that was current stays current when the search or the order changes, if it is
// still shown: the database counts the rows before it in the new order (one count, no row
// read), and the grid reads its rows down to it when that place is within the rows it held
// before or the first kLimiteLectura rows (so the grid never holds more rows for this than
// the user had scrolled through already, or that bound); otherwise the first row is current. The rows found are counted by the database only
// when the grid has not read them all already. A record added while a search is on, and one the
// screen marks with Fijo (the one being modified), stays in sight until the search text changes.
// Escape in the box clears it; with the box empty it is left to the screen (which leaves).
// The box and the titles follow the grid: disabled while the grid is (adding, modifying).
//
// The search reads a temporary table of the grid's rows' folded search texts
// (registros::IndiceBusqueda) rather than the whole record table at every keystroke. It is
// made ahead, in parts of kTramo rows between other events (so the screen stays
// responsive), from the moment the grid is read with Refresco: by the time the user types,
// the first keystroke finds it made. A keystroke that comes before it is complete makes the
// rest at once. Refresco (the rows changed) makes it anew: at once when a search is on,
// ahead otherwise. No part is made while a transaction is open on the connection (a copy's
// progress dialog lets events run in the middle of one): a rollback would take the part
// with it.
//
// A sorted grid reads its order from a temporary table of its row numbers in that order
// (registros::ArmoOrden), made when the user sorts and again when the rows change, so that a
// keystroke in a sorted grid does not sort again and the grid's statement holds no sort while
// it is read; while it is being made (about two seconds at a million rows) the pointer shows
// the wait. Without it (in the middle of a transaction, or when it could not be made) the
// query sorts by itself.
//
// Use: the screen builds it over its grid and model once the model exists, places it above
// the grid, and from then on re-reads the grid with Refresco (not the model's own refrescar),
// which keeps the search and the order. VistaCambiada is emitted after the grid was read
// again for a change of the search or the order: the screen shows the current row's fields.
//
// Ownership: a child widget of the screen; it points at the database, the grid and the model,
// which the screen owns and which outlive it.
//
// Error contract: a query that fails leaves the grid empty with the model's ultimoError() (the
// screen decides what to show) and the label without counts; nothing throws.

#include "comun/ModeloConsulta.h"
#include "entry/core/VistaGrilla.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace quelnor {

class BuscadorGrilla : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPausaMs = 150;
    // How far the grid reads to keep the current record after a change of the search or the
    // order, when it had read fewer rows before.
    static constexpr int kLimiteLectura = 20000;
    // The rows of one part of the search index made ahead.
    static constexpr qint64 kTramo = 16384;

    BuscadorGrilla(db::Database& base, QTableView* planilla, ModeloConsulta* modelo,
                   registros::PartesGrilla partes,
                   std::function<std::vector<QVariant>()> parametros, QChar separadorMiles,
                   QWidget* parent);
    ~BuscadorGrilla() override;

    // Reads the grid again with the search and the order kept (the rows changed); the counts
    // are made again.
    void Refresco();
    // The search and the order undone, without reading the grid (a detail screen opened for
    // another subject reads it itself with Refresco).
    void Reinicio();
    // Keeps the record of that grid row in sight while the search text stays as it is.
    void Fijo(int fila);
    // Lets go of the records kept in sight, as a new search does (after a copy of many
    // subjects, which are not the user's typing); the grid is not read again.
    void Suelto();
    // The grid row of the record with that row number: among the rows read, else where the
    // database counts it, the grid reading its rows down to it when that is within the rows
    // read or the first kLimiteLectura; -1 when it is not shown or lies further.
    int Busco(qint64 numero);
    // The row number of a grid row; -1 when none.
    qint64 Numero(int fila) const;
    // Whether the search index is made for the grid's rows as they are now.
    bool IndiceListo() const { return indiceVigente_; }
    // The search applied now, without the pause (the pause's timer running is cut short).
    void AplicoYa();

    QLineEdit* txtBuscar = nullptr;
    QLabel* lblRegistros = nullptr;

Q_SIGNALS:
    void VistaCambiada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void aplico();
    // With a search, the search index of the grid's rows made (again when the rows changed)
    // and named in the view; without one, none.
    void preparoIndice();
    // The search index made anew from empty, in parts: empiezoIndice empties it and sets the
    // range; tramoIndice adds one part (false when it could not); completoIndice makes what
    // is left at once.
    void empiezoIndice();
    bool tramoIndice();
    void completoIndice();
    // With a sorted view, the order table made for its column and direction (again when the
    // rows changed) and named in the view; otherwise none.
    void preparoOrden();
    // The grid row of the record with that row number in the view just read, found by a count
    // of the rows before it; -1 when it is not shown or lies beyond `hasta` rows.
    int ubico(qint64 numero, int hasta);
    int busco(qint64 numero, int hasta);
    void ordeno(int columna);
    void cuento(bool total);
    void muestroCuenta();

    db::Database& base_;
    QTableView* planilla_;
    ModeloConsulta* modelo_;
    registros::PartesGrilla partes_;
    std::function<std::vector<QVariant>()> parametros_;
    QChar separadorMiles_;
    registros::Vista vista_;
    QString nombreIndice_;        // this grid's temporary table of search texts
    bool indiceVigente_ = false;  // made whole since the grid's rows last changed
    bool indiceEmpezado_ = false;  // emptied and being made in parts
    qint64 indiceDesde_ = -1;      // the parts made hold the grid's rows up to this rowid
    QTimer* tramos_ = nullptr;
    QString nombreOrden_;          // this grid's temporary table of rows in order
    bool ordenVigente_ = false;    // made for the grid's rows as they are now,
    int ordenColumna_ = -1;        // by this column
    bool ordenDescendente_ = false;  // and this direction
    QString textoAplicado_;
    QTimer* pausa_ = nullptr;
    qint64 total_ = -1;
    qint64 mostrados_ = -1;
};

}  // namespace quelnor
