#include "platform/reader_stdio.h"

#include <cerrno>
#include <cstdint>

namespace {

struct Cookie {
    std::unique_ptr<FileReader> reader;
    std::uint64_t position = 0;
};

ssize_t ReadCookie(void* state, char* buffer, std::size_t size) {
    auto* cookie = static_cast<Cookie*>(state);
    long long got = cookie->reader->ReadAt(cookie->position, buffer, size);
    if (got < 0) {
        errno = EIO;
        return -1;
    }
    cookie->position += static_cast<std::uint64_t>(got);
    return static_cast<ssize_t>(got);
}

int SeekCookie(void* state, off64_t* offset, int whence) {
    auto* cookie = static_cast<Cookie*>(state);
    long long base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<long long>(cookie->position)
                                          : static_cast<long long>(cookie->reader->Size());
    long long target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    cookie->position = static_cast<std::uint64_t>(target);
    *offset = target;
    return 0;
}

int CloseCookie(void* state) {
    delete static_cast<Cookie*>(state);
    return 0;
}

}  // namespace

std::FILE* OpenReaderAsStdio(std::unique_ptr<FileReader> reader) {
    if (!reader) return nullptr;
    auto* cookie = new Cookie{std::move(reader)};
    cookie_io_functions_t functions{ReadCookie, nullptr, SeekCookie, CloseCookie};
    std::FILE* file = fopencookie(cookie, "r", functions);
    if (!file) delete cookie;
    return file;
}
