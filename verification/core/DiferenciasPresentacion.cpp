#include "verification/core/DiferenciasPresentacion.h"

#include "base/DisenioPresentacion.h"
#include "base/Importes.h"
#include "base/Windows1252.h"
#include "db/Blob.h"
#include "generation/core/ContenidoVersion.h"
#include "import/core/BusquedaDuplicados.h"
#include "import/core/CamposLinea.h"
#include "import/core/DisenioImportacion.h"
#include "verification/core/CamposPresentacion.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace quelnor::verificacion {

using generacion::VersionPresentada;
using importacion::Campos;
using importacion::Disenio;
using importacion::Tipo;

namespace {

// One detail record of a version: digests of its key and of its bytes, and where it starts.
struct Entrada {
    quint64 clave;
    quint64 contenido;
    qint64 offset;
    bool operator<(const Entrada& o) const
    {
        return clave != o.clave ? clave < o.clave : offset < o.offset;
    }
};

// A record that differs: where it is in the older file (BAJA, CAMBIO) and in the newer one
// (ALTA, CAMBIO).
struct Hallazgo {
    Diferencia::Clase clase;
    qint64 antes;
    qint64 despues;
};

// A line longer than this is no record of a presentation file (the longest is a few hundred
// characters): it is never kept whole.
constexpr qint64 kLargoMaximoLinea = 4096;

// The longest detail record with its line end.
int LargoRegistro()
{
    return presentacion::LargoMaximoDetalle() + 2;
}

// What a line of the record type starts with: "02", "03", "04".
const QString& CodigoTipo(Tipo t)
{
    return presentacion::DisenioDe(RegistroDetalle(t)).inicio;
}

// The indexes (in the cut fields) of the record type's key.
std::vector<int> IndicesClave(Tipo t)
{
    switch (t) {
    case Tipo::Sujetos:
        return {1};
    case Tipo::Retribuciones:
        return {0, 1, 2, 10, 8, 9};
    default:
        return {0, 1, 4};
    }
}

// The key as the program compares texts, for matching: the NIF (the first field of every
// key) as db::ClaveNif, the other fields trimmed and in capitals.
QString ClaveComparable(Tipo t, const Campos& f)
{
    const std::vector<int> indices = IndicesClave(t);
    QString clave;
    importacion::AgregoNif(clave, f[std::size_t(indices.front())]);
    for (std::size_t k = 1; k < indices.size(); ++k)
        importacion::AgregoClave(clave, importacion::Recorto(f[std::size_t(indices[k])]));
    return clave;
}

// The key as the user reads it.
QString ClaveLegible(Tipo t, const Campos& f)
{
    QStringList partes;
    for (int i : IndicesClave(t))
        partes << importacion::Recorto(f[std::size_t(i)]).toString();
    return partes.join(u'/');
}

// An amount field's value (hundredths without separator), or nothing for any other field or
// a value that is not digits.
std::optional<qint64> Centavos(const presentacion::CampoPresentacion& campo, QStringView texto)
{
    const QStringView v = importacion::Recorto(texto);
    if (campo.forma != presentacion::Forma::Importe || v.isEmpty())
        return std::nullopt;
    for (QChar c : v) {
        if (!c.isDigit())
            return std::nullopt;
    }
    return qint64(importacion::Numero(v));
}

// An amount field as 1234.56; any other field trimmed.
QString Valor(const presentacion::CampoPresentacion& campo, QStringView texto)
{
    const std::optional<qint64> centavos = Centavos(campo, texto);
    if (!centavos)
        return importacion::Recorto(texto).toString();
    return QStringLiteral("%1.%2").arg(*centavos / 100).arg(*centavos % 100, 2, 10,
                                                            QLatin1Char('0'));
}

class Comparacion {
public:
    Comparacion(db::Database& local, const VersionPresentada& anterior,
                const VersionPresentada& nueva,
                const std::function<void(const Diferencia&)>& destino,
                const AvanceDiferencias& avance)
        : local_(local),
          anterior_(anterior),
          nueva_(nueva),
          destino_(destino),
          avance_(avance),
          total_(3 * (anterior.tamanio + nueva.tamanio))
    {
    }

    QString Tipo_(Tipo t, const Disenio& d, ResultadoDiferencias& r);

private:
    QString Recorro(const VersionPresentada& v, Tipo t, const Disenio& d,
                    std::vector<Entrada>& entradas);
    QByteArray Linea(const VersionPresentada& v, qint64 offset);
    void Corto(const Disenio& d, const QByteArray& linea, QString& cuerpo, Campos& f);

    db::Database& local_;
    const VersionPresentada& anterior_;
    const VersionPresentada& nueva_;
    const std::function<void(const Diferencia&)>& destino_;
    const AvanceDiferencias& avance_;
    const qint64 total_;  // each version is read once per record type
    qint64 leidos_ = 0;
    bool cancelada_ = false;
    std::unique_ptr<generacion::ContenidoVersion> lectorAnterior_;
    std::unique_ptr<generacion::ContenidoVersion> lectorNuevo_;
};

void Comparacion::Corto(const Disenio& d, const QByteArray& linea, QString& cuerpo, Campos& f)
{
    // The fields are views of the record without its type: `cuerpo` outlives them.
    cuerpo = DesdeWindows1252(linea).mid(presentacion::DisenioDe(presentacion::TipoRegistro::R02)
                                             .campos[presentacion::kCampoTipo]
                                             .hasta());
    importacion::CortoCampos(d, cuerpo, f);
}

QString Comparacion::Recorro(const VersionPresentada& v, Tipo t, const Disenio& d,
                             std::vector<Entrada>& entradas)
{
    const QByteArray codigo = CodigoTipo(t).toLatin1();
    // The line being read, kept up to kLargoMaximoLinea bytes: a longer one is read to its end
    // without being kept, and the version is not compared.
    QByteArray actual;
    qint64 inicioActual = 0;  // where it starts in the file
    qint64 largoActual = 0;   // its bytes so far
    qint64 lineas = 0;
    qint64 lineaLarga = 0;  // the first line too long, from 1; 0 when none
    QString cuerpo;
    Campos f;
    const auto registro = [&](QByteArrayView linea, qint64 offset) {
        if (!linea.startsWith(codigo))
            return;
        Corto(d, linea.toByteArray(), cuerpo, f);
        const QString clave = ClaveComparable(t, f);
        entradas.push_back(
            {quint64(qHash(clave, 0x51ed270b)), quint64(qHash(linea, 0x2545f491)), offset});
    };
    const auto termino = [&](QByteArrayView linea) {
        ++lineas;
        if (largoActual > kLargoMaximoLinea) {
            if (lineaLarga == 0)
                lineaLarga = lineas;
        } else {
            if (linea.endsWith('\r'))
                linea.chop(1);
            registro(linea, inicioActual);
        }
    };
    qint64 base = 0;  // where the piece starts in the file
    const QString error = LeoContenido(local_, v, [&](const char* datos, qint64 largo) {
        leidos_ += largo;
        if (avance_ && !avance_(leidos_, total_)) {
            cancelada_ = true;
            return false;
        }
        qint64 inicio = 0;
        while (inicio < largo) {
            const auto* lf = static_cast<const char*>(
                std::memchr(datos + inicio, '\n', std::size_t(largo - inicio)));
            const qint64 fin = lf ? lf - datos : largo;
            const qint64 tramo = fin - inicio;
            if (largoActual == 0)
                inicioActual = base + inicio;
            if (largoActual == 0 && lf) {
                // The whole line is in this piece: it is not copied.
                largoActual = tramo;
                termino(QByteArrayView(datos + inicio, qsizetype(tramo)));
            } else {
                if (largoActual + tramo <= kLargoMaximoLinea + 1)
                    actual.append(datos + inicio, qsizetype(tramo));
                largoActual += tramo;
                if (!lf)
                    break;
                termino(QByteArrayView(actual));
            }
            actual.clear();
            largoActual = 0;
            inicio = fin + 1;
        }
        base += largo;
        return true;
    });
    if (cancelada_)
        return kMensajeDiferenciasCanceladas;
    if (!error.isEmpty())
        return error;
    if (largoActual > 0)
        termino(QByteArrayView(actual));
    if (lineaLarga > 0) {
        return QStringLiteral(
                   "La línea %1 del archivo guardado de la presentación %2 (período %3, secuencia "
                   "%4) tiene más de %5 caracteres: no es un registro del archivo de presentación "
                   "y la presentación no se puede comparar.")
            .arg(lineaLarga)
            .arg(v.archivo, v.periodo, v.secuencia)
            .arg(kLargoMaximoLinea);
    }
    return {};
}

QByteArray Comparacion::Linea(const VersionPresentada& v, qint64 offset)
{
    // The reader keeps the last piece it inflated: the lines of one region cost one inflation.
    std::unique_ptr<generacion::ContenidoVersion>& lector =
        v.id == anterior_.id ? lectorAnterior_ : lectorNuevo_;
    if (!lector)
        lector = std::make_unique<generacion::ContenidoVersion>(local_, v.id, v.tamanio);
    QByteArray linea = lector->Leo(offset, LargoRegistro());
    const qsizetype fin = linea.indexOf('\n');
    if (fin >= 0)
        linea.truncate(fin > 0 && linea[fin - 1] == '\r' ? fin - 1 : fin);
    return linea;
}

QString Comparacion::Tipo_(Tipo t, const Disenio& d, ResultadoDiferencias& r)
{
    std::vector<Hallazgo> hallazgos;
    {
        std::vector<Entrada> a, b;
        if (QString e = Recorro(anterior_, t, d, a); !e.isEmpty())
            return e;
        if (QString e = Recorro(nueva_, t, d, b); !e.isEmpty())
            return e;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        std::size_t i = 0, j = 0;
        while (i < a.size() || j < b.size()) {
            if (j == b.size() || (i < a.size() && a[i].clave < b[j].clave)) {
                hallazgos.push_back({Diferencia::Clase::Baja, a[i++].offset, -1});
            } else if (i == a.size() || b[j].clave < a[i].clave) {
                hallazgos.push_back({Diferencia::Clase::Alta, -1, b[j++].offset});
            } else {
                if (a[i].contenido != b[j].contenido)
                    hallazgos.push_back({Diferencia::Clase::Cambio, a[i].offset, b[j].offset});
                ++i;
                ++j;
            }
        }
    }
    // File order: the older file's BAJAs, then the newer file's ALTAs and CAMBIOs.
    std::stable_sort(hallazgos.begin(), hallazgos.end(), [](const Hallazgo& x, const Hallazgo& y) {
        const bool bx = x.clase == Diferencia::Clase::Baja;
        const bool by = y.clase == Diferencia::Clase::Baja;
        if (bx != by)
            return bx;
        return bx ? x.antes < y.antes : x.despues < y.despues;
    });

    const QString tipo = CodigoTipo(t);
    QString cuerpoA, cuerpoB;
    Campos fa, fb;
    const auto registro = [&](Diferencia::Clase clase, const Campos& f) {
        Diferencia dif;
        dif.clase = clase;
        dif.tipo = tipo;
        dif.clave = ClaveLegible(t, f);
        destino_(dif);
        ++(clase == Diferencia::Clase::Alta ? r.altas : r.bajas);
    };
    for (const Hallazgo& h : hallazgos) {
        if (h.clase == Diferencia::Clase::Baja) {
            Corto(d, Linea(anterior_, h.antes), cuerpoA, fa);
            registro(h.clase, fa);
            continue;
        }
        Corto(d, Linea(nueva_, h.despues), cuerpoB, fb);
        if (h.clase == Diferencia::Clase::Alta) {
            registro(h.clase, fb);
            continue;
        }
        Corto(d, Linea(anterior_, h.antes), cuerpoA, fa);
        if (ClaveComparable(t, fa) != ClaveComparable(t, fb)) {
            // Two keys with the same digest: they are different records.
            registro(Diferencia::Clase::Baja, fa);
            registro(Diferencia::Clase::Alta, fb);
            continue;
        }
        bool alguno = false;
        const std::size_t n = std::min<std::size_t>(d.campos.size(), fa.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (fa[k] == fb[k])
                continue;
            Diferencia dif;
            dif.clase = Diferencia::Clase::Cambio;
            dif.tipo = tipo;
            dif.clave = ClaveLegible(t, fb);
            const presentacion::CampoPresentacion& campo = CampoDetalle(t, int(k));
            dif.campo = campo.titulo;
            dif.antes = Valor(campo, fa[k]);
            dif.despues = Valor(campo, fb[k]);
            dif.importe = Centavos(campo, fa[k]) && Centavos(campo, fb[k]);
            destino_(dif);
            alguno = true;
        }
        if (alguno)
            ++r.cambios;
    }
    return {};
}

}  // namespace

QString NombreClase(Diferencia::Clase clase)
{
    switch (clase) {
    case Diferencia::Clase::Alta:
        return QStringLiteral("ALTA");
    case Diferencia::Clase::Baja:
        return QStringLiteral("BAJA");
    default:
        return QStringLiteral("CAMBIO");
    }
}

ResultadoDiferencias ComparoVersiones(db::Database& local, db::Database& /*tablas*/,
                                      const VersionPresentada& anterior,
                                      const VersionPresentada& nueva,
                                      const std::function<void(const Diferencia&)>& destino,
                                      const AvanceDiferencias& avance)
{
    ResultadoDiferencias r;
    try {
        // The records are cut by the file's own layout, not by the import's.
        std::array<Disenio, 3> disenios;
        for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones})
            disenios[std::size_t(int(t) - 1)] = DisenioDetalle(t);
        Comparacion c(local, anterior, nueva, destino, avance);
        for (Tipo t : {Tipo::Sujetos, Tipo::Retribuciones, Tipo::Colocaciones}) {
            const QString e = c.Tipo_(t, disenios[std::size_t(int(t) - 1)], r);
            if (!e.isEmpty()) {
                r.error = e;
                return r;
            }
        }
    } catch (const db::DbError& e) {
        r.error = e.message();
        return r;
    }
    r.ok = true;
    return r;
}

ResultadoDiferencias GuardoDiferencias(db::Database& local, db::Database& tablas,
                                       const VersionPresentada& anterior,
                                       const VersionPresentada& nueva,
                                       const AvanceDiferencias& avance)
{
    ResultadoDiferencias r;
    try {
        local.exec(QStringLiteral("DROP TABLE IF EXISTS tmpDiferencias"));
        local.exec(QStringLiteral(
            "CREATE TABLE tmpDiferencias (Orden INTEGER PRIMARY KEY, Clase TEXT, Tipo TEXT, "
            "Clave TEXT, Campo TEXT, Antes TEXT, Despues TEXT)"));
        // The layouts are copied before the first finding: the transaction opens with it.
        std::optional<db::Transaction> tx;
        db::Statement ins;
        qint64 orden = 0;
        r = ComparoVersiones(
            local, tablas, anterior, nueva,
            [&](const Diferencia& d) {
                if (!tx) {
                    tx.emplace(local);
                    ins = local.prepare(QStringLiteral(
                        "INSERT INTO tmpDiferencias (Orden, Clase, Tipo, Clave, Campo, Antes, "
                        "Despues) VALUES (?, ?, ?, ?, ?, ?, ?)"));
                }
                ins.bindAll({++orden, NombreClase(d.clase), d.tipo, d.clave, d.campo,
                             ValorLegible(d, d.antes), ValorLegible(d, d.despues)});
                ins.exec();
                ins.reset();
            },
            avance);
        if (r.ok && tx)
            tx->commit();
        else if (!r.ok) {
            ins = db::Statement();
            tx.reset();
            local.exec(QStringLiteral("DELETE FROM tmpDiferencias"));
        }
    } catch (const db::DbError& e) {
        r.ok = false;
        r.error = e.message();
    }
    return r;
}

QString ValorLegible(const Diferencia& diferencia, const QString& valor)
{
    if (!diferencia.importe)
        return valor;
    // Written by Valor as digits, a point and two decimals.
    QString digitos = valor;
    digitos.remove(u'.');
    bool ok = false;
    const qint64 centavos = digitos.toLongLong(&ok);
    return ok ? FormatoCentavos(centavos) : valor;
}

QString ConsultaDiferencias()
{
    return QStringLiteral(
        "SELECT Clase, Tipo, Clave, Campo, Antes, Despues FROM tmpDiferencias "
        "ORDER BY Orden");
}

QString FormatoGrillaDiferencias()
{
    return QStringLiteral(
        " |<Diferencia |^Registro |<Clave                              |"
        "<Campo                                   |<Valor anterior          |"
        "<Valor nuevo             ");
}

}  // namespace quelnor::verificacion
