#pragma once

// The search box and the sorting of an entry screen's grid: a field "Buscar" that filters the
// grid as the user types (a short pause after the last key, so a fast typist does not wait
// for every letter), a label "N de M registros", and a click on a column title that sorts by
// that column (again: the other way). Both are done by the database (entry/core/VistaGrilla.h):
// the grid's model runs the filtered and sorted query and fetches its rows in batches as ever.
//
// The record that was current stays current when the search or the order changes, if it is
// still shown and among the rows the grid has read or the next batch (further rows are not
// read to find it: with a million rows that would be a read of the whole table per
// keystroke); otherwise the first row is. The rows found are counted by the database only
// when the grid has not read them all already. A record added while a search is on, and one the
// screen marks with Fijo (the one being modified), stays in sight until the search text changes.
// Escape in the box clears it; with the box empty it is left to the screen (which leaves).
// The box and the titles follow the grid: disabled while the grid is (adding, modifying).
//
// The search reads a temporary table of the grid's rows' folded search texts, made when a
// search starts and again when the rows change (registros::IndiceBusqueda), rather than the
// whole record table at every keystroke; without a search there is none.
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
    // How far Busco reads the grid to find a record: the rows read, plus one batch.
    static constexpr int kLimiteBusqueda = ModeloConsulta::kLote * 2;
    static constexpr int kPausaMs = 150;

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
    // The grid row of the record with that row number, among the rows read or, reading one
    // more batch, the first kLimiteBusqueda; -1 when it is not among them.
    int Busco(qint64 numero);
    // The row number of a grid row; -1 when none.
    qint64 Numero(int fila) const;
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
    bool indiceVigente_ = false;  // made since the grid's rows last changed
    QString textoAplicado_;
    QTimer* pausa_ = nullptr;
    qint64 total_ = -1;
    qint64 mostrados_ = -1;
};

}  // namespace quelnor
