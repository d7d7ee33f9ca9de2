#include "vyksignaldefaults.h"
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykproperty.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What one signal holds for the property: "-" when nothing, else the value
// with its type (S text, I integer).
std::string Held(const Vyk_Edge& signal, const std::string& name) {
    const Vyk_Property* value = signal.GetOwnProperty(name);
    if (!value) return "-";
    if (value->GetValueType() == Vyk_Property::INT32) return "I" + std::to_string(value->GetPropertyInt32());
    return "S" + value->GetPropertyString();
}

// A default goes onto a signal that lacks the property and comes off it
// after the run; a value the netlist gave stays, whether it equals the
// default or not, in either type, and so does a value the run itself set
// afterwards in place of the default.
TEST(SignalDefaults, OnlyWhatTheDefaultsAddedComesOff) {
    struct Case {
        const char* what;
        const char* given;  // null: the signal lacks the property
        bool integer;
        const char* during;
        const char* after;
    } cases[] = {
        {"lacked", nullptr, false, "Syes", "-"},
        {"given another text", "no", false, "Sno", "Sno"},
        {"given the default's text", "yes", false, "Syes", "Syes"},
        {"given the default's letters in another case", "YES", false, "SYES", "SYES"},
        {"given the default's number", "2", true, "I2", "I2"},
        {"given another number", "3", true, "I3", "I3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.integer ? "opt_level" : "decoder_extract";
        const std::string value = c.integer ? "2" : "yes";
        Vyk_Graph graph;
        Vyk_HierBlock* top = graph.CreateBlockTop("t");
        Vyk_Edge_Ptr signal = top->CreateEdge("s");
        Vyk_Edge_Ptr other = top->CreateEdge("o");
        if (c.given && c.integer) signal->AddPropertyInt32(name, std::stoi(c.given));
        else if (c.given) signal->AddPropertyString(name, c.given);
        Vyk_SignalDefaults defaults;
        defaults.Set(name, value, c.integer);
        defaults.ApplyTo(graph);
        EXPECT_EQ(Held(*signal, name), c.during);
        EXPECT_EQ(Held(*other, name), c.integer ? "I2" : "Syes");
        // A default costs a signal a pointer: every signal reads one value.
        if (!c.given) {
            EXPECT_EQ(signal->GetOwnProperty(name), other->GetOwnProperty(name));
        }
        defaults.RemoveFrom(graph);
        EXPECT_EQ(Held(*signal, name), c.after);
        EXPECT_EQ(Held(*other, name), "-");
    }
}

// A block's own value is the netlist's too: its signals take no default,
// and the value stays.
TEST(SignalDefaults, ABlocksOwnValueEqualToTheDefaultStays) {
    Vyk_Graph graph;
    Vyk_HierBlock* top = graph.CreateBlockTop("t");
    top->AddPropertyString("decoder_extract", "yes");
    Vyk_Edge_Ptr signal = top->CreateEdge("s");
    signal->AddPropertyString("decoder_extract", "yes");
    Vyk_Edge_Ptr open = top->CreateEdge("o");
    Vyk_SignalDefaults defaults;
    defaults.Set("decoder_extract", "yes");
    EXPECT_EQ(defaults.ApplyTo(graph), 0u);
    defaults.RemoveFrom(graph);
    EXPECT_EQ(Held(*signal, "decoder_extract"), "Syes");
    EXPECT_EQ(Held(*open, "decoder_extract"), "-");
    const Vyk_Property* own = top->GetOwnProperty("decoder_extract");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetPropertyString(), "yes");
}

}  // namespace
