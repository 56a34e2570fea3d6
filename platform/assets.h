// The registry of embedded files. Every asset is registered once at start-up
// under its bare file name and opened as "incbin::" + name (the word before
// "::" in any case; the name itself exactly).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace plat {

struct EmbeddedAsset {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// 1 when added, 0 when the name is already registered (the first one stays).
int RegisterAsset(const std::string& name, const unsigned char* data, std::size_t size);
// Registers every asset built into the program (defined by the generated
// embedding library).
void RegisterBuiltInAssets();
// nullptr when the name is not registered.
const EmbeddedAsset* FindAsset(const std::string& name);
// Names in registration order.
std::vector<std::string> RegisteredAssetNames();
// Empties the registry (tests only).
void ClearAssetRegistry();

// When url is "incbin::" + name (protocol word in any case), sets name and
// answers true.
bool SplitIncbinUrl(const std::string& url, std::string& name);
// The bytes behind a url: an embedded asset, or nullptr. Plain paths give
// nullptr here; use OpenStream or ReadWholeFile for those.
const EmbeddedAsset* ResolveEmbedded(const std::string& url);
// The bytes of an "incbin::" asset or a plain file; false when neither opens.
bool ReadWholeFile(const std::string& url, std::vector<unsigned char>& out);

}  // namespace plat
