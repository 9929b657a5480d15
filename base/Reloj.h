#pragma once

// Today's date and the current time come from here, so tests can fix them: the period
// rules, the date rules and the presentation file depend on the date.

#include <QDateTime>

namespace quelnor {

class Reloj {
public:
    static QDateTime ahora();
    // Today's date. Read from the system at most once a second: the validation of a large
    // import asks for it hundreds of thousands of times, and each system read re-checks the
    // time zone.
    static QDate hoy();
    // Fixes the clock at a moment (tests); an invalid QDateTime goes back to the system clock.
    static void fijar(const QDateTime& momento);
};

}  // namespace quelnor
