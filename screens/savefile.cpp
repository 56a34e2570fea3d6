/*
 * Turns the XML save document into tables and back. Both readers pass the raw bytes through
 * SaveFileText, which unpacks and screens them before libxml2 sees them; the full read then builds
 * a tree and checks it position by position, while the summary read streams and takes elements as
 * they come. WriteSaveFile reads the present file first, overlays one slot from the progress
 * globals, builds the text, compresses it and replaces the file. Failures come back as 0, and by
 * then a table may be partly filled.
 */
#include "screens/savefile.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/options.h"
#include "core/progress.h"
#include "core/screen.h"
#include "core/textint.h"
#include "platform/assets.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace kw {

namespace {

// ---- the text of a file -----------------------------------------------------

bool IsGzip(const unsigned char* data, std::size_t size) { return size >= 2 && data[0] == 0x1f && data[1] == 0x8b; }

// Inflates every gzip member in turn, stopping past the size limit.
bool Inflate(const unsigned char* data, std::size_t size, std::string& out) {
    z_stream zs{};
    // Window bits 15 is the largest window, and the added 16 makes zlib expect a gzip header and
    // trailer instead of its own.
    if (inflateInit2(&zs, 15 + 16) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(data);
    // The cap keeps the narrowing to uInt exact. SaveFileText has already refused input above 16
    // MiB, so nothing is cut off here.
    zs.avail_in = uInt(std::min<std::size_t>(size, 1u << 30));
    unsigned char chunk[16384];
    bool ok = true;
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        const int r = inflate(&zs, Z_NO_FLUSH);
        // Appended before the result is looked at, because the call that returns Z_STREAM_END
        // usually delivers the last piece of text too.
        out.append(reinterpret_cast<const char*>(chunk), sizeof chunk - zs.avail_out);
        // Tested after every chunk, so a small file that expands enormously is stopped at most one
        // chunk (16384 bytes) past the limit.
        if (out.size() > MAX_SAVE_FILE_BYTES) {
            ok = false;
            break;
        }
        if (r == Z_STREAM_END) {
            // Another member may follow (gzip files can be concatenated).
            if (zs.avail_in >= 2 && zs.next_in[0] == 0x1f && zs.next_in[1] == 0x8b) {
                // The reset keeps next_in and avail_in, so the next member is read from where the
                // last one ended and its text is appended to the same string.
                if (inflateReset(&zs) != Z_OK) ok = false;
                if (!ok) break;
                continue;
            }
            // Bytes after the last member that do not begin another one are ignored.
            break;
        }
        if (r != Z_OK) {
            // A truncated or damaged stream.
            ok = false;
            break;
        }
        // With a full chunk, more output may still be waiting inside zlib, so running out of input
        // proves nothing yet. If none was waiting, the next inflate call makes no progress,
        // returns Z_BUF_ERROR and ends in the branch above.
        if (zs.avail_in == 0 && zs.avail_out != 0) {
            ok = false;  // the data ended inside the stream
            break;
        }
    }
    inflateEnd(&zs);
    if (!ok) out.clear();
    return ok;
}

bool LoadFileText(const std::string& path, std::string& text) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    // The size is checked before anything is read, so an oversized file never reaches memory. A
    // missing file sets ec and fails here too. SaveFileText checks again on the bytes really read.
    if (ec || size > MAX_SAVE_FILE_BYTES) return false;
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(path, bytes)) return false;
    return SaveFileText(bytes.data(), bytes.size(), text);
}

// Shared by the tree read and the streaming read. Recovery is not asked for, so text that is not
// well formed gives no tree.
const int kParseOptions = XML_PARSE_NONET;

// ---- walking the tree ---------------------------------------------------------

bool NameIs(const xmlNode* node, const char* name) {
    // A null node gives false, so ReadDocument can pass the root without testing it first.
    return node && node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element children, other kinds (text, comments, instructions) skipped.
std::vector<xmlNode*> Elements(xmlNode* node) {
    // Dropping the white space between elements keeps the fixed positions used by ReadSlot valid
    // for an indented file as well. The pointers belong to the document and die with xmlFreeDoc.
    std::vector<xmlNode*> out;
    for (xmlNode* c = node->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

// The whole text inside a node: every text and CDATA piece below it, in
// order. Entity references are never followed.
void AppendText(const xmlNode* node, std::string& out) {
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            if (c->content) out += reinterpret_cast<const char*>(c->content);
        } else if (c->type == XML_ELEMENT_NODE) {
            AppendText(c, out);
        }
    }
}

std::string Text(const xmlNode* node) {
    std::string out;
    AppendText(node, out);
    return out;
}

// The value of an attribute without a namespace; false when it is missing.
bool Attribute(const xmlNode* node, const char* name, std::string& value) {
    for (const xmlAttr* a = node->properties; a; a = a->next) {
        // An attribute that is present but empty still returns true with an empty value, which is
        // how a slot without a name passes. When the attribute is missing, value is left as it
        // was.
        if (a->ns || !a->name || std::strcmp(reinterpret_cast<const char*>(a->name), name) != 0) continue;
        value.clear();
        for (const xmlNode* c = a->children; c; c = c->next)
            if (c->type == XML_TEXT_NODE && c->content) value += reinterpret_cast<const char*>(c->content);
        return true;
    }
    return false;
}

bool NumberAttributeIs(const xmlNode* node, const char* name, int expected) {
    std::string v;
    // Compares the parsed number, unlike the retro version in ReadSlot, which is compared as text.
    return Attribute(node, name, v) && TextToInt(v) == expected;
}

// Both readers go through this clamp, so the file list and the full read agree: a parsed 40
// becomes 16 and a parsed -3 becomes 0.
int HighestWorld(std::string_view text) { return std::clamp(TextToInt(text), 0, HIGHEST_WORLD_MAX); }

// The seven tables a read fills in place.
struct TableRefs {
    // The order of these members matters: Refs and ReadSaveFile both fill the struct by position.
    // Since they are references, the tables must outlive the read.
    SaveNames& names;
    SaveHighestWorlds& highest_worlds;
    SaveLevelScores& level_scores;
    SaveLevelNames& level_names;
    SaveBestScores& best_scores;
    SaveBestScoreLevels& best_score_levels;
    SaveBestTotals& best_totals;
};

TableRefs Refs(SaveTables& t) {
    return {t.names, t.highest_worlds, t.level_scores, t.level_names, t.best_scores, t.best_score_levels, t.best_totals};
}

// One "file" element into slot i; false at the first thing out of shape.
// Values go into the tables as they are read.
bool ReadSlot(xmlNode* file, int i, const TableRefs& t) {
    // Slots must stand in order, with ids counted from 1: slot 0 takes only id 1.
    if (!NameIs(file, "file") || !NumberAttributeIs(file, "id", i + 1)) return false;
    if (!Attribute(file, "name", t.names[i])) return false;
    std::vector<xmlNode*> kids = Elements(file);
    // One highestworld, fifteen worlds and two retro elements make 18. The exact count is what
    // makes the fixed indexes into kids below valid.
    if (kids.size() != 18) return false;

    if (!NameIs(kids[0], "highestworld")) return false;
    const std::string highest = Text(kids[0]);
    // An empty number alone is let through when the slot has a name; only both being empty counts
    // as damage.
    if (t.names[i].empty() && highest.empty()) return false;
    t.highest_worlds[i] = HighestWorld(highest);

    for (int j = 1; j <= 15; ++j) {
        xmlNode* world = kids[std::size_t(j)];
        if (!NameIs(world, "world") || !NumberAttributeIs(world, "number", j)) return false;
        std::vector<xmlNode*> parts = Elements(world);
        // The hiscore is at 0, the levels at 1 to 10 and the hitotal at 11, so the indexes below
        // stay inside parts.
        if (parts.size() != 12) return false;
        std::string level_attr;
        if (!NameIs(parts[0], "hiscore") || !Attribute(parts[0], "level", level_attr)) return false;
        std::string text = Text(parts[0]);
        // An element without text is damage, not a score of zero; the same holds for levels,
        // totals and retro records.
        if (text.empty()) return false;
        // The file counts from 1 and the tables from 0: world 3 of the first slot lands in
        // best_scores[0][2].
        t.best_scores[i][j - 1] = TextToInt(text);
        t.best_score_levels[i][j - 1] = TextToInt(level_attr);
        for (int k = 1; k <= 10; ++k) {
            xmlNode* level = parts[std::size_t(k)];
            if (!NameIs(level, "level") || !NumberAttributeIs(level, "number", k)) return false;
            if (!Attribute(level, "name", t.level_names[i][j - 1][k - 1])) return false;
            text = Text(level);
            if (text.empty()) return false;
            t.level_scores[i][j - 1][k - 1] = TextToInt(text);
        }
        if (!NameIs(parts[11], "hitotal")) return false;
        text = Text(parts[11]);
        if (text.empty()) return false;
        t.best_totals[i][j - 1] = TextToInt(text);
    }

    for (int v = 1; v <= 2; ++v) {
        // Retro versions 1 and 2 are children 16 and 17. Their records go to columns 15 and 16 of
        // best_scores, right after the fifteen worlds in columns 0 to 14.
        xmlNode* retro = kids[std::size_t(15 + v)];
        std::string version;
        // The version is compared as text: "01" is not version 1.
        if (!NameIs(retro, "retro") || !Attribute(retro, "version", version) || version != std::to_string(v))
            return false;
        std::vector<xmlNode*> inner = Elements(retro);
        if (inner.size() != 1 || !NameIs(inner[0], "hiscore")) return false;
        const std::string text = Text(inner[0]);
        if (text.empty()) return false;
        t.best_scores[i][14 + v] = TextToInt(text);
    }
    return true;
}

// The root and the number of slots are checked before any table is touched. After that the first
// bad slot ends the read: if the second is damaged, the first is complete, the second holds what
// came before the damage and the third is untouched. WriteSaveFile carries exactly this state on.
int ReadDocument(xmlDoc* doc, const TableRefs& t) {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!NameIs(root, "saved")) return 0;
    std::vector<xmlNode*> files = Elements(root);
    if (files.size() != SAVE_SLOTS) return 0;
    for (int i = 0; i < SAVE_SLOTS; ++i)
        if (!ReadSlot(files[std::size_t(i)], i, t)) return 0;
    return 1;
}

// ---- building the tree --------------------------------------------------------

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

xmlNode* AddNumber(xmlNode* parent, const char* name, int value) {
    const std::string text = std::to_string(value);
    // libxml2 copies the text, so the local string may go. The node is returned for the caller to
    // hang attributes on.
    return xmlNewChild(parent, nullptr, X(name), X(text.c_str()));
}

void SetNumberAttribute(xmlNode* node, const char* name, int value) {
    xmlNewProp(node, X(name), X(std::to_string(value).c_str()));
}

// ---- writing ------------------------------------------------------------------

// The libxml2 code of a failed write, from the system's error number.
int IoErrorCode(int err) {
    // EACCES and EPERM share one code. Anything not listed, including 0 when no error number was
    // set, becomes the general write error.
    switch (err) {
    case EACCES: return XML_IO_EACCES;
    case EPERM: return XML_IO_EACCES;
    case ENOENT: return XML_IO_ENOENT;
    case ENOSPC: return XML_IO_ENOSPC;
    case EROFS: return XML_IO_EROFS;
    case EISDIR: return XML_IO_EISDIR;
    case ENOTDIR: return XML_IO_ENOTDIR;
    default: return XML_IO_WRITE;
    }
}

void ReportWriteError(int code) {
    std::printf("%d\n", code);
    std::fflush(stdout);
}

// Keeps a copy of a "saved.dat" that does not read, before it is replaced:
// copied (so that the file stays in place should the new write fail), or
// renamed when it cannot even be read. false when neither works.
bool KeepDamagedFile() {
    const std::string from = SaveFilePath();
    const std::string to = DamagedSaveFilePath();
    std::vector<unsigned char> bytes;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(from, ec);
    // The limit here is 1 GiB, far above MAX_SAVE_FILE_BYTES, so a file refused only for its size
    // can still be copied. Comparing the byte count with the size keeps a short read from passing
    // as a full copy.
    if (!ec && size <= (std::uintmax_t(1) << 30) && plat::ReadWholeFile(from, bytes) && bytes.size() == size &&
        plat::WriteFileAtomic(to, bytes.data(), bytes.size()))
        return true;
    // Reached when any step of the copy fails. The rename replaces an earlier damaged copy and
    // takes the original out of its place.
    std::filesystem::rename(from, to, ec);
    return !ec;
}

}  // namespace

std::string SaveFilePath() { return plat::DataPath(SAVE_FILE_NAME); }
std::string DamagedSaveFilePath() { return plat::DataPath(DAMAGED_SAVE_FILE_NAME); }

bool SaveTables::operator==(const SaveTables& o) const {
    for (int s = 0; s < SAVE_SLOTS; ++s) {
        if (names[s] != o.names[s] || highest_worlds[s] != o.highest_worlds[s]) return false;
        for (int w = 0; w < 15; ++w) {
            if (best_score_levels[s][w] != o.best_score_levels[s][w] || best_totals[s][w] != o.best_totals[s][w])
                return false;
            for (int l = 0; l < 10; ++l)
                if (level_scores[s][w][l] != o.level_scores[s][w][l] || level_names[s][w][l] != o.level_names[s][w][l])
                    return false;
        }
        // best_scores has 17 columns, the two retro records included, so it needs a loop of its
        // own beyond the 15 worlds.
        for (int k = 0; k < 17; ++k)
            if (best_scores[s][k] != o.best_scores[s][k]) return false;
    }
    return true;
}

bool SaveFileText(const unsigned char* data, std::size_t size, std::string& out) {
    out.clear();
    // This limit is on the bytes as stored; Inflate applies the same one to the unpacked text. As
    // out was cleared first, a refusal here leaves it empty.
    if (size > MAX_SAVE_FILE_BYTES) return false;
    if (IsGzip(data, size)) {
        if (!Inflate(data, size, out)) return false;
    } else {
        out.assign(reinterpret_cast<const char*>(data), size);
    }
    // The game never writes a document type; one could declare entities that
    // expand without end. Such a file is not ours.
    if (out.find("<!DOCTYPE") != std::string::npos) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

int ReadText(const std::string& text, const TableRefs& t) {
    if (text.empty()) return 0;
    // The int conversion holds because SaveFileText lets at most 16 MiB through. SAVE_FILE_NAME
    // only labels the document in parser messages; nothing is opened under it.
    xmlDoc* doc = xmlReadMemory(text.data(), int(text.size()), SAVE_FILE_NAME, nullptr, kParseOptions);
    if (!doc) return 0;
    const int ok = ReadDocument(doc, t);
    xmlFreeDoc(doc);
    return ok;
}

}  // namespace

int ReadSaveData(const unsigned char* data, std::size_t size, SaveTables& tables) {
    std::string text;
    // When the bytes do not unpack, the tables are left untouched; once ReadText starts on a tree
    // they may be partly filled.
    if (!SaveFileText(data, size, text)) return 0;
    return ReadText(text, Refs(tables));
}

int ReadSaveFile(SaveNames& names, SaveHighestWorlds& highest_worlds, SaveLevelScores& level_scores,
                 SaveLevelNames& level_names, SaveBestScores& best_scores, SaveBestScoreLevels& best_score_levels,
                 SaveBestTotals& best_totals) {
    std::string text;
    if (!LoadFileText(SaveFilePath(), text)) return 0;
    return ReadText(text, {names, highest_worlds, level_scores, level_names, best_scores, best_score_levels, best_totals});
}

std::string SaveDocumentText(const SaveTables& t) {
    xmlDoc* doc = xmlNewDoc(X("1.0"));
    xmlNode* root = xmlNewNode(nullptr, X("saved"));
    for (int s = 0; s < SAVE_SLOTS; ++s) {
        xmlNode* file = xmlNewChild(root, nullptr, X("file"), nullptr);
        SetNumberAttribute(file, "id", s + 1);
        // The name is handed over as it is, and the dump escapes characters such as & and <, so
        // they survive the round trip.
        xmlNewProp(file, X("name"), X(t.names[s].c_str()));
        // The order in which children are made is the file format: ReadSlot finds them by
        // position, so moving or adding one here means changing its indexes and counts too.
        AddNumber(file, "highestworld", t.highest_worlds[s]);
        for (int w = 1; w <= 15; ++w) {
            xmlNode* world = xmlNewChild(file, nullptr, X("world"), nullptr);
            SetNumberAttribute(world, "number", w);
            xmlNode* hiscore = AddNumber(world, "hiscore", t.best_scores[s][w - 1]);
            SetNumberAttribute(hiscore, "level", t.best_score_levels[s][w - 1]);
            for (int l = 1; l <= 10; ++l) {
                xmlNode* level = AddNumber(world, "level", t.level_scores[s][w - 1][l - 1]);
                SetNumberAttribute(level, "number", l);
                xmlNewProp(level, X("name"), X(t.level_names[s][w - 1][l - 1].c_str()));
            }
            AddNumber(world, "hitotal", t.best_totals[s][w - 1]);
        }
        for (int v = 1; v <= 2; ++v) {
            xmlNode* retro = xmlNewChild(file, nullptr, X("retro"), nullptr);
            SetNumberAttribute(retro, "version", v);
            // Versions 1 and 2 come from columns 15 and 16, the same mapping ReadSlot uses.
            AddNumber(retro, "hiscore", t.best_scores[s][14 + v]);
        }
    }
    // The root joins the document once the tree is whole.
    xmlDocSetRootElement(doc, root);
    xmlChar* text = nullptr;
    int size = 0;
    // The dump allocates the buffer, which has to be released with xmlFree. If it fails, text
    // stays null and the empty string returned tells WriteSaveFile so.
    xmlDocDumpMemory(doc, &text, &size);
    xmlFreeDoc(doc);
    std::string out = text && size > 0 ? std::string(reinterpret_cast<const char*>(text), std::size_t(size)) : "";
    if (text) xmlFree(text);
    return out;
}

std::vector<unsigned char> GzipText(const std::string& text, int level) {
    z_stream zs{};
    std::vector<unsigned char> out;
    // The same 15 + 16 as in Inflate, here asking for a gzip wrapper, which is what IsGzip looks
    // for on reading.
    if (deflateInit2(&zs, std::clamp(level, 1, 9), Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return out;
    // deflateBound gives the worst-case size, so one call with Z_FINISH can take the whole text
    // without a loop. Any result other than Z_STREAM_END leaves an empty vector, the sign of
    // failure.
    out.resize(deflateBound(&zs, uLong(text.size())) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = uInt(text.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const int r = deflate(&zs, Z_FINISH);
    out.resize(r == Z_STREAM_END ? zs.total_out : 0);
    deflateEnd(&zs);
    return out;
}

int WriteSaveFile() {
    // Value-initialised, so with no file yet the other slots are written with empty names and
    // zeros.
    auto t = std::make_unique<SaveTables>();
    // The other two slots come from the file as it stands. One that does not
    // read is kept aside before it is replaced, so that the slots its damage
    // hides are not lost for good.
    if (FileReadable(SaveFilePath())) {
        // If the read fails but the damaged file could be kept, the write goes on with whatever
        // was filled before the failure. If it could not be kept, nothing is written.
        if (ReadSaveFile(t->names, t->highest_worlds, t->level_scores, t->level_names, t->best_scores,
                         t->best_score_levels, t->best_totals) == 0 &&
            !KeepDamagedFile()) {
            ReportWriteError(IoErrorCode(errno));
            return 0;
        }
    }

    // Everything below overwrites this one slot; the other two keep what the read gave them. The
    // clamp keeps a file_slot outside 0 to 2 from indexing past the tables.
    const int s = std::clamp(file_slot, 0, SAVE_SLOTS - 1);
    t->names[s] = player_name;
    t->highest_worlds[s] = worlds_cleared;
    for (int w = 0; w < 15; ++w) {
        t->best_scores[s][w] = best_scores[w];
        t->best_score_levels[s][w] = best_score_levels[w];
        t->best_totals[s][w] = best_totals[w];
        for (int l = 0; l < 10; ++l) {
            t->level_scores[s][w][l] = level_scores[w][l];
            t->level_names[s][w][l] = level_names[w][l];
        }
    }
    // The two retro records lie beyond the fifteen worlds, so the loop above does not reach them.
    t->best_scores[s][15] = best_scores[15];
    t->best_scores[s][16] = best_scores[16];

    // The level changes only the size of the file and the work of packing it; the readers get the
    // same text back from any level.
    const int level = plat::Rand(1, 9);
    // Parsing a damaged file above may have left an error behind. Without the reset it would be
    // taken for a failure of this write.
    xmlResetLastError();
    const std::string text = SaveDocumentText(*t);
    // An empty text would still compress to a valid, non-empty gzip stream, so it is caught here
    // and ends at the gz.empty() test.
    const std::vector<unsigned char> gz = text.empty() ? std::vector<unsigned char>() : GzipText(text, level);
    if (const xmlError* e = xmlGetLastError(); e && e->code != XML_ERR_OK) {
        ReportWriteError(e->code);
        return 0;
    }
    if (gz.empty()) {
        ReportWriteError(XML_ERR_NO_MEMORY);
        return 0;
    }
    // Cleared so that a number left by an earlier call is not reported as the cause of this
    // failure.
    errno = 0;
    if (!plat::WriteFileAtomic(SaveFilePath(), gz.data(), gz.size())) {
        ReportWriteError(IoErrorCode(errno));
        return 0;
    }
    // Set only once the new file is in place; every failure above returns before it.
    progress_saved = 1;
    return 1;
}

int ReadSummaryData(const unsigned char* data, std::size_t size, std::string (&names)[SAVE_SLOTS],
                    std::string (&highest_worlds)[SAVE_SLOTS]) {
    std::string text;
    if (!SaveFileText(data, size, text) || text.empty()) return 0;
    xmlTextReader* reader = xmlReaderForMemory(text.data(), int(text.size()), SAVE_FILE_NAME, nullptr, kParseOptions);
    if (!reader) return 0;
    // Looks at whatever node the reader stands on, so the answer changes with each
    // xmlTextReaderRead.
    auto is_element = [reader](const char* name) {
        const xmlChar* n = xmlTextReaderConstName(reader);
        return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && n &&
               std::strcmp(reinterpret_cast<const char*>(n), name) == 0;
    };
    auto attribute = [reader](const char* name) {
        // The reader returns a copy that has to be freed. A missing attribute and an empty one
        // both come out as an empty string.
        xmlChar* v = xmlTextReaderGetAttribute(reader, X(name));
        std::string out = v ? reinterpret_cast<const char*>(v) : "";
        if (v) xmlFree(v);
        return out;
    };
    // Slots are matched by their id; a "file" with an id outside 1..3 is
    // skipped together with the worlds it holds.
    int slot = 0;
    int r = xmlTextReaderRead(reader);
    // A read gives 1 for a node, 0 at the end of the document and a negative number on an error.
    // Each inner read tests it too, so r still holds the reason when the loop ends.
    while (r == 1) {
        if (is_element("file")) {
            const int id = TextToInt(attribute("id"));
            // Id 2 gives slot 1; id 7 gives -1, and the tests for slot >= 0 then drop its name and
            // its worlds.
            slot = id >= 1 && id <= SAVE_SLOTS ? id - 1 : -1;
            if (slot >= 0) names[slot] = attribute("name");
            // In the writer's output no white space follows the file tag, so this step lands on
            // highestworld itself, and the test below sees it in the same turn.
            r = xmlTextReaderRead(reader);
            if (r != 1) break;
        }
        if (is_element("highestworld")) {
            // The number is in the text node after the tag. For an empty element the next node has
            // no value, and the null becomes empty text for HighestWorld.
            r = xmlTextReaderRead(reader);
            if (r != 1) break;
            const xmlChar* v = xmlTextReaderConstValue(reader);
            if (slot >= 0)
                highest_worlds[slot] = std::to_string(HighestWorld(v ? reinterpret_cast<const char*>(v) : ""));
        }
        r = xmlTextReaderRead(reader);
    }
    xmlFreeTextReader(reader);
    // Only a clean end of the document counts as success. Names and worlds stored before an error
    // stay in the arrays.
    return r == 0 ? 1 : 0;
}

int ReadFileSummaries(std::string (&names)[SAVE_SLOTS], std::string (&highest_worlds)[SAVE_SLOTS]) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(SaveFilePath(), ec);
    // The same size check as in LoadFileText, but the bytes are passed on packed, since
    // ReadSummaryData unpacks them itself.
    if (ec || size > MAX_SAVE_FILE_BYTES) return 0;
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(SaveFilePath(), bytes)) return 0;
    return ReadSummaryData(bytes.data(), bytes.size(), names, highest_worlds);
}

int DrawSaveError() {
    // The panel comes first, because drawn later it would cover the two lines of text.
    DrawPanel(196, 212, 248, 56, 0x7777FF, 0x5B5BFF, 1);
    DrawTitleText("SAVE ERROR", 264, 220, 0xC80000, 0xFF7F7F);
    static const std::string kPress = "PRESS START BUTTON";
    large_font->draw(kPress, 252, 244);
    return 0;
}

}  // namespace kw
