#pragma once

// The user guide's generated parts, made at build time from the program's own sources so the
// guide cannot drift from what the program says and does:
//   - the reference of every rule message (validation/CatalogoMensajes.h: the engine's
//     captions and endings, with cause and remedy), one entry per field and message;
//   - the field table of each entry screen: every field of the record type's import layout,
//     with its width, kind and remark from DisenioImportacion in SI010000.MDB, the code
//     table it draws from and the messages its rules give;
//   - the import layout of each record type (position, width, kind, remark), from the same
//     table;
//   - the batch command's orders, options and exit statuses (lote/ComandoLote.h), the same
//     text as `quelnor-lote --ayuda`.
//
// The written guide (data/ayuda/QuelnorAyuda.html) holds one marker per generated part, an
// HTML comment such as <!-- generado: mensajes -->; ArmoGuia replaces each marker with its
// part. Anchors the help window opens: a screen's topic has the screen's objectName as id
// (frmCgaSujetos), a field's row the id "<screen>.<control>" (frmCgaSujetos.txtNIF), a
// message "msg-<field code>-<ending>".
//
// Error contract: ArmoGuia returns an empty string and *error for a marker it does not know
// or a layout it cannot read; it throws nothing (a database failure becomes *error).

#include "db/Database.h"

#include <QString>

#include <vector>

namespace quelnor::tools {

// A field of an entry screen: its control's objectName and the rule engine's field code.
struct ControlCampo {
    QString control;
    int codigo;
};

// An entry screen with a field table: its objectName (the topic's anchor), the import layout
// type of its records ("01", "02", "03") and its fields.
struct PantallaCampos {
    QString pantalla;
    QString tipoDisenio;
    std::vector<ControlCampo> controles;
};
const std::vector<PantallaCampos>& PantallasConCampos();

// The anchor of a message of the reference.
QString AnclaMensaje(int codigo, int sufijo);

// The written guide with every marker replaced. tablas: SI010000.MDB, open.
QString ArmoGuia(const QString& plantilla, db::Database& tablas, QString* error);

// Builds the guide and the manual page: reads the written guide, opens SI010000.MDB with the
// key, writes both outputs. False with *error on any failure.
bool GeneroAyuda(const QString& plantilla, const QString& baseTablas, const QString& clave,
                 const QString& salidaGuia, const QString& salidaManual, QString* error);

}  // namespace quelnor::tools
