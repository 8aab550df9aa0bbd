#include "media/flash/layer_file_device.h"

#include <QIODevice>

#include <memory>

#include "platform/file_layer.h"

namespace {

class LayerFileDevice : public QIODevice {
public:
    explicit LayerFileDevice(std::unique_ptr<FileReader> file) : file(std::move(file)) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(file->Size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (maxSize <= 0) return 0;
        long long got = file->ReadAt(static_cast<std::uint64_t>(pos()), data, static_cast<std::size_t>(maxSize));
        return got < 0 ? -1 : got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<FileReader> file;
};

}  // namespace

QIODevice* OpenLayerFileDevice(const std::string& path) {
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(path);
    if (!file) return nullptr;
    auto* device = new LayerFileDevice(std::move(file));
    device->open(QIODevice::ReadOnly);
    return device;
}
