#pragma once

// A small, valid data folder for the code-table builder: two code tables and a layout of
// one record type with a title row (Orden 0) and two fields.

#include <QByteArray>
#include <QString>

#include "tests/support/TestSupport.h"

namespace quelnor::test {

inline const QByteArray kTblUno = QByteArrayLiteral(
    "Codigo\tDescripcion\n"
    "004\tAfganistán\n"
    "032\tExportación & Cía\n");
inline const QByteArray kTblDos = QByteArrayLiteral(
    "Codigo\tDescripcion\n"
    "PES\tPeso argentino\n");
inline const QByteArray kDisenio = QByteArrayLiteral(
    "Tipo\tOrden\tDescripcion\tDesde\tHasta\tTipoDatos\tLongitud\tFormato\n"
    "01\t0\tRegistro de prueba\t1\t5\tRegistro\t5\tUn registro por línea\n"
    "01\t1\tCódigo de país\t1\t3\tNumérico\t3\tTabla de Países\n"
    "01\t2\tLetras\t4\t5\tAlfanumérico\t2\t\n");

// Writes the folder <name> inside carpeta; returns its path.
inline QString EscriboDatosMinimos(const CarpetaPrueba& carpeta, const QString& name) {
    carpeta.EscriboArchivo(name + QStringLiteral("/tablas/tblUno.tsv"), kTblUno);
    carpeta.EscriboArchivo(name + QStringLiteral("/tablas/tblDos.tsv"), kTblDos);
    carpeta.EscriboArchivo(name + QStringLiteral("/DisenioImportacion.tsv"), kDisenio);
    return carpeta.path(name);
}

}  // namespace quelnor::test
