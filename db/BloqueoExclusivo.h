#pragma once

// Exclusive use of a database file for the whole run: an advisory lock (flock) held on
// an open descriptor of the file. A second process asking for it is refused at once; the
// holder is never disturbed. The lock dies with the process, so a crash never leaves a
// stale lock behind. It does not interfere with the engine's own locks on the same file.

#include <QString>

namespace quelnor::db {

class BloqueoExclusivo {
public:
    BloqueoExclusivo() = default;
    BloqueoExclusivo(BloqueoExclusivo&& other) noexcept;
    BloqueoExclusivo& operator=(BloqueoExclusivo&& other) noexcept;
    BloqueoExclusivo(const BloqueoExclusivo&) = delete;
    BloqueoExclusivo& operator=(const BloqueoExclusivo&) = delete;
    ~BloqueoExclusivo();

    enum class Resultado { Tomado, EnUso, SinAcceso };

    // Takes the lock on path. EnUso when another holder has it; SinAcceso when the file
    // cannot be opened for reading and writing (missing, permission denied, a read-only
    // disk), with the system's error number in *error.
    Resultado tomar(const QString& path, int* error = nullptr);
    void liberar();
    bool tomado() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace quelnor::db
