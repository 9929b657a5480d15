/*
 * The constructor builds one INSERT whose placeholders follow ColumnasDestino. Preparo cuts a line
 * into f_, Valores binds its values by position into the batch and builds clave_, and
 * FiltroRepetidos flags possible repeats. Grabo later runs one row of a filled batch through
 * InsercionMasiva. ValorGuardado repeats Valores' per-field forms as text, so a note can show the
 * value as stored. f_ and clave_ are reused for every line.
 */
#include "import/core/GrabacionRegistros.h"

#include "entry/core/ColumnasRegistros.h"
#include "import/core/BusquedaDuplicados.h"

#include <QStringList>

namespace quelnor::importacion {

namespace {

// A failure of the insert, in the words the import tells it with.
[[noreturn]] void FalloGrabacion(const db::DbError& e)
{
    // The engine's code and text are kept; only the message gets the import's prefix.
    throw db::DbError(
        e.code(),
        QStringLiteral("No se pudo grabar el registro en la base de datos. ") + e.message(),
        e.engineText());
}

// Columns a staged record fills, in the order its values are bound: the declaration's CUIT
// and period, then the record table's columns as the entry screens write them.
QStringList ColumnasDestino(Tipo tipo)
{
    // These become placeholders 1 and 2, which match st.Numero(1) and st.Numero(2) in Valores.
    QStringList columnas = {QStringLiteral("CUIT"), QStringLiteral("Periodo")};
    switch (tipo) {
    case Tipo::Sujetos:
        return columnas + registros::ColumnasSujetos();
    case Tipo::Retribuciones:
        return columnas + registros::ColumnasRetribuciones();
    case Tipo::Colocaciones:
        // Colocaciones breaks out to the return below, so every case ends with a column list.
        break;
    }
    return columnas + registros::ColumnasColocaciones();
}

}  // namespace

GrabacionRegistros::GrabacionRegistros(db::Database& local, Tipo tipo, const QString& destino,
                                       const Disenio& disenio, double cuit, double periodo)
    : tipo_(tipo), disenio_(disenio), cuit_(cuit), periodo_(periodo)
{
    QStringList nombres;
    QStringList marcas;
    for (const QString& c : ColumnasDestino(tipo)) {
        // Valores binds up to placeholder 19 for Sujetos, 13 for Retribuciones and 11 for
        // Colocaciones, so the column lists must give 17, 11 and 9 columns.
        nombres << db::quoteIdentifier(c);
        marcas << QStringLiteral("?");
    }
    try {
        insercion_ = std::make_unique<db::InsercionMasiva>(
            local, QStringLiteral("INSERT INTO ") + destino + QStringLiteral(" (") +
                       nombres.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                       marcas.join(QStringLiteral(", ")) + u')');
    } catch (const db::DbError& e) {
        // FalloGrabacion never returns, so a built object always has insercion_ set.
        FalloGrabacion(e);
    }
}

void GrabacionRegistros::Preparo(const QString& linea, db::LoteFilas& lote)
{
    CortoCampos(disenio_, linea, f_);
    Valores(lote);
    // This is set when a line is prepared, before the writer inserts it, so it means prepared
    // rather than written.
    hayNuevos_ = true;
    if (!filtro_)
        filtro_ = std::make_unique<FiltroRepetidos>();
    // A single true answer marks the whole file, and the flag is never cleared.
    if (filtro_->Agrego(clave_))
        posiblesRepetidos_ = true;
}

void GrabacionRegistros::Grabo(const db::LoteFilas& lote, std::size_t fila)
{
    try {
        insercion_->Ejecuto(lote, fila);
    } catch (const db::DbError& e) {
        FalloGrabacion(e);
    }
}

// As Valores below stores each field.
QString GrabacionRegistros::ValorGuardado(Tipo tipo, int campo, QStringView cortado)
{
    enum Forma { ComoCorte, Recortado, EnMayusculas, RecortadoEnMayusculas, ComoNumero };
    Forma forma = ComoCorte;
    switch (tipo) {
    case Tipo::Sujetos:
        switch (campo) {
        case 0:
        case 16:
            // The qint64 conversion drops any fraction of the number.
            forma = ComoNumero;
            break;
        case 1:
            forma = RecortadoEnMayusculas;
            break;
        case 4:
            forma = Recortado;
            break;
        case 2:
        case 8:
        case 9:
        case 10:
        case 15:
            forma = EnMayusculas;
            break;
        default:
            break;
        }
        break;
    case Tipo::Retribuciones:
        // Fields 7 to 9 match the Mayusculas calls Valores makes for Retribuciones; Sujetos
        // follows the same scheme.
        if (campo >= 7 && campo <= 9)
            forma = EnMayusculas;
        break;
    case Tipo::Colocaciones:
        if (campo == 4)
            forma = RecortadoEnMayusculas;
        break;
    }
    switch (forma) {
    case ComoNumero:
        return QString::number(qint64(Numero(cortado)));
    case Recortado:
        return Recorto(cortado).toString();
    case RecortadoEnMayusculas:
        return Recorto(cortado).toString().toUpper();
    case EnMayusculas:
    case ComoCorte:
        break;
    }
    // Capitals are applied before trimming, so "ab  " in an EnMayusculas field is stored as "AB".
    QString texto = cortado.toString();
    if (forma == EnMayusculas)
        texto = texto.toUpper();
    qsizetype fin = texto.size();
    while (fin > 0 && texto.at(fin - 1) == u' ')
        --fin;
    texto.truncate(fin);
    return texto;
}

// Adds the record's values to the batch, in the insert's order, and builds its duplicate key.
void GrabacionRegistros::Valores(db::LoteFilas& st)
{
    const auto& f = f_;
    st.Numero(1, cuit_);
    st.Numero(2, periodo_);
    // Each buffer serves one field only, because a view returned by Mayusculas may refer to its
    // buffer and must stay valid until it is bound.
    QString c1, c2, c3, c4, c5, c6;  // capitals of fields that were not
    clave_.resize(0);
    switch (tipo_) {
    case Tipo::Sujetos: {
        const QStringView nif = Mayusculas(Recorto(f[1]), c1);
        st.Numero(3, Numero(f[0]));
        st.Texto(4, nif);
        st.Texto(5, Mayusculas(f[2], c2));
        st.Texto(6, f[3]);
        st.Texto(7, Recorto(f[4]));
        st.Texto(8, f[5]);
        st.Texto(9, f[6]);
        st.Texto(10, f[7]);
        st.Texto(11, Mayusculas(f[8], c3));
        st.Texto(12, Mayusculas(f[9], c4));
        st.Texto(13, Mayusculas(f[10], c5));
        st.Texto(14, f[11]);
        st.Texto(15, f[12]);
        st.Texto(16, f[13]);
        st.Texto(17, f[14]);
        // Placeholders follow the table's columns rather than field order: field 16 goes to 18 and
        // field 15 to 19.
        st.Numero(18, Numero(f[16]));
        st.Texto(19, Mayusculas(f[15], c6));
        AgregoNif(clave_, nif);
        break;
    }
    case Tipo::Retribuciones: {
        const QStringView tipoCuenta = Mayusculas(f[8], c1);
        const QStringView numeroCuenta = Mayusculas(f[9], c2);
        st.Texto(3, f[0]);
        st.Texto(4, f[1]);
        st.Texto(5, f[2]);
        // Amounts go through Centavos and are bound as numbers; Retribuciones fields 3, 5 and 6
        // are handled this way.
        st.Numero(6, Centavos(f[3]));
        st.Texto(7, f[4]);
        st.Numero(8, Centavos(f[5]));
        st.Numero(9, Centavos(f[6]));
        st.Texto(10, f[10]);
        st.Texto(11, Mayusculas(f[7], c3));
        st.Texto(12, tipoCuenta);
        st.Texto(13, numeroCuenta);
        // The key starts with the NIF, and the listed parts follow in a fixed order, so two
        // records share a key only when all of these parts match.
        AgregoNif(clave_, f[0]);
        for (QStringView parte :
             {QStringView(f[1]), QStringView(f[2]), QStringView(f[10]), tipoCuenta, numeroCuenta})
            AgregoClave(clave_, parte);
        break;
    }
    case Tipo::Colocaciones: {
        const QStringView claveInversion = Mayusculas(Recorto(f[4]), c1);
        st.Texto(3, f[0]);
        st.Texto(4, f[1]);
        st.Texto(5, f[2]);
        st.Texto(6, f[3]);
        st.Texto(7, claveInversion);
        st.Numero(8, Centavos(f[5]));
        st.Numero(9, Centavos(f[6]));
        st.Numero(10, Centavos(f[7]));
        st.Numero(11, Centavos(f[8]));
        AgregoNif(clave_, f[0]);
        // The Colocaciones key is the NIF, field 1, and the trimmed, capitalised investment key,
        // the same value bound at placeholder 7.
        for (QStringView parte : {QStringView(f[1]), claveInversion})
            AgregoClave(clave_, parte);
        break;
    }
    }
}

}  // namespace quelnor::importacion
