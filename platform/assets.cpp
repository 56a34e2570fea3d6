/*
 * Keeps one process-wide table from bare names to byte ranges and reads urls through it or from
 * disk. Registering stores the data pointer without copying, so the bytes must outlive their
 * entry. The url functions strip the prefix first, then look up the rest.
 */
#include "platform/assets.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace plat {

namespace {
// `index` gives a position that holds for both vectors, so they must grow and clear together.
struct Registry {
    std::vector<EmbeddedAsset> entries;
    std::vector<std::string> names;  // owns the name texts
    std::unordered_map<std::string, std::size_t> index;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

int RegisterAsset(const std::string& name, const unsigned char* data, std::size_t size) {
    Registry& r = Reg();
    if (r.index.count(name)) return 0;
    r.index.emplace(name, r.entries.size());
    r.names.push_back(name);
    r.entries.push_back(EmbeddedAsset{nullptr, data, size});
    return 1;
}

const EmbeddedAsset* FindAsset(const std::string& name) {
    Registry& r = Reg();
    auto it = r.index.find(name);
    if (it == r.index.end()) return nullptr;
    EmbeddedAsset& e = r.entries[it->second];
    // Set at each lookup, since growing `names` can move the strings and their text. The returned
    // entry and its name hold only until the next registration or clear.
    e.name = r.names[it->second].c_str();
    return &e;
}

std::vector<std::string> RegisteredAssetNames() { return Reg().names; }

void ClearAssetRegistry() {
    Registry& r = Reg();
    r.entries.clear();
    r.names.clear();
    r.index.clear();
}

bool SplitIncbinUrl(const std::string& url, std::string& name) {
    static const char kWord[] = "incbin::";
    constexpr std::size_t n = sizeof(kWord) - 1;
    if (url.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kWord[i]) return false;
    // Written only on a match; a bare "incbin::" matches too and gives an empty name.
    name = url.substr(n);
    return true;
}

const EmbeddedAsset* ResolveEmbedded(const std::string& url) {
    std::string name;
    if (!SplitIncbinUrl(url, name)) return nullptr;
    return FindAsset(name);
}

bool ReadWholeFile(const std::string& url, std::vector<unsigned char>& out) {
    std::string name;
    // An embedded url never falls back to the disk: an unknown name fails and leaves `out` as it
    // was.
    if (SplitIncbinUrl(url, name)) {
        const EmbeddedAsset* a = FindAsset(name);
        if (!a) return false;
        out.assign(a->data, a->data + a->size);
        return true;
    }
    std::ifstream f(url, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

}  // namespace plat
