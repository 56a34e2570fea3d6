// "options.xml" with a document type declaration: its settings are read
// like those of any other file (the declaration is neither loaded nor
// expanded), instead of the file being replaced by the defaults; entities it
// declares never expand, not even a billion laughs.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "app/startup.h"
#include "core/options.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace {

// Up key 87, pad jump 2 and upjumpoption 0 all differ from the defaults, so a test can tell values
// that were read from values that were left alone.
const std::string kBody =
    "<options><resolution>0</resolution><control>0</control><keyboard><up>87</up><down>40</down>"
    "<left>37</left><right>39</right><jump>32</jump><start>13</start></keyboard><joystick><jump>2</jump>"
    "<start>1</start></joystick><upjumpoption>0</upjumpoption><controljumpoption>1</controljumpoption></options>";

// Builds a chain of entities in which each names the one before it ten times: b is ten a's, c a
// hundred, and k, ten steps on, would be 10 to the power of 10 copies of a.
std::string Laughs() {
    std::string dtd = "<!ENTITY a \"lollollollollollol\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        dtd += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) dtd += std::string("&") + char(c - 1) + ";";
        dtd += "\">";
    }
    return dtd;
}

class OptionsDoctype : public ::testing::Test {
protected:
    void SetUp() override {
        // The previous data folder is remembered and put back in TearDown, before the temporary
        // folder is destroyed along with the fixture.
        old_dir_ = plat::DataDir();
        plat::SetDataDir(dir_.path());
        kw::ResetGameState();
    }
    void TearDown() override {
        plat::SetDataDir(old_dir_);
        kw::ResetGameState();
    }
    // Binary mode keeps line ends as they are, and the temporary stream closes the file at the end
    // of the statement, before anything reads it.
    void Write(const std::string& text) { std::ofstream(kw::OptionsPath(), std::ios::binary) << text; }
    std::string Read() {
        std::ifstream in(kw::OptionsPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    kwtest::TempDir dir_;
    std::string old_dir_;
};

TEST_F(OptionsDoctype, SettingsBehindADocumentTypeAreRead) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a bare document type", "<?xml version=\"1.0\"?><!DOCTYPE options>" + kBody},
        {"an external DTD that is never fetched",
         "<?xml version=\"1.0\"?><!DOCTYPE options SYSTEM \"http://example.invalid/options.dtd\">" + kBody},
        {"entities declared but unused", "<?xml version=\"1.0\"?><!DOCTYPE options [" + Laughs() + "]>" + kBody},
    };
    for (const auto& c : cases) {
        Write(c.text);
        // Clears the values loaded by the previous case, which would otherwise satisfy the checks
        // even if this file were refused.
        kw::ResetGameState();
        EXPECT_EQ(kw::LoadOptions(), 1) << c.what;
        EXPECT_EQ(kw::key_up, 87) << c.what;
        EXPECT_EQ(kw::pad_jump, 2) << c.what;
        EXPECT_EQ(kw::upjumpoption, 0) << c.what;
    }
}

// Startup replaces a refused file by the defaults, so the file must still hold exactly the same
// text afterwards.
TEST_F(OptionsDoctype, AStartWithSuchAFileKeepsIt) {
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE options>" + kBody;
    Write(text);
    kw::InitOptionsUnit();
    EXPECT_EQ(kw::first_run, 0);
    EXPECT_EQ(kw::key_up, 87);
    EXPECT_EQ(Read(), text) << "not replaced by the defaults";
}

TEST_F(OptionsDoctype, ABillionLaughsNeverExpands) {
    std::string body = kBody;
    // The 11 is the length of the text being replaced. The reference to k sits inside a setting
    // that is read, so the loader cannot simply pass over it.
    body.replace(body.find("<up>87</up>"), 11, "<up>&k;87</up>");
    Write("<?xml version=\"1.0\"?><!DOCTYPE options [" + Laughs() + "]>" + body);
    const auto start = std::chrono::steady_clock::now();
    const int result = kw::LoadOptions();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Both outcomes are accepted, a file read without the reference or a file refused; what counts
    // is the time taken and that no other key value appears.
    if (result == 1) {
        EXPECT_EQ(kw::key_up, 87) << "the reference is left out, never expanded";
    } else {
        EXPECT_EQ(kw::key_up, 38) << "a refused file changes nothing";
    }
}

}  // namespace
