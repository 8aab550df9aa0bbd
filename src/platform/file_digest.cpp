#include "platform/file_digest.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_layer.h"

std::string Sha256OfFile(const std::string& hostPath) {
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(hostPath);
    if (!file) return "";
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return "";
    std::vector<unsigned char> buffer(1 << 20);
    std::uint64_t offset = 0;
    for (;;) {
        long long got = file->ReadAt(offset, buffer.data(), buffer.size());
        if (got < 0) return "";
        if (got == 0) break;
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got)) != 1) return "";
        offset += static_cast<std::uint64_t>(got);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 15];
    }
    return text;
}
