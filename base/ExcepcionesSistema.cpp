/*
 * Answers whether a CUIT is on either exception list of the host suite, opening the suite database
 * read-only on the first question and keeping the two prepared look-ups for every later one.
 */
#include "base/ExcepcionesSistema.h"

#include <QDir>

namespace quelnor {

ExcepcionesSistema::ExcepcionesSistema(QString carpetaSuite, QString clave)
    : ruta_(QDir(carpetaSuite).filePath(QString::fromLatin1(kArchivoSistema))),
      clave_(std::move(clave))
{
}

bool ExcepcionesSistema::Listada(qint64 cuit)
{
    if (!base_.isOpen()) {
        base_ = db::Database::open(ruta_, clave_, db::Database::Mode::ReadOnly);
        cuits_ = base_.prepare(QStringLiteral("SELECT 1 FROM CUITS WHERE Nro = ?"));
        extranjeras_ = base_.prepare(QStringLiteral("SELECT 1 FROM CUITEXTR WHERE cuitExt = ?"));
    }
    for (db::Statement* st : {&cuits_, &extranjeras_}) {
        st->reset();
        // The CUIT is bound as a double; the reset after reading leaves each statement ready for
        // the next question, whether it matched or not.
        st->bind(1, double(cuit));
        const bool found = st->next();
        st->reset();
        if (found)
            return true;
    }
    return false;
}

}  // namespace quelnor
