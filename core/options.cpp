#include "core/options.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/screen.h"
#include "core/textint.h"
#include "platform/assets.h"
#include "platform/display.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/stream.h"
#include "platform/system.h"

namespace kw {

int fullscreen_option = 0;
int controller_option = 0;
int key_up = 38, key_down = 40, key_left = 37, key_right = 39, key_jump = 32, key_start = 13;
int pad_jump = 0, pad_start = 1;
int upjumpoption = 1;
int controljumpoption = 1;
int first_run = 0;

const char* const CANNOT_SAVE_OPTIONS_QUESTION =
    "The option file \"Options.xml\" cannot be saved. It could be possibly due to limited hard drive space."
    "\rHowever, you can still continue on with the default settings, but you cannot save any "
    "changes to the options or possibly save any progresses.\rContinue anyways?";

namespace {

// Nothing the game writes comes near this; anything larger is not ours.
constexpr std::size_t MAX_OPTIONS_FILE_SIZE = 1 << 20;
constexpr int HIGHEST_PAD_BUTTON = 16;

struct OptionValues {
    int fullscreen, controller, keys[6], pads[2], upjump, controljump;
};

const char* const kKeyElements[6] = {"up", "down", "left", "right", "jump", "start"};
const char* const kPadElements[2] = {"jump", "start"};

bool NameIs(const xmlNode* node, const char* name) {
    return node && node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element children of a node, other kinds (text, comments) skipped.
std::vector<xmlNode*> ElementChildren(xmlNode* node) {
    std::vector<xmlNode*> out;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

// All text inside the element; false when there is none.
bool ElementText(xmlNode* node, std::string& out) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return false;
    out = reinterpret_cast<const char*>(content);
    xmlFree(content);
    return !out.empty();
}

bool ReadFlag(xmlNode* node, int& value) {
    std::string text;
    if (!ElementText(node, text)) return false;
    value = text == "1" ? 1 : 0;
    return true;
}

// Children named exactly `names`, in order, each with text.
bool ReadNumberList(xmlNode* parent, const char* const* names, int count, std::vector<std::string>& texts) {
    std::vector<xmlNode*> kids = ElementChildren(parent);
    if (int(kids.size()) != count) return false;
    texts.assign(count, {});
    for (int i = 0; i < count; ++i) {
        if (!NameIs(kids[i], names[i])) return false;
        if (!ElementText(kids[i], texts[i])) return false;
    }
    return true;
}

bool ReadOptionsDocument(xmlDoc* doc, OptionValues& v) {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!NameIs(root, "options")) return false;
    std::vector<xmlNode*> kids = ElementChildren(root);
    static const char* const kOrder[6] = {"resolution", "control", "keyboard",
                                          "joystick",   "upjumpoption", "controljumpoption"};
    if (kids.size() != 6) return false;
    for (int i = 0; i < 6; ++i)
        if (!NameIs(kids[i], kOrder[i])) return false;

    if (!ReadFlag(kids[0], v.fullscreen) || !ReadFlag(kids[1], v.controller)) return false;

    std::vector<std::string> texts;
    if (!ReadNumberList(kids[2], kKeyElements, 6, texts)) return false;
    for (int i = 0; i < 6; ++i) {
        int code = TextToInt(texts[i]);
        v.keys[i] = KeyName(code).empty() ? 0 : code;
    }
    if (!ReadNumberList(kids[3], kPadElements, 2, texts)) return false;
    for (int i = 0; i < 2; ++i) {
        int button = TextToInt(texts[i]);
        v.pads[i] = button >= 0 && button <= HIGHEST_PAD_BUTTON ? button : 0;
    }
    return ReadFlag(kids[4], v.upjump) && ReadFlag(kids[5], v.controljump);
}

void AddNumber(xmlNode* parent, const char* name, int value) {
    std::string text = std::to_string(value);
    xmlNewChild(parent, nullptr, reinterpret_cast<const xmlChar*>(name),
                reinterpret_cast<const xmlChar*>(text.c_str()));
}

}  // namespace

std::string OptionsPath() { return plat::DataPath(OPTIONS_FILE_NAME); }

int LoadOptions() {
    // A file far larger than any the game writes is refused before it is
    // read into memory.
    std::error_code size_error;
    const std::uintmax_t file_size = std::filesystem::file_size(OptionsPath(), size_error);
    if (size_error || file_size == 0 || file_size > MAX_OPTIONS_FILE_SIZE) return 0;
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(OptionsPath(), bytes)) return 0;
    if (bytes.empty() || bytes.size() > MAX_OPTIONS_FILE_SIZE) return 0;
    // Parse errors stay quiet; nothing is fetched and no entity or DTD is
    // ever expanded.
    xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), nullptr,
                                nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET);
    if (!doc) return 0;
    OptionValues v{};
    // The game never writes a document type; one that declares entities
    // could make reading the text expand without end.
    const bool ok = !doc->intSubset && !doc->extSubset && ReadOptionsDocument(doc, v);
    xmlFreeDoc(doc);
    if (!ok) return 0;
    fullscreen_option = v.fullscreen;
    controller_option = v.controller;
    key_up = v.keys[0];
    key_down = v.keys[1];
    key_left = v.keys[2];
    key_right = v.keys[3];
    key_jump = v.keys[4];
    key_start = v.keys[5];
    pad_jump = v.pads[0];
    pad_start = v.pads[1];
    upjumpoption = v.upjump;
    controljumpoption = v.controljump;
    return 1;
}

int SaveOptions() {
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) return 0;
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("options"));
    xmlDocSetRootElement(doc, root);
    AddNumber(root, "resolution", fullscreen_option);
    AddNumber(root, "control", controller_option);
    xmlNode* keyboard = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("keyboard"), nullptr);
    const int keys[6] = {key_up, key_down, key_left, key_right, key_jump, key_start};
    for (int i = 0; i < 6; ++i) AddNumber(keyboard, kKeyElements[i], keys[i]);
    xmlNode* joystick = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("joystick"), nullptr);
    AddNumber(joystick, kPadElements[0], pad_jump);
    AddNumber(joystick, kPadElements[1], pad_start);
    AddNumber(root, "upjumpoption", upjumpoption);
    AddNumber(root, "controljumpoption", controljumpoption);

    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    xmlFreeDoc(doc);
    if (!text || size <= 0) {
        if (text) xmlFree(text);
        return 0;
    }
    const bool ok = plat::WriteFileAtomic(OptionsPath(), text, std::size_t(size));
    xmlFree(text);
    return ok ? 1 : 0;
}

std::string KeyName(int code) {
    switch (code) {
    case 8: return "BACKSPACE";
    case 9: return "TAB";
    case 13: return "RETURN";
    case 19: return "PAUSE";
    case 32: return "SPACEBAR";
    case 33: return "PAGE UP";
    case 34: return "PAGE DOWN";
    case 35: return "END";
    case 36: return "HOME";
    case 37: return "LEFT ARROW";
    case 38: return "UP ARROW";
    case 39: return "RIGHT ARROW";
    case 40: return "DOWN ARROW";
    case 45: return "INSERT";
    case 46: return "DELETE";
    case 106: return "NUMPAD *";
    case 107: return "NUMPAD +";
    case 109: return "NUMPAD -";
    case 110: return "NUMPAD .";
    case 111: return "NUMPAD /";
    case 160: return "LEFT SHIFT";
    case 161: return "RIGHT SHIFT";
    case 162: return "LEFT CTRL";
    case 163: return "RIGHT CTRL";
    case 164: return "LEFT ALT";
    case 165: return "RIGHT ALT";
    case 186: return ";";
    case 187: return "+";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "`";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 222: return "'";
    default: break;
    }
    if (code >= 48 && code <= 57) return std::string(1, char('0' + code - 48));
    if (code >= 65 && code <= 90) return std::string(1, char('A' + code - 65));
    if (code >= 96 && code <= 105) return "NUMPAD " + std::string(1, char('0' + code - 96));
    return {};
}

int FileReadable(const std::string& path) { return plat::FileExists(path) ? 1 : 0; }

void ConfirmContinueWithoutSaving() {
    if (!plat::Confirm(CANNOT_SAVE_OPTIONS_QUESTION)) plat::End(0);
}

void InitOptionsUnit() {
    title_font = plat::LoadImageFont("incbin::gravity_.ttf", 23, plat::SMOOTHFONT);
    plat::SetAppTitle(WINDOW_TITLE);

    bool loaded = false;
    if (FileReadable(OptionsPath())) {
        loaded = LoadOptions() == 1;
    } else {
        first_run = 1;
    }
    if (!loaded) {
        // Missing or rejected: the defaults replace it.
        if (SaveOptions() == 1) {
            LoadOptions();
        } else {
            ConfirmContinueWithoutSaving();
        }
    }
    if (controller_option == 1 && plat::JoyCount() == 0) {
        controller_option = 0;
        SaveOptions();
    }
}

void ResetOptionsState() {
    fullscreen_option = 0;
    controller_option = 0;
    key_up = 38;
    key_down = 40;
    key_left = 37;
    key_right = 39;
    key_jump = 32;
    key_start = 13;
    pad_jump = 0;
    pad_start = 1;
    upjumpoption = 1;
    controljumpoption = 1;
    first_run = 0;
}

}  // namespace kw
