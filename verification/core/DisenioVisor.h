#pragma once

// The layouts the file viewer cuts lines by: an import file of one of the three record types,
// or a presentation file.
//
// An import file's fields come from the import layout of SI010000.MDB, read as the import
// reads it (importacion::CargoDisenio and LeoDisenio). A presentation file's records are the
// file's own layout (base/DisenioPresentacion.h), the one its writer, its check and the
// differences read, so the viewer never holds a layout of its own: record 01 grows with the
// verification number and the header, 01 and 90 with a count of a million or more, so their
// fields after the growing part are placed from the end of the line.
//
// Ownership: plain values.
// Error contract: CargoDisenioVisor returns nullopt with a Spanish text in `error` when an
// import layout cannot be read; nothing else fails.

#include "db/Database.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace quelnor::verificacion {

// What a file holds, as the viewer reads it.
enum class ClaseArchivo { Sujetos = 1, Retribuciones = 2, Colocaciones = 3, Presentacion = 4 };

// "Importación de sujetos (registro 02)" and so on, as the viewer's list of layouts shows it.
QString NombreClase(ClaseArchivo clase);

struct CampoVisor {
    QString titulo;
    int desde = 0;  // first column, from 1
    int hasta = 0;  // last column, included
};

struct RegistroVisor {
    QString nombre;  // "02", "DE CABECERA" ...; empty for an import file's only record
    std::vector<CampoVisor> campos;
    int largo = 0;             // the record's length by the layout
    bool largoMinimo = false;  // the record may be longer (01, the header and 90 grow)
};

struct DisenioVisor {
    ClaseArchivo clase = ClaseArchivo::Sujetos;
    // An import file: one record. A presentation file: the header, 01, 02, 03, 04 and 90.
    std::vector<RegistroVisor> registros;

    bool presentacion() const { return clase == ClaseArchivo::Presentacion; }
    // The most fields any record has: the viewer's field columns.
    int MaxCampos() const;
    // Which record a line is, by its first characters; -1 when none (a presentation line of
    // an unknown type).
    int RegistroDe(QStringView linea) const;
    // The record's fields placed for a line of `largo` characters.
    std::vector<CampoVisor> CamposDe(int registro, int largo) const;
};

// The import screen keeps its type's layout in tmpImportacion, and the import cuts lines by
// it: whatever reads other types' layouts through that table (the viewer) puts back, when it
// ends, the type the table held. Never throws.
class ConservoDisenioImportacion {
public:
    ConservoDisenioImportacion(db::Database& local, db::Database& tablas);
    ~ConservoDisenioImportacion();
    ConservoDisenioImportacion(const ConservoDisenioImportacion&) = delete;
    ConservoDisenioImportacion& operator=(const ConservoDisenioImportacion&) = delete;

private:
    db::Database& local_;
    db::Database& tablas_;
    QString tipo_;  // "01", "02", "03"; empty when there was no layout
};

// Reads the layout of the class: an import layout through tmpImportacion (local is
// Quelnor.MDB, tablas SI010000.MDB), which is left holding what it held; a presentation file's
// without reading either database.
std::optional<DisenioVisor> CargoDisenioVisor(db::Database& local, db::Database& tablas,
                                              ClaseArchivo clase, QString& error);

// What the first line of a file says it is: a presentation file starts with its header
// ("HEAD"); an import file is told by its first line's length against the three import
// layouts' lengths (`largos`, subjects first). nullopt when it matches none.
std::optional<ClaseArchivo> ReconozcoArchivo(const QByteArray& primeraLinea,
                                             const std::array<int, 3>& largos);

}  // namespace quelnor::verificacion
