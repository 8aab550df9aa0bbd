#include "project/zip_file_source.h"

#include <cstring>
#include <memory>

#include "platform/file_layer.h"

namespace {

// libzip's reading source over a file of the layer: its callbacks read at a position of their own.
struct LayerFile {
    std::unique_ptr<FileReader> file;
    std::uint64_t position = 0;
    zip_error_t error;
};

zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<LayerFile*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            self->position = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            long long got = self->file->ReadAt(self->position, data, static_cast<std::size_t>(length));
            if (got < 0) {
                zip_error_set(&self->error, ZIP_ER_READ, EIO);
                return -1;
            }
            self->position += static_cast<std::uint64_t>(got);
            return got;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = self->file->Size();
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self->error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&self->error);
            delete self;
            return 0;
        case ZIP_SOURCE_SEEK: {
            zip_int64_t target =
                zip_source_seek_compute_offset(self->position, self->file->Size(), data, length, &self->error);
            if (target < 0) return -1;
            self->position = static_cast<std::uint64_t>(target);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(self->position);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

}  // namespace

ZipHandle OpenArchiveForReading(const std::string& path, int& error) {
    error = ZIP_ER_OPEN;
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(path);
    if (!file) return nullptr;
    auto* state = new LayerFile{std::move(file), 0, {}};
    zip_error_init(&state->error);
    zip_error_t sourceError;
    zip_error_init(&sourceError);
    ZipSourceHandle source(zip_source_function_create(Callback, state, &sourceError));
    zip_error_fini(&sourceError);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
        return nullptr;
    }
    zip_error_t openError;
    zip_error_init(&openError);
    ZipHandle archive(zip_open_from_source(source.get(), ZIP_RDONLY, &openError));
    error = zip_error_code_zip(&openError);
    zip_error_fini(&openError);
    // The archive owns the source once open; until then it is ours to free.
    if (archive) source.release();
    return archive;
}
