#pragma once

// A listing's pages served straight from the database, without holding its rows or its
// pages: the source is read once to count the pages (pagino), keeping for each page only
// where it begins (InicioPagina: the number of rows before it, and the running totals there);
// a page is then laid out again on demand from its beginning (pagina: the rows from that row
// number on), and a whole document is laid out in one more pass, page after page (recorro).
// Memory grows with the number of pages by a few dozen bytes each, never with the rows.
//
// The rows are those of a table or view of the program's database ("origen"), with an
// optional condition whose values are bound as parameters, in an optional order.
//
// Threads: pagino may run on a worker thread while pagina and recorro run on the caller's; each
// reads through its own connection. paginasConocidas() grows while pagino runs; a page below
// it can be asked for at once ({Paginas} shows an ellipsis until the count is complete).
//
// Error contract: Abro returns nullptr with an engine status (EstadosReporte.h) and a detail
// when the database, the source or a column is missing; pagino and recorro return false when
// stopped by their callback or on a read failure (error() then says what); pagina returns an
// empty page on a read failure (error() too). Nothing throws.

#include "db/Database.h"
#include "reports/core/ArmadoReporte.h"
#include "reports/core/FuentePaginas.h"

#include <QString>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace quelnor::reportes {

struct ConsultaListado {
    QString base;       // the database file
    QString clave;      // its password
    QString origen;     // table or view
    QString seleccion;  // a condition with "?" for its values, or empty
    std::vector<QVariant> valores;
    QString orden;  // "ORDER BY …" (written by the program), or empty
};

class PaginasListado : public FuentePaginas {
public:
    static std::unique_ptr<PaginasListado> Abro(std::shared_ptr<const Plantilla> plantilla,
                                                ValoresReporte valores, Documento hoja,
                                                ConsultaListado consulta, int* status,
                                                QString* detalle);
    ~PaginasListado() override;

    const Documento& hoja() const override { return hoja_; }
    int paginas() override;
    Pagina pagina(int indice) override;
    bool recorro(const std::function<bool(int, Pagina&&)>& cada) override;
    bool pagino(const std::function<bool(int)>& avance) override;
    bool paginado() const override { return paginado_; }
    int paginasConocidas() const override;
    QString error() const override;

    qint64 filas() const { return filas_; }
    InicioPagina inicio(int indice) const;

private:
    PaginasListado() = default;
    QString sql(const QString& columnas, bool desdeFila, bool ordenado = true) const;
    std::vector<int> indices(db::Statement& consulta, const std::vector<int>& cuales) const;
    void fallo(const QString& detalle);

    std::shared_ptr<const Plantilla> plantilla_;
    ValoresReporte valores_;
    Documento hoja_;
    ConsultaListado consulta_;
    std::unique_ptr<db::Database> conexion_;  // the caller's thread's
    int columnas_ = 0;                        // flat columns of the template

    std::mutex contando_;
    mutable std::mutex cerrojo_;
    std::vector<InicioPagina> inicios_;
    QString error_;
    std::atomic<bool> paginado_{false};
    std::atomic<qint64> filas_{0};
};

}  // namespace quelnor::reportes
