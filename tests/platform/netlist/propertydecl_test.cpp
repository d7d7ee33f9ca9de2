#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Inherit = Vyk_PropertyHelper::Inherit;
constexpr Inherit OWN = Vyk_PropertyHelper::INHERIT_NONE;
constexpr Inherit ENCLOSING = Vyk_PropertyHelper::INHERIT_ENCLOSING;
constexpr Inherit HIERARCHY = Vyk_PropertyHelper::INHERIT_HIERARCHY;

struct SourceFile {
    std::string path;
    std::string text;
};

std::filesystem::path Root() { return std::filesystem::path(EXAMPLES_DIR).parent_path(); }

std::vector<SourceFile> LibrarySources() {
    std::vector<SourceFile> all;
    for (const char* tree : {"src", "platform"})
        for (const auto& file : std::filesystem::recursive_directory_iterator(Root() / tree)) {
            const std::string extension = file.path().extension().string();
            if (extension != ".cpp" && extension != ".h" && extension != ".inc") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            all.push_back({file.path().lexically_relative(Root()).string(), text.str()});
        }
    return all;
}

// Where a look-up by a bare name is allowed: the holder itself, and the
// declarations that call it.
bool ReadsByName(const std::string& path) {
    for (const char* own : {"platform/netlist/vykproperty.", "platform/netlist/vykpropertydecl."})
        if (path.compare(0, std::strlen(own), own) == 0) return true;
    return false;
}

const std::regex kByName("\\b(GetProperty|GetOwnProperty)\\s*\\(");
// A declaration made anywhere but in the table: Vyk_PropertyDecl x(...),
// Vyk_PropertyDecl{...} or Vyk_PropertyDecl(...).
const std::regex kMadeHere("\\bVyk_PropertyDecl\\s*(\\w+\\s*)?[({]");

// A read through a bare name could climb otherwise than the property's
// other readers, and would escape the driver's list: the library reads
// properties only through their declarations, and declares them only in
// the table.
TEST(PropertyDecl, TheLibraryReadsPropertiesOnlyThroughTheirDeclarations) {
    // The scan sees the forms it refuses.
    EXPECT_TRUE(std::regex_search("node->GetProperty(\"KEEP\", 1)", kByName));
    EXPECT_TRUE(std::regex_search("if (edge->GetOwnProperty (name))", kByName));
    EXPECT_FALSE(std::regex_search("Vyk_Prop::KEEP.IsSet(node)", kByName));
    EXPECT_TRUE(std::regex_search("const Vyk_PropertyDecl kMine(\"mine\", ", kMadeHere));
    EXPECT_FALSE(std::regex_search("const Vyk_PropertyDecl& declared) {", kMadeHere));

    int scanned = 0;
    for (const SourceFile& file : LibrarySources()) {
        ++scanned;
        if (ReadsByName(file.path)) continue;
        // The searches are slow: only where the words occur at all.
        const bool mayRead =
            file.text.find("GetProperty") != std::string::npos || file.text.find("GetOwnProperty") != std::string::npos;
        if (mayRead && std::regex_search(file.text, kByName)) {
            ADD_FAILURE() << file.path << " reads a property by its bare name";
        }
        if (file.path != "platform/netlist/vykproperties.cpp" &&
            file.text.find("Vyk_PropertyDecl") != std::string::npos && std::regex_search(file.text, kMadeHere)) {
            ADD_FAILURE() << file.path << " declares a property of its own";
        }
    }
    EXPECT_GT(scanned, 300);
}

// A declaration nobody reads is a name the driver accepts for nothing.
TEST(PropertyDecl, EveryDeclarationIsUsed) {
    std::ifstream in(Root() / "platform/netlist/vykpropertytable.inc");
    std::stringstream table;
    table << in.rdbuf();
    const std::string rows = table.str();
    std::string users;
    for (const SourceFile& file : LibrarySources())
        if (file.path.find("platform/netlist/vykpropert") != 0) users += file.text;
    int declared = 0;
    const std::regex row("(?:^|\n)VYK_PROPERTY(?:_SPELT)?\\((\\w+),");
    for (std::sregex_iterator it(rows.begin(), rows.end(), row), end; it != end; ++it) {
        ++declared;
        const std::string id = (*it)[1];
        EXPECT_NE(users.find("Vyk_Prop::" + id), std::string::npos) << id << " is read nowhere";
    }
    EXPECT_EQ(declared, static_cast<int>(Vyk_PropertyDecl::All().size()));
}

std::string Folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The holders match names without regard to letter case: two declarations
// of "init" and "INIT" would be one property read with two modes.
TEST(PropertyDecl, EachPropertyIsDeclaredOnceAndTakesTheValuesItNames) {
    std::set<std::string> names;
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All()) {
        EXPECT_TRUE(names.insert(Folded(declared->Name())).second) << declared->Name();
        if (declared->OtherSpelling()) {
            EXPECT_EQ(Folded(declared->OtherSpelling()), Folded(declared->Name())) << declared->Name();
        }
        const bool choice = declared->GetValues() == Vyk_PropertyDecl::Values::CHOICE;
        EXPECT_EQ(choice, declared->Choices() != nullptr) << declared->Name();
        EXPECT_TRUE(declared->Allows(declared->GetInherit())) << declared->Name();
    }
    EXPECT_GT(names.size(), 80u);
}

// One definition instantiated once in the top block: the declared mode
// decides how far a read climbs from a signal of the definition.
TEST(PropertyDecl, AReadClimbsAsTheDeclarationSays) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_HierBlock* def = graph.CreateBlockDef("sub");
    top->CreateBlockInst("u", def);
    Vyk_Edge_Ptr signal = def->CreateEdge("s");
    def->AddPropertyString("KEEP", "yes");
    def->AddPropertyString("ram_extract", "no");
    def->AddPropertyString("NOREDUCE", "yes");
    top->AddPropertyString("async_to_sync", "yes");
    top->AddPropertyString("use_macblk", "yes");
    struct Case {
        const Vyk_PropertyDecl& declared;
        bool withMode;
        Inherit mode;
        bool found;
    } cases[] = {
        {Vyk_Prop::KEEP, false, OWN, true},              // ENCLOSING: the block's
        {Vyk_Prop::KEEP, true, OWN, false},              // an operator's own only
        {Vyk_Prop::RAM_EXTRACT, false, OWN, false},      // OWN: not the block's
        {Vyk_Prop::NOREDUCE, false, OWN, true},          // the marker honours the block's
        {Vyk_Prop::NOREDUCE, true, OWN, false},          // the multiplexer inference does not
        {Vyk_Prop::ASYNC_TO_SYNC, false, OWN, true},     // HIERARCHY: through the instance
        {Vyk_Prop::USE_MACBLK, true, ENCLOSING, false},  // the block, not what instantiates it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared.Name()) + (c.withMode ? " with a mode" : ""));
        ASSERT_TRUE(!c.withMode || c.declared.Allows(c.mode));
        EXPECT_EQ(c.found, c.withMode ? c.declared.IsSet(signal, c.mode) : c.declared.IsSet(signal));
    }
    EXPECT_FALSE(Vyk_Prop::RAM_EXTRACT.Allows(ENCLOSING));
    EXPECT_FALSE(Vyk_Prop::RAM_EXTRACT.Allows(HIERARCHY));
    EXPECT_FALSE(Vyk_Prop::KEEP.IsSet(static_cast<const Vyk_PropertyHolder*>(nullptr)));
}

// Every declaration, set on the block of a definition and on the block that
// instantiates it, read from a signal of the definition: its declared mode
// and each other mode it allows climb as far as the mode says, through the
// raw look-up and the typed readers alike.
TEST(PropertyDecl, EveryDeclarationClimbsByItsModeAndNoFurther) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    Vyk_HierBlock* def = graph.CreateBlockDef("sub");
    top->CreateBlockInst("u", def);
    Vyk_Edge_Ptr signal = def->CreateEdge("s");
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All()) {
        def->AddPropertyString(declared->Name(), "no");
        top->AddPropertyString(declared->Name(), "false");
    }
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All()) {
        for (const Inherit mode : {OWN, ENCLOSING, HIERARCHY}) {
            if (!declared->Allows(mode)) continue;
            SCOPED_TRACE(std::string(declared->Name()) + " mode " + std::to_string(static_cast<int>(mode)));
            const bool byDeclaration = mode == declared->GetInherit();
            const Vyk_Property* found =
                byDeclaration ? declared->WholeProperty(signal) : declared->WholeProperty(signal, mode);
            const std::string text =
                byDeclaration ? declared->Text(signal.get()) : declared->Text(signal.get(), mode, "");
            // The definition's own block answers first, up the hierarchy too.
            const std::string expected = mode == OWN ? "" : "no";
            EXPECT_EQ(found ? found->GetPropertyString() : "", expected);
            EXPECT_EQ(text, expected);
            EXPECT_EQ(byDeclaration ? declared->IsOff(signal.get()) : declared->IsOff(signal.get(), mode), mode != OWN);
        }
    }
    // The instantiating block is reached only through the hierarchy.
    Vyk_HierBlock* bare = graph.CreateBlockDef("bare");
    top->CreateBlockInst("v", bare);
    Vyk_Edge_Ptr inBare = bare->CreateEdge("t");
    EXPECT_EQ(Vyk_Prop::ASYNC_TO_SYNC.Text(inBare.get()), "false");
    EXPECT_EQ(Vyk_Prop::KEEP.Text(inBare.get()), "");
}

// Every property that is turned on or off reads yes, no, true and false
// in any letter case alike, through the one reader of its declaration: no
// reader takes "no" and misses "false".
TEST(PropertyDecl, EveryYesNoPropertyReadsEachSpellingAlike) {
    struct Spelling {
        const char* value;
        bool off;
        const char* choice;
    };
    const Spelling spellings[] = {
        {"yes", false, "yes"},   {"YES", false, "yes"},    {"Yes", false, "yes"},    {"true", false, "true"},
        {"TRUE", false, "true"}, {"tRuE", false, "true"},  {"no", true, "no"},       {"NO", true, "no"},
        {"No", true, "no"},      {"false", true, "false"}, {"FALSE", true, "false"}, {"False", true, "false"},
        {"maybe", false, ""},    {"", false, ""},          {"no ", false, ""},
    };
    int yesNo = 0;
    for (const Vyk_PropertyDecl* declared : Vyk_PropertyDecl::All()) {
        if (declared->GetValues() != Vyk_PropertyDecl::Values::CHOICE) continue;
        const std::string choices = std::string("|") + declared->Choices() + "|";
        if (choices.find("|no|") == std::string::npos || choices.find("|false|") == std::string::npos) continue;
        ++yesNo;
        for (const Spelling& spelling : spellings) {
            SCOPED_TRACE(std::string(declared->Name()) + "=\"" + spelling.value + "\"");
            Vyk_Graph graph;
            Vyk_HierBlock* top = graph.CreateBlockTop("top");
            Vyk_Edge_Ptr signal = top->CreateEdge("s");
            signal->AddPropertyString(declared->Name(), spelling.value);
            EXPECT_EQ(declared->IsOff(signal.get()), spelling.off);
            EXPECT_EQ(declared->Choice(signal.get()), spelling.choice);
        }
        Vyk_Graph graph;
        Vyk_Edge_Ptr unset = graph.CreateBlockTop("top")->CreateEdge("s");
        EXPECT_FALSE(declared->IsOff(unset.get())) << declared->Name();
        EXPECT_EQ(declared->Choice(unset.get()), "") << declared->Name();
    }
    EXPECT_GE(yesNo, 20);
}

}  // namespace

// An integer property given as text counts only when the whole text is a
// decimal integer: "8x" is no depth of 8 words, nor " 8" nor "" one.
TEST(PropertyDecl, AnIntegerTextCountsOnlyWhenItIsWhollyANumber) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("top");
    const struct {
        const char* text;
        int read;
    } cases[] = {
        {"8", 8}, {"-3", -3},  {"8x", -1},  {"8 ", -1},          {"x8", -1},
        {"", -1}, {"0x8", -1}, {"8.0", -1}, {"99999999999", -1}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("ORIG_DEPTH=\"") + c.text + "\"");
        Vyk_Edge_Ptr memory = top->CreateEdge(std::string("m") + std::to_string(&c - cases));
        memory->AddPropertyString(Vyk_Prop::ORIG_DEPTH.Name(), c.text);
        EXPECT_EQ(c.read, Vyk_Prop::ORIG_DEPTH.Integer(memory, -1));
    }
}
