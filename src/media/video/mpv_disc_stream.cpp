#include "media/video/mpv_disc_stream.h"

#include <mpv/client.h>
#include <mpv/stream_cb.h>

#include <cstring>
#include <memory>

#include "platform/file_layer.h"

namespace {

constexpr const char* protocol = "vxdisc";
constexpr const char* prefix = "vxdisc://";

struct DiscStream {
    std::unique_ptr<FileReader> file;
    std::uint64_t position = 0;
};

int64_t ReadStream(void* cookie, char* buffer, uint64_t size) {
    auto* stream = static_cast<DiscStream*>(cookie);
    long long got = stream->file->ReadAt(stream->position, buffer, static_cast<std::size_t>(size));
    if (got < 0) return -1;
    stream->position += static_cast<std::uint64_t>(got);
    return got;
}

int64_t SeekStream(void* cookie, int64_t offset) {
    auto* stream = static_cast<DiscStream*>(cookie);
    if (offset < 0 || static_cast<std::uint64_t>(offset) > stream->file->Size()) return MPV_ERROR_GENERIC;
    stream->position = static_cast<std::uint64_t>(offset);
    return offset;
}

int64_t StreamSize(void* cookie) {
    return static_cast<int64_t>(static_cast<DiscStream*>(cookie)->file->Size());
}

void CloseStream(void* cookie) {
    delete static_cast<DiscStream*>(cookie);
}

int OpenStream(void*, char* uri, mpv_stream_cb_info* info) {
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(uri + std::strlen(prefix));
    if (!file) return MPV_ERROR_LOADING_FAILED;
    info->cookie = new DiscStream{std::move(file)};
    info->read_fn = ReadStream;
    info->seek_fn = SeekStream;
    info->size_fn = StreamSize;
    info->close_fn = CloseStream;
    return 0;
}

}  // namespace

void AddDiscStreams(mpv_handle* mpv) {
    mpv_stream_cb_add_ro(mpv, protocol, nullptr, OpenStream);
}

std::string MpvPathOf(const std::string& hostPath) {
    return FileLayer::Instance().IsInsideImage(hostPath) ? prefix + hostPath : hostPath;
}
