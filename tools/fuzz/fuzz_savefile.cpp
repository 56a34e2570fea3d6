// libFuzzer target over the save-file readers.
//
// The input is a "saved.dat" as it lies on disk; a first byte 'Z' has the
// rest gzip-compressed first, so that both kinds of file are tried. The full
// reader and the summary pass must read it or refuse it without touching
// memory outside their data or leaking; a file the full reader accepts must
// write back to a text that reads to the very same tables, and the summaries
// of that text must agree with them.
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "screens/savefile.h"

namespace {

void Quiet(void*, const char*, ...) {}
void QuietStructured(void*, xmlErrorPtr) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, Quiet);
    xmlSetStructuredErrorFunc(nullptr, QuietStructured);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> packed;
    if (size > 0 && data[0] == 'Z') {
        packed = kw::GzipText(std::string(reinterpret_cast<const char*>(data) + 1, size - 1), 6);
        data = packed.data();
        size = packed.size();
    }

    std::string names[kw::SAVE_SLOTS], worlds[kw::SAVE_SLOTS];
    kw::ReadSummaryData(data, size, names, worlds);

    auto first = std::make_unique<kw::SaveTables>();
    if (kw::ReadSaveData(data, size, *first) == 0) return 0;

    const std::string text = kw::SaveDocumentText(*first);
    auto second = std::make_unique<kw::SaveTables>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (kw::ReadSaveData(bytes, text.size(), *second) != 1) std::abort();
    if (!(*first == *second)) std::abort();

    std::string again_names[kw::SAVE_SLOTS], again_worlds[kw::SAVE_SLOTS];
    if (kw::ReadSummaryData(bytes, text.size(), again_names, again_worlds) != 1) std::abort();
    for (int s = 0; s < kw::SAVE_SLOTS; ++s)
        if (again_names[s] != first->names[s] || again_worlds[s] != std::to_string(first->highest_worlds[s]))
            std::abort();
    return 0;
}
