#include "generation/core/ControloGeneracion.h"

#include "db/ClaveNif.h"
#include "db/Esquema.h"
#include "generation/core/EscritorPresentacion.h"
#include "generation/core/TextosGeneracion.h"
#include "validation/ListaErrores.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quelnor::generacion {

namespace {

// Keys of the subjects' NIFs, stored end to end in one buffer and found through an
// open-addressing table of indices: about 30 bytes per subject where a hash set of strings
// would take well over a hundred.
class ConjuntoNif {
public:
    // The key's index; an existing key keeps its own.
    uint32_t agrego(std::string_view clave)
    {
        if ((largos_.size() + 1) * 2 > ranuras_.size())
            crezco();
        size_t i = ranura(clave);
        if (ranuras_[i] != 0)
            return ranuras_[i] - 1;
        const auto indice = uint32_t(largos_.size());
        inicios_.push_back(uint64_t(arena_.size()));
        largos_.push_back(uint32_t(clave.size()));
        marcas_.push_back(0);
        arena_.append(clave);
        ranuras_[i] = indice + 1;
        return indice;
    }

    // The key's index, or -1.
    int64_t busco(std::string_view clave) const
    {
        if (ranuras_.empty())
            return -1;
        const uint32_t r = ranuras_[ranura(clave)];
        return r == 0 ? -1 : int64_t(r - 1);
    }

    void marco(uint32_t i) { marcas_[i] = 1; }
    bool marcado(uint32_t i) const { return marcas_[i] != 0; }
    bool todosMarcados() const
    {
        return std::all_of(marcas_.begin(), marcas_.end(), [](uint8_t m) { return m != 0; });
    }

private:
    static uint64_t hash(std::string_view s)
    {
        uint64_t h = 1469598103934665603ULL;
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ULL;
        }
        return h;
    }

    std::string_view clave(uint32_t i) const
    {
        return std::string_view(arena_).substr(size_t(inicios_[i]), largos_[i]);
    }

    // The slot holding the key, or the empty slot where it would go.
    size_t ranura(std::string_view c) const
    {
        const size_t mascara = ranuras_.size() - 1;
        size_t i = size_t(hash(c)) & mascara;
        while (ranuras_[i] != 0 && clave(ranuras_[i] - 1) != c)
            i = (i + 1) & mascara;
        return i;
    }

    void crezco()
    {
        std::vector<uint32_t> viejas = std::move(ranuras_);
        ranuras_.assign(viejas.empty() ? 1024 : viejas.size() * 2, 0);
        const size_t mascara = ranuras_.size() - 1;
        for (uint32_t r : viejas) {
            if (r == 0)
                continue;
            size_t i = size_t(hash(clave(r - 1))) & mascara;
            while (ranuras_[i] != 0)
                i = (i + 1) & mascara;
            ranuras_[i] = r;
        }
    }

    std::string arena_;
    std::vector<uint64_t> inicios_;
    std::vector<uint32_t> largos_;
    std::vector<uint8_t> marcas_;
    std::vector<uint32_t> ranuras_;
};

std::string_view Texto(const unsigned char* p, int n)
{
    return std::string_view(reinterpret_cast<const char*>(p), std::size_t(n));
}

QString SinBlancos(QString s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a) == u' ')
        ++a;
    while (b > a && s.at(b - 1) == u' ')
        --b;
    return s.mid(a, b - a);
}

// Writes the detail records of the rows walked, when asked to, through a buffer.
class Escritura {
public:
    explicit Escritura(SalidaDetalle* salida) : salida_(salida)
    {
        if (salida_)
            buffer_.reserve(1 << 21);
    }
    bool activa() const
    {
        return salida_ && salida_->rechazo.isEmpty() && salida_->error.isEmpty();
    }

    void fila(TipoDetalle tipo, const db::Statement& st, qint64 numero)
    {
        if (!activa())
            return;
        if (auto rechazo = FormateoDetalle(tipo, st, numero, buffer_, &salida_->totales)) {
            salida_->rechazo = *rechazo;
            return;
        }
        if (buffer_.size() >= (1u << 20))
            vuelco();
    }

    void vuelco()
    {
        if (!activa() || buffer_.empty())
            return;
        if (salida_->destino->write(buffer_.data(), qint64(buffer_.size())) !=
            qint64(buffer_.size())) {
            salida_->error =
                QStringLiteral("No se pudo escribir el archivo de la presentación (%1).")
                    .arg(CausaFallaEscritura(*salida_->destino, qint64(buffer_.size())));
        }
        buffer_.clear();
    }

private:
    SalidaDetalle* salida_;
    std::string buffer_;
};

// Walks one record table of the declaration, its NIF column only, or every column of its
// record when the records are being written too. `f` gets each NIF and the row's place in
// the walk (from 1, in the order the records were entered).
template <typename F>
qint64 RecorroNifs(db::Database& local, TipoDetalle tipo, const ContextoEjecucion& ctx,
                   Escritura* escritura, F&& f)
{
    const char* tabla = tipo == TipoDetalle::Sujeto        ? "R2_Sujetos"
                        : tipo == TipoDetalle::Retribucion ? "R3_Retribuciones"
                                                           : "R4_Colocaciones";
    const bool completa = escritura && escritura->activa();
    const QString sql = completa ? ConsultaDetalle(tipo)
                                 : QStringLiteral("SELECT NIF FROM ") + QLatin1String(tabla) +
                                       QStringLiteral(" WHERE ") +
                                       ContextoEjecucion::FiltroDeclaracion() +
                                       QStringLiteral(" ORDER BY rowid");
    const int columna = completa ? ColumnaNifDetalle(tipo) : 0;
    auto falla = [&](const db::DbError& e) {
        throw db::DbError(e.code(), QStringLiteral("Error de la base de datos al leer %1: %2")
                                        .arg(QString::fromLatin1(tabla), e.message()));
    };
    // Finalised however the walk ends, a finding that cannot be written included.
    db::Statement st;
    try {
        st = local.prepare(sql);
    } catch (const db::DbError& e) {
        falla(e);
    }
    const auto params = ctx.ParametrosDeclaracion();
    st.bindDouble(1, params[0].toDouble());
    st.bindDouble(2, params[1].toDouble());
    qint64 filas = 0;
    for (;;) {
        try {
            if (!st.next())
                break;
        } catch (const db::DbError& e) {
            falla(e);
        }
        ++filas;
        const std::string_view nif = st.utf8View(columna);
        f(reinterpret_cast<const unsigned char*>(nif.data() ? nif.data() : ""), int(nif.size()),
          filas);
        if (completa)
            escritura->fila(tipo, st, filas);
    }
    if (completa)
        escritura->vuelco();
    return filas;
}

struct Faltante {
    std::string clave;
    QString nif;       // trimmed, as the finding shows it
    QString guardado;  // as stored
    qint64 fila = 0;   // its place among the declaration's records of its kind
};

// What a finding about one record points at: the record's NIF, and the record named by its
// kind and place ("Retribución N° 3 · NIF: «X1»").
Evidencia EvidenciaRegistro(TipoDetalle tipo, qint64 fila, const QString& nif)
{
    const QString tipoRegistro = tipo == TipoDetalle::Sujeto ? QStringLiteral("Sujeto No Residente")
                                 : tipo == TipoDetalle::Retribucion ? QStringLiteral("Retribución")
                                                                    : QStringLiteral("Colocación");
    Evidencia e;
    e.campo = QStringLiteral("NIF");
    e.valor = nif;
    e.texto = tipoRegistro + QStringLiteral(" N° ") + QString::number(fila) +
              QStringLiteral(" · NIF: «") + nif + u'»';
    return e;
}

// Rows of a detail table whose NIF names no subject, in NIF order (the order of their keys,
// db::ClaveNif; rows of one NIF keep the order they were read in). The subjects they name
// are marked as having operations.
qint64 ControloNifs(db::Database& local, TipoDetalle tipo, const ContextoEjecucion& ctx,
                    Escritura* escritura, ConjuntoNif& sujetos, std::vector<Faltante>& faltantes)
{
    std::string clave;
    const qint64 filas =
        RecorroNifs(local, tipo, ctx, escritura, [&](const unsigned char* p, int n, qint64 fila) {
            db::ClaveNifUtf8(Texto(p, n), clave);
            const int64_t i = sujetos.busco(clave);
            if (i >= 0) {
                sujetos.marco(uint32_t(i));
            } else {
                const QString guardado = QString::fromUtf8(reinterpret_cast<const char*>(p), n);
                faltantes.push_back({clave, SinBlancos(guardado), guardado, fila});
            }
        });
    std::stable_sort(faltantes.begin(), faltantes.end(),
                     [](const Faltante& a, const Faltante& b) { return a.clave < b.clave; });
    return filas;
}

}  // namespace

QString FormatoMiles(qint64 numero, QChar separadorMiles)
{
    if (numero == 0)
        return {};
    const bool negativo = numero < 0;
    const QString digitos = QString::number(negativo ? -numero : numero);
    QString out;
    for (qsizetype i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0)
            out.append(separadorMiles);
        out.append(digitos.at(i));
    }
    return negativo ? u'-' + out : out;
}

ResultadoControl ControloGeneracion(const ContextoEjecucion& ctx, db::Database& local,
                                    const PreguntaColocaciones& pregunta, SalidaDetalle* detalle)
{
    ResultadoControl r;
    Escritura escritura(detalle && detalle->destino ? detalle : nullptr);
    try {
        // The findings land together: a declaration whose million retributions all miss
        // their subject writes its million findings in one transaction, not one each.
        db::Transaction tx(local);
        // A missing error list is made (it is made anew at every start, but may have been
        // dropped since).
        if (!local.hasTable(QStringLiteral("TblErrores"))) {
            local.exec(db::CreateErroresSql());
        }
        ListaErrores lista(local);
        lista.Limpio();
        auto hallazgo = [&](const QString& mensaje) {
            lista.GraboError(0, mensaje);
            r.aprobado = false;
        };
        auto hallazgoRegistro = [&](const QString& mensaje, TipoDetalle tipo, qint64 fila,
                                    const QString& nif) {
            lista.GraboError(double(fila), mensaje, EvidenciaRegistro(tipo, fila, nif));
            r.aprobado = false;
        };

        ConjuntoNif sujetos;
        std::string clave;
        r.cantidades.sujetos = RecorroNifs(local, TipoDetalle::Sujeto, ctx, &escritura,
                                           [&](const unsigned char* p, int n, qint64) {
                                               db::ClaveNifUtf8(Texto(p, n), clave);
                                               sujetos.agrego(clave);
                                           });
        if (r.cantidades.sujetos == 0)
            hallazgo(kSinSujetos);

        std::vector<Faltante> faltantes;
        r.cantidades.retribuciones =
            ControloNifs(local, TipoDetalle::Retribucion, ctx, &escritura, sujetos, faltantes);
        for (const Faltante& f : faltantes)
            hallazgoRegistro(QStringLiteral("NIF (") + f.nif + kNifRetribucionInexistente,
                             TipoDetalle::Retribucion, f.fila, f.guardado);

        const bool febrero = ctx.FebreroPosterior2013();
        if (!febrero) {
            r.cantidades.colocaciones = 0;
            if (r.cantidades.retribuciones == 0)
                hallazgo(kSinRetribuciones);
        } else {
            faltantes.clear();
            r.cantidades.colocaciones =
                ControloNifs(local, TipoDetalle::Colocacion, ctx, &escritura, sujetos, faltantes);
            if (r.cantidades.colocaciones > 0) {
                for (const Faltante& f : faltantes)
                    hallazgoRegistro(QStringLiteral("NIF (") + f.nif + kNifColocacionInexistente,
                                     TipoDetalle::Colocacion, f.fila, f.guardado);
            } else if (!pregunta || !pregunta()) {
                hallazgo(kDecidioNoGenerar);
            }
            if (r.cantidades.retribuciones == 0 && r.cantidades.colocaciones == 0)
                hallazgo(kSinOperaciones);
        }

        // Each subject needs operations; only looked at when nothing else was found.
        if (r.aprobado && !sujetos.todosMarcados()) {
            RecorroNifs(local, TipoDetalle::Sujeto, ctx, nullptr,
                        [&](const unsigned char* p, int n, qint64 fila) {
                            db::ClaveNifUtf8(Texto(p, n), clave);
                            const int64_t i = sujetos.busco(clave);
                            if (i >= 0 && !sujetos.marcado(uint32_t(i))) {
                                const QString nif =
                                    QString::fromUtf8(reinterpret_cast<const char*>(p), n);
                                hallazgoRegistro(kSujetoSinOperaciones + nif, TipoDetalle::Sujeto,
                                                 fila, nif);
                            }
                        });
        }
        tx.commit();
    } catch (const db::DbError& e) {
        // The checks could not finish: never a pass.
        r.aprobado = false;
        r.errorMotor =
            e.message() + QStringLiteral(" (") + FormatoMiles(e.code(), ctx.SeparadorMiles) + u')';
    }
    return r;
}

QStringList LeoHallazgos(db::Database& local)
{
    QStringList out;
    db::Statement st =
        local.prepare(QStringLiteral("SELECT DESC_ERR FROM TblErrores ORDER BY rowid"));
    while (st.next())
        out << st.text(0);
    return out;
}

}  // namespace quelnor::generacion
