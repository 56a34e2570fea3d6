/*
 * Keeps the game's settings in an XML file and turns key codes into names. Loading parses the
 * file, checks its elements against a fixed order and replaces the global options only when the
 * whole document passes. Saving writes that same order from the same name and field tables, so
 * both sides have to change together. InitOptionsUnit joins the two at the start: it loads the
 * file, or writes the current settings and loads those, and then checks the controller setting
 * against the pads present. Loading and saving answer 1 for success and 0 for failure.
 */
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

OptionSettings options;

const char* const CANNOT_SAVE_OPTIONS_QUESTION =
    "The option file \"Options.xml\" cannot be saved. It could be possibly due to limited hard drive space."
    "\rHowever, you can still continue on with the default settings, but you cannot save any "
    "changes to the options or possibly save any progresses.\rContinue anyways?";

namespace {

// Nothing the game writes comes near this; anything larger is not ours.
constexpr std::size_t MAX_OPTIONS_FILE_SIZE = 1 << 20;
// Pad buttons 0 to 16 are accepted from the file; any other number is read as 0.
constexpr int HIGHEST_PAD_BUTTON = 16;

// Entry i names the element whose value lives in entry i of kKeyFields, and the pad tables pair up
// the same way. Reordering the names alone makes existing files fail to load; reordering the
// fields alone puts their values into the wrong settings.
const char* const kKeyElements[6] = {"up", "down", "left", "right", "jump", "start"};
const char* const kPadElements[2] = {"jump", "start"};
// The settings the file's <keyboard> and <joystick> elements hold, in order.
int OptionSettings::* const kKeyFields[6] = {&OptionSettings::key_up,    &OptionSettings::key_down,
                                             &OptionSettings::key_left,  &OptionSettings::key_right,
                                             &OptionSettings::key_jump,  &OptionSettings::key_start};
int OptionSettings::* const kPadFields[2] = {&OptionSettings::pad_jump, &OptionSettings::pad_start};

// The match is exact, including case, and a null node matches nothing, so a document without a
// root is simply refused.
bool NameIs(const xmlNode* node, const char* name) {
    return node && node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The element children of a node, other kinds (text, comments) skipped.
std::vector<xmlNode*> ElementChildren(xmlNode* node) {
    // Line breaks and indentation between elements are text nodes of their own; counting them
    // would make an indented file fail the checks on the number of children. A null node gives an
    // empty list.
    std::vector<xmlNode*> out;
    for (xmlNode* c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) out.push_back(c);
    return out;
}

// The text and CDATA pieces inside an element, in order. Entity references
// are never followed, so a document type that declares entities cannot make
// the text expand.
void AppendText(const xmlNode* node, std::string& out) {
    for (const xmlNode* c = node->children; c; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content)
            out += reinterpret_cast<const char*>(c->content);
        else if (c->type == XML_ELEMENT_NODE)
            AppendText(c, out);
    }
}

// All text inside the element; false when there is none.
bool ElementText(xmlNode* node, std::string& out) {
    out.clear();
    AppendText(node, out);
    return !out.empty();
}

// Only the exact text "1" is on; "0", "2" or " 1" all read as off. An element without text is an
// error, which makes the whole file refused.
bool ReadFlag(xmlNode* node, int& value) {
    std::string text;
    if (!ElementText(node, text)) return false;
    value = text == "1" ? 1 : 0;
    return true;
}

// Children named exactly `names`, in order, each with text.
bool ReadNumberList(xmlNode* parent, const char* const* names, int count, std::vector<std::string>& texts) {
    // The count is checked first, so the loop can index kids by i, and a missing, extra or
    // misplaced element fails the list. The texts stay strings because keys and pad buttons have
    // different valid ranges, which the caller applies.
    std::vector<xmlNode*> kids = ElementChildren(parent);
    if (int(kids.size()) != count) return false;
    texts.assign(count, {});
    for (int i = 0; i < count; ++i) {
        if (!NameIs(kids[i], names[i])) return false;
        if (!ElementText(kids[i], texts[i])) return false;
    }
    return true;
}

// Fills v as it goes, so after a false return v may hold a mix of old and new values; the caller
// passes a copy and drops it then. A wrong structure refuses the file, while a number out of range
// only turns that one setting into 0.
bool ReadOptionsDocument(xmlDoc* doc, OptionSettings& v) {
    xmlNode* root = xmlDocGetRootElement(doc);
    if (!NameIs(root, "options")) return false;
    std::vector<xmlNode*> kids = ElementChildren(root);
    static const char* const kOrder[6] = {"resolution", "control", "keyboard",
                                          "joystick",   "upjumpoption", "controljumpoption"};
    if (kids.size() != 6) return false;
    for (int i = 0; i < 6; ++i)
        if (!NameIs(kids[i], kOrder[i])) return false;

    if (!ReadFlag(kids[0], v.fullscreen_option) || !ReadFlag(kids[1], v.controller_option)) return false;

    std::vector<std::string> texts;
    if (!ReadNumberList(kids[2], kKeyElements, 6, texts)) return false;
    for (int i = 0; i < 6; ++i) {
        int code = TextToInt(texts[i]);
        // A code counts as valid when KeyName has a name for it: 65 is "A" and is kept, 7 has no
        // name and becomes 0.
        v.*kKeyFields[i] = KeyName(code).empty() ? 0 : code;
    }
    if (!ReadNumberList(kids[3], kPadElements, 2, texts)) return false;
    for (int i = 0; i < 2; ++i) {
        int button = TextToInt(texts[i]);
        v.*kPadFields[i] = button >= 0 && button <= HIGHEST_PAD_BUTTON ? button : 0;
    }
    return ReadFlag(kids[4], v.upjumpoption) && ReadFlag(kids[5], v.controljumpoption);
}

// libxml2 copies both the name and the content into the new node, so the local string may go out
// of scope afterwards.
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
    // Checked again on the bytes actually read, since the file can change after its size was asked
    // for. The limit also keeps the size within the int that xmlReadMemory takes.
    if (bytes.empty() || bytes.size() > MAX_OPTIONS_FILE_SIZE) return 0;
    // Parse errors stay quiet; nothing is fetched and no entity or DTD is
    // ever expanded.
    xmlDoc* doc = xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), nullptr,
                                nullptr, XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NONET);
    if (!doc) return 0;
    // Read into a copy, so that a file refused halfway changes nothing.
    OptionSettings v = options;
    // A document type is read past like a comment: no DTD is loaded and no
    // entity is expanded, so the settings in the file still count.
    const bool ok = ReadOptionsDocument(doc, v);
    // The settings in v are plain numbers by now, so nothing in it points into the document being
    // freed.
    xmlFreeDoc(doc);
    if (!ok) return 0;
    options = v;
    return 1;
}

// Writes the global options as they stand. The order of the elements must stay the one
// ReadOptionsDocument checks, or the next load refuses the file.
int SaveOptions() {
    xmlDoc* doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!doc) return 0;
    xmlNode* root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("options"));
    // From here the document owns the root and everything added below it, so the one xmlFreeDoc
    // releases the whole tree.
    xmlDocSetRootElement(doc, root);
    AddNumber(root, "resolution", fullscreen_option);
    AddNumber(root, "control", controller_option);
    xmlNode* keyboard = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("keyboard"), nullptr);
    for (int i = 0; i < 6; ++i) AddNumber(keyboard, kKeyElements[i], options.*kKeyFields[i]);
    xmlNode* joystick = xmlNewChild(root, nullptr, reinterpret_cast<const xmlChar*>("joystick"), nullptr);
    for (int i = 0; i < 2; ++i) AddNumber(joystick, kPadElements[i], options.*kPadFields[i]);
    AddNumber(root, "upjumpoption", upjumpoption);
    AddNumber(root, "controljumpoption", controljumpoption);

    // xmlDocDumpMemory allocates this buffer and the caller owns it, so both ways out release it
    // with xmlFree, the successful one only after the write.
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

// Gives the name of a key, or an empty string for a code it does not know. ReadOptionsDocument
// uses that empty string as its validity test, so removing a code here also makes a saved setting
// with that key load as 0.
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
    // Digits, letters and numpad digits follow in unbroken runs, so the offset into the run gives
    // the character: 67 is 'A' + 2, "C", and 98 is '0' + 2, "NUMPAD 2".
    if (code >= 48 && code <= 57) return std::string(1, char('0' + code - 48));
    if (code >= 65 && code <= 90) return std::string(1, char('A' + code - 65));
    if (code >= 96 && code <= 105) return "NUMPAD " + std::string(1, char('0' + code - 96));
    return {};
}

int FileReadable(const std::string& path) { return plat::FileExists(path) ? 1 : 0; }

// Returns only if the player agrees to go on; otherwise it asks the platform to end the program.
void ConfirmContinueWithoutSaving() {
    if (!plat::Confirm(CANNOT_SAVE_OPTIONS_QUESTION)) plat::End(0);
}

// Only a missing file sets first_run; one that exists but is refused is replaced without it.
// SaveOptions writes whatever options holds at that moment, so this has to run before anything
// changes the settings, or the replacement file would not hold the defaults.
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
    // With no pad connected, a stored controller setting of 1 falls back to 0. The change is saved
    // too, so connecting a pad before the next start does not bring the old setting back.
    if (controller_option == 1 && plat::JoyCount() == 0) {
        controller_option = 0;
        SaveOptions();
    }
}

}  // namespace kw
