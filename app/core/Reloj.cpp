/*
 * Ahora returns the moment set with fijar while it is valid, and the current local time otherwise;
 * fijar with an invalid value unfixes it.
 */
#include "app/core/Reloj.h"

namespace quelnor {

namespace {
QDateTime& fixed()
{
    static QDateTime moment;
    return moment;
}
}  // namespace

QDateTime Reloj::ahora()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

void Reloj::fijar(const QDateTime& momento) { fixed() = momento; }

}  // namespace quelnor
