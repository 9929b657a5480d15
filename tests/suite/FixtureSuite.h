/*
 * Builds a throwaway suite folder holding only the keyed ini, and opens the registry and
 * Quelnor.MDB inside it. It also inserts header and version rows for the tests. SuiteVacia owns
 * the folder and derives both paths from it. Registro and Local each open a fresh handle on every
 * call. The free helpers take an already opened Quelnor.MDB. The values they bind are converted to
 * double or to text.
 */
#pragma once

// A suite folder for the host suite's tests: <raiz>/Quelnor/Quelnor.ini keyed with the test
// password and nothing else, so the registry is made on first use; helpers to fill Quelnor.MDB
// with declaration headers and filed versions.

#include "db/Apertura.h"
#include "db/Database.h"
#include "db/EsquemaPresentaciones.h"
#include "suite/core/RegistroInformantes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quelnor::test {

// Decodes the source literal as UTF-8, so accented names and addresses in fixtures reach Qt
// unchanged.
inline QString u8(const char* texto)
{
    return QString::fromUtf8(texto);
}

struct SuiteVacia {
    SuiteVacia()
    {
        // The Quelnor subfolder is made first, then the ini is written into it.
        QDir(carpeta.raiz()).mkpath(QStringLiteral("Quelnor"));
        carpeta.EscriboArchivo(QStringLiteral("Quelnor/Quelnor.ini"),
                               "[BaseDatos]\nClave=" + kClavePrueba.toUtf8() + "\n");
    }
    QString raiz() const { return carpeta.raiz(); }
    QString programa() const { return carpeta.path(QStringLiteral("Quelnor")); }

    // The creados pointer is passed straight to Abro. An empty result is turned into a
    // runtime_error carrying Abro's message, so a test stops there instead of dereferencing
    // nothing.
    suite::RegistroInformantes Registro(bool* creados = nullptr) const
    {
        QString error;
        auto r = suite::RegistroInformantes::Abro(raiz(), kClavePrueba, &error, creados);
        if (!r)
            throw std::runtime_error(error.toStdString());
        return std::move(*r);
    }

    // Quelnor.MDB as the program makes it, open for the fixture's rows.
    db::Database Local() const
    {
        // Prepared before opening, so the file at RutaLocal exists when open runs.
        db::PreparoBaseLocal(programa(), kClavePrueba);
        return db::Database::open(db::RutaLocal(programa()), kClavePrueba);
    }

    // Both raiz and programa are derived from this folder.
    CarpetaPrueba carpeta;
};

// A complete informant every check accepts.
inline suite::Informante Valido(const char* cuit = "20-12345678-6",
                                const char* nombre = "Pérez, Ana")
{
    suite::Informante i;
    i.cuit = u8(cuit);
    i.nombre = u8(nombre);
    i.domicilio = {u8("Av. de Mayo"),
                   u8("1370"),
                   {},
                   {},
                   u8("3"),
                   u8("B"),
                   {},
                   {},
                   {},
                   u8("Ciudad Autónoma de Buenos Aires"),
                   {},
                   u8("C1085ABD")};
    return i;
}

inline void Cabecera(db::Database& local, qint64 cuit, int periodo, const char* secuencia,
                     const char* fechaGeneracion = "00000000")
{
    local.exec(QStringLiteral("INSERT INTO Cabecera (CUIT, Periodo, Secuencia, FechaGeneracion, "
                              "SinMovimientos) VALUES (?, ?, ?, ?, 'S')"),
               {double(cuit), double(periodo), u8(secuencia), u8(fechaGeneracion)});
}

// ArmoPresentaciones runs on every call, before the insert, so Presentaciones exists even when it
// is the first version written. Only the key and FechaHora vary; every other column gets a fixed
// value.
inline void Version(db::Database& local, qint64 cuit, int periodo, const char* secuencia,
                    const char* fechaHora)
{
    db::ArmoPresentaciones(local);
    local.exec(QStringLiteral(
                   "INSERT INTO Presentaciones (CUIT, Periodo, Secuencia, FechaHora, "
                   "NroVerificador, Archivo, Tamanio, Sha256, Sujetos, Retribuciones, "
                   "Colocaciones, ConMovimientos, MontoPesos, ImpuestoRetenido, ValorFinal, "
                   "ValorRenta, ValorDividendos, ValorOtrasRentas, Contenido) "
                   "VALUES (?, ?, ?, ?, '1', 'x.TXT', 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, x'')"),
               {double(cuit), double(periodo), u8(secuencia), u8(fechaHora)});
}

}  // namespace quelnor::test
