// Feeds arbitrary bytes to the file layer as a disc image: the image is mounted, every folder it
// lists (to a bounded depth and count) is walked through the layer, each name is looked up again
// ignoring case, and every file is read whole and at an odd offset. A file never reads more bytes
// than its size. The same bytes go to our own reader of folder listings, as Joliet's and not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_scratch_file.h"
#include "platform/disc/disc_image_source.h"
#include "platform/disc/iso_folder_records.h"
#include "platform/file_layer.h"
#include "platform/host_path.h"

namespace {

void Walk(const std::string& folder, int depth, int& budget) {
    const FileLayer& files = FileLayer::Instance();
    if (depth > 8) return;
    for (const FileEntry& entry : files.List(folder)) {
        if (--budget < 0) return;
        std::string path = JoinLayerPath(folder, entry.name);
        FindHostPathIgnoringCase(path);
        if (entry.folder) {
            Walk(path, depth + 1, budget);
            continue;
        }
        std::unique_ptr<FileReader> file = files.Open(path);
        if (!file) continue;
        std::vector<unsigned char> buffer(8192);
        long long read = file->ReadAt(0, buffer.data(), buffer.size());
        if (read > static_cast<long long>(std::min<std::uint64_t>(file->Size(), buffer.size()))) std::abort();
        file->ReadAt(3000, buffer.data(), 100);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (bool joliet : {false, true}) {
        for (const IsoFolderRecord& record : ParseIsoFolder(data, size, joliet)) {
            if (record.name.empty()) std::abort();
        }
    }
    const std::string& path = ScratchPath("vx_fuzz_disc_image", ".iso");
    if (!WriteScratch(path, data, size)) return 0;
    std::string error;
    std::string root = MountDiscImage(path, error);
    if (root.empty()) return 0;
    int budget = 200;
    Walk(root, 0, budget);
    FileLayer::Instance().UnmountAll();
    return 0;
}
