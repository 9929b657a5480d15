#pragma once

// The SHA-256 digest of a stream of bytes, through the system's libcrypto, which uses the
// processor's SHA instructions where it has them (several times faster than a portable
// implementation on the hundreds of megabytes of a filed presentation).
//
// Error contract: never throws; a libcrypto failure (no memory) makes Hex() return an empty
// text, which no stored digest equals.

#include <QString>

#include <memory>

namespace quelnor::generacion {

class HuellaSha256 {
public:
    HuellaSha256();
    ~HuellaSha256();
    HuellaSha256(const HuellaSha256&) = delete;
    HuellaSha256& operator=(const HuellaSha256&) = delete;

    void Agrego(const char* datos, qint64 largo);
    // The digest of everything added, 64 hexadecimal digits in lower case. Ends the stream.
    QString Hex();

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

}  // namespace quelnor::generacion
