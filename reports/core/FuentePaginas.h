#pragma once

// A document's pages handed out one at a time, so that nothing needs every page at once:
// the preview asks for the pages it shows, the PDF writer and the printer for one page after
// another. PaginasDocumento serves a document already built in memory (the summary form,
// the code tables' and the import layout's prints: a few pages); a listing serves its pages
// from the database (reports/core/PaginasListado.h).
//
// Ownership: a source owns what it hands out by value; the caller owns the source.
//
// Error contract: pagina() of an index outside 0..paginas()-1 returns an empty page; a
// source that reads the database reports its failures as PaginasListado says.

#include "reports/core/Documento.h"

#include <functional>

namespace quelnor::reportes {

class FuentePaginas {
public:
    virtual ~FuentePaginas() = default;

    // Title, paper, orientation and right margin of every page (its own list of pages is
    // empty for a streamed source).
    virtual const Documento& hoja() const = 0;
    // How many pages the document has.
    virtual int paginas() = 0;
    // Page `indice`, from 0.
    virtual Pagina pagina(int indice) = 0;

    // Every page in turn, from the first, in one pass; `cada` returns false to stop. Returns
    // false when stopped or when a page could not be read (error()).
    virtual bool recorro(const std::function<bool(int indice, Pagina&& pagina)>& cada)
    {
        const int total = paginas();
        for (int i = 0; i < total; ++i) {
            if (!cada(i, pagina(i)))
                return false;
        }
        return true;
    }

    // Counts the pages when that takes reading (a listing); `avance` is told the pages
    // counted so far now and then and returns false to stop. Returns whether the count is
    // complete. A document in memory is counted already.
    virtual bool pagino(const std::function<bool(int paginas)>& /*avance*/) { return true; }
    virtual bool paginado() const { return true; }
    // Pages that can be asked for already (all of them once paginado()).
    virtual int paginasConocidas() const = 0;
    // What went wrong reading a page, if anything did.
    virtual QString error() const { return {}; }
};

class PaginasDocumento : public FuentePaginas {
public:
    explicit PaginasDocumento(Documento documento) : documento_(std::move(documento)) {}

    const Documento& hoja() const override { return documento_; }
    int paginas() override { return int(documento_.paginas.size()); }
    int paginasConocidas() const override { return int(documento_.paginas.size()); }
    Pagina pagina(int indice) override
    {
        if (indice < 0 || indice >= paginas())
            return {};
        return documento_.paginas[size_t(indice)];
    }

private:
    Documento documento_;
};

// Paints the source's pages one after the other on a paged device (a PDF writer, a printer
// with its job set up), its page layout set from the source's sheet. `avance` (pages painted
// of total) is called after each page and returns false to stop: then *cancelado is set and
// the routine returns false. A device that refuses a page, or a page that cannot be read,
// returns false with a Spanish reason.
bool PintoPaginas(FuentePaginas& fuente, QPagedPaintDevice& dispositivo, QString* error,
                  const std::function<bool(int hechas, int total)>& avance = {},
                  bool* cancelado = nullptr);

}  // namespace quelnor::reportes
