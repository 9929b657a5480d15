/*
 * Serves the time and date from a fixed moment when one has been set and is valid, otherwise from
 * the system clock.
 */
#include "base/Reloj.h"

#include <QElapsedTimer>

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

QDate Reloj::hoy()
{
    if (fixed().isValid())
        return fixed().date();
    static QDate cached;
    static QElapsedTimer age;
    // Refreshes on the first call, or once the cached date is a second old.
    if (!age.isValid() || age.elapsed() >= 1000) {
        cached = QDate::currentDate();
        age.start();
    }
    return cached;
}

void Reloj::fijar(const QDateTime& momento) { fixed() = momento; }

}  // namespace quelnor
