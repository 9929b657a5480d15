/*
 * Wraps a libcrypto digest context in a private Estado. The constructor creates it and sets it up
 * for SHA-256, Agrego feeds it bytes, and Hex finishes it once. Any failed call clears `bien`, so
 * later calls do nothing and Hex returns an empty text.
 */
#include "generation/core/HuellaSha256.h"

#include <openssl/evp.h>

namespace quelnor::generacion {

struct HuellaSha256::Estado {
    EVP_MD_CTX* ctx = nullptr;
    bool bien = false;
};

HuellaSha256::HuellaSha256() : estado_(std::make_unique<Estado>())
{
    estado_->ctx = EVP_MD_CTX_new();
    estado_->bien =
        estado_->ctx != nullptr && EVP_DigestInit_ex(estado_->ctx, EVP_sha256(), nullptr) == 1;
}

HuellaSha256::~HuellaSha256()
{
    EVP_MD_CTX_free(estado_->ctx);
}

void HuellaSha256::Agrego(const char* datos, qint64 largo)
{
    if (estado_->bien && largo > 0)
        estado_->bien = EVP_DigestUpdate(estado_->ctx, datos, std::size_t(largo)) == 1;
}

QString HuellaSha256::Hex()
{
    unsigned char resumen[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    if (!estado_->bien || EVP_DigestFinal_ex(estado_->ctx, resumen, &largo) != 1)
        return {};
    // A finished context cannot be finished again, so a second Hex call returns an empty text.
    estado_->bien = false;
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(resumen), int(largo)).toHex());
}

}  // namespace quelnor::generacion
