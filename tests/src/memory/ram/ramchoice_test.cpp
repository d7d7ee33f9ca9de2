// How a memory is implemented: extraction switches, styles, flip-flops in
// register mode, the multi-port LUT RAM and the small-memory filter.
#include "ramtestmemory.h"

#include "netlist/vykhdltype.h"
#include "netlist/vykproperties.h"
#include "netlist/vykproperty.h"
#include "util/vykdevice.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

namespace {

// Checks how a memory's implementation is decided from its properties, shape, port counts, device
// keys and parameters. The table-driven tests build a new RamTestMemory for each row, so a
// property added for one row cannot reach the next. They add properties to the memory or set
// dimensions on its util, then compare the answer with the row. Those dimensions are set apart
// from the netlist text, which lets one 16x8 memory stand for many shapes. The tests that apply a
// style look instead at the properties written on a node that plays the RAM instance.
const char* const kRam16x8 =
    "top block t\n"
    "  port in clk : bit\n  port in we : bit\n  port in a : unsigned(3 downto 0)\n"
    "  port in din : array(7 downto 0)\n  port out dout : array(7 downto 0)\n"
    "  signal mem : array(0 to 15) of array(7 downto 0)\n"
    "  op one Const[\"1\"] -> one\n"
    "  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n"
    "  op rd MemoryRead (memory=mem, address=a, enable=one) -> dout\n"
    "end\n";

// Nothing writes this memory: a 32-bit constant drives it, so it serves as the ROM of these tests.
// Cut into bytes, the constant reads 1, 2, 3, 4.
const char* const kRom4x8 =
    "top block t\n"
    "  port in a : unsigned(1 downto 0)\n  port out dout : array(7 downto 0)\n"
    "  signal mem : array(0 to 3) of array(7 downto 0)\n"
    "  op one Const[\"1\"] -> one\n"
    "  op c Const[\"00000001000000100000001100000100\"] -> mem\n"
    "  op rd MemoryRead (memory=mem, address=a, enable=one) -> dout\n"
    "end\n";

// A missing property becomes "(none)", so a table row can expect absence with the same string
// comparison as a value.
std::string StyleOf(const Vyk_Property* prop) { return prop ? prop->GetPropertyString() : std::string("(none)"); }

TEST(RamChoice, ExtractionSwitch) {
    struct Case {
        const char* text;
        const char* name;
        const char* value;
        bool disabled;
    };
    // "no" and "false" switch extraction off, the latter in either case, but "0" does not. A
    // written memory ignores rom_extract, while the ROM obeys both names, so either one is enough
    // to disable it.
    const Case cases[] = {
        {kRam16x8, "ram_extract", "no", true},   {kRam16x8, "ram_extract", "FALSE", true},
        {kRam16x8, "ram_extract", "0", false},   {kRam16x8, "ram_extract", "yes", false},
        {kRam16x8, "rom_extract", "no", false},  {kRom4x8, "rom_extract", "no", true},
        {kRom4x8, "ram_extract", "false", true}, {kRom4x8, "rom_extract", "yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        RamTestMemory m(c.text);
        m.memory->AddPropertyString(c.name, c.value);
        EXPECT_EQ(c.disabled, m.util.IsExtractDisabled(m.memory));
    }
    // The integer 0 must leave extraction on, just as the text "0" does in the table above.
    RamTestMemory m(kRam16x8);
    m.memory->AddPropertyInt32("ram_extract", 0);
    EXPECT_FALSE(m.util.IsExtractDisabled(m.memory)) << "only a text switches extraction off";
}

TEST(RamChoice, StylePropertyPrefersRomStyleUnlessAutomatic) {
    struct Case {
        const char* romStyle;  // null: absent
        const char* ramStyle;
        const char* chosen;
    };
    // A rom_style other than automatic wins over ram_style. An automatic one gives way only to a
    // ram_style that says something else: in the "AUTO"/"auto" row the upper-case spelling shows
    // that the answer is still the rom_style.
    const Case cases[] = {
        {"block", "distributed", "block"}, {"auto", "distributed", "distributed"},
        {"auto", nullptr, "auto"},         {"AUTO", "auto", "AUTO"},
        {nullptr, "block", "block"},       {nullptr, nullptr, "(none)"},
    };
    for (const Case& c : cases) {
        RamTestMemory m(kRam16x8);
        if (c.romStyle) m.memory->AddPropertyString("rom_style", c.romStyle);
        if (c.ramStyle) m.memory->AddPropertyString("ram_style", c.ramStyle);
        const Vyk_PropertyDecl* governing = m.util.GoverningStyle(m.memory);
        // The governing declaration only says which property decides; its text is then read from
        // the memory.
        EXPECT_EQ(c.chosen, governing ? governing->Text(m.memory) : std::string("(none)"));
    }
}

// Without a property the style reads "auto" and the type code is distributed. The style text keeps
// its spelling, while the type code accepts "BLOCK" in upper case. "pipe_block" is not taken as
// block here: the type code falls back to distributed.
TEST(RamChoice, RamStyleAndTypeCode) {
    RamTestMemory m(kRam16x8);
    EXPECT_EQ("auto", m.util.GetRamStyle());
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, Vyk_RAMUtil::GetRamTypeCode(m.memory));
    m.memory->AddPropertyString("ram_style", "BLOCK");
    EXPECT_EQ("BLOCK", m.util.GetRamStyle());
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_BLOCK, Vyk_RAMUtil::GetRamTypeCode(m.memory));
    m.memory->AddPropertyString("ram_style", "pipe_block");
    EXPECT_EQ(Vyk_MacroRam::RAM_TYPE_DISTRIBUTED, Vyk_RAMUtil::GetRamTypeCode(m.memory));
}

TEST(RamChoice, ApplyRamStyleOnTheInstance) {
    struct Case {
        const char* style;
        bool powerDevice;
        const char* ramStyle;
        const char* pipelined;
        const char* power;
    };
    // Plain styles are copied as spelled, so "Block" stays "Block". A pipe_ prefix is split into
    // the bare lower-case style plus ram_pipelined, and a power style becomes "block". The power
    // text is kept in ram_power in the row with the device key at 1, not in the one with it at 0.
    // An unknown style writes nothing, even with the key at 1.
    const Case cases[] = {
        {"distributed", false, "distributed", "(none)", "(none)"},
        {"Block", false, "Block", "(none)", "(none)"},
        {"pipe_distributed", false, "distributed", "yes", "(none)"},
        {"PIPE_BLOCK", false, "block", "yes", "(none)"},
        {"BLOCK_POWER1", false, "block", "(none)", "(none)"},
        {"block_power2", true, "block", "(none)", "block_power2"},
        {"unknown", true, "(none)", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        ScopedDeviceKey talvena("IS_TALVENA_TECH", c.powerDevice ? 1 : 0);
        RamTestMemory m(kRam16x8);
        // A large memory: never small for a block RAM.
        m.util.SetDepth(1 << 14, 1 << 14);
        // 16384 words of 36 bits make 589824 bits.
        m.util.SetOrigWidth(36);
        m.memory->AddPropertyString("ram_style", c.style);
        Vyk_Node* instance = m.Node("rd");
        m.util.ApplyStyleProperty(instance, Vyk_Prop::RAM_STYLE);
        // The style was put on the memory, so whatever the instance itself holds must have been
        // written by ApplyStyleProperty.
        EXPECT_EQ(c.ramStyle, StyleOf(instance->GetOwnProperty("ram_style")));
        EXPECT_EQ(c.pipelined, StyleOf(instance->GetOwnProperty("ram_pipelined")));
        EXPECT_EQ(c.power, StyleOf(instance->GetOwnProperty("ram_power")));
    }
}

// The memory carries both styles with different values, so the result shows which one the second
// argument selected. In both calls the value lands in the instance's ram_style, also when it came
// from rom_style.
TEST(RamChoice, RomInstanceTakesTheRomStyle) {
    RamTestMemory m(kRom4x8);
    m.memory->AddPropertyString("rom_style", "distributed");
    m.memory->AddPropertyString("ram_style", "block");
    Vyk_Node* instance = m.Node("rd");
    instance->AddPropertyString("isrom", "yes");
    m.util.ApplyStyleProperty(instance, Vyk_Prop::ROM_STYLE);
    EXPECT_EQ("distributed", StyleOf(instance->GetOwnProperty("ram_style")));
    // Clears the first result, so that the next value can only come from the second call.
    instance->RemoveProperty("ram_style");
    m.util.ApplyStyleProperty(instance, Vyk_Prop::RAM_STYLE);
    EXPECT_EQ("block", StyleOf(instance->GetOwnProperty("ram_style")));
}

TEST(RamChoice, MultiPortLutRam) {
    struct Case {
        int depth, width, writes, ports, lutramMaxPort;
        const char* style;
        bool pipelined;
        bool expected;
    };
    // Two rows are accepted as bases: 128x8 with two ports and 16x8 with three. Rows two to five
    // change one thing in the first base: pipelining, the device's port limit, or the style. Rows
    // seven to nine change the width, the writes or the ports of the second. The last row, 48 deep
    // with four ports, is refused although the limit is 4.
    const Case cases[] = {
        {128, 8, 1, 2, 4, "distributed", false, true},       {128, 8, 1, 2, 4, "distributed", true, false},
        {128, 8, 1, 2, 2, "distributed", false, false},      {128, 8, 1, 2, 4, "auto", false, false},
        {128, 8, 1, 2, 4, "pipe_distributed", false, false}, {16, 8, 1, 3, 4, "distributed", false, true},
        {16, 7, 1, 3, 4, "distributed", false, false},       {16, 8, 2, 3, 4, "distributed", false, false},
        {16, 8, 1, 2, 4, "distributed", false, false},       {48, 8, 1, 4, 4, "distributed", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << "x" << c.width << " writes " << c.writes << " ports " << c.ports
                                        << " max " << c.lutramMaxPort << " " << c.style);
        ScopedDeviceKey maxPort("LUTRAM_MAXPORT", c.lutramMaxPort);
        RamTestMemory m(kRam16x8);
        m.memory->AddPropertyString("ram_style", c.style);
        // Pipelining can arrive as this separate property or as the pipe_ prefix of the style, and
        // either one rules the multi-port form out.
        if (c.pipelined) m.memory->AddPropertyString("ram_pipelined", "yes");
        m.util.SetDepth(c.depth, c.depth);
        m.util.SetShape(c.width, 4);
        m.util.SetPortCounts(c.writes, c.ports);
        EXPECT_EQ(c.expected, m.util.PreferMultiPortLutRam());
    }
}

TEST(RamChoice, FlipFlopsInRegisterMode) {
    struct Case {
        const char* text;
        int depth, width, addressWidth, writes, ports;
        const char* style;
        bool expected;
    };
    // The netlist text decides only whether the memory has a writer; depth, width and ports come
    // from the row. The last two rows differ in depth alone, four words against three, and so mark
    // the boundary for a ROM.
    const Case cases[] = {
        {kRam16x8, 4, 2, 2, 1, 1, nullptr, true},    // tiny: flip-flops
        {kRam16x8, 4, 2, 2, 1, 1, "block", false},   // a style was asked
        {kRam16x8, 4, 2, 2, 2, 3, nullptr, false},   // many ports
        {kRam16x8, 16, 8, 4, 1, 1, nullptr, false},  // real writer
        {kRom4x8, 4, 8, 2, 0, 1, nullptr, false},    // four words are not small
        {kRom4x8, 3, 8, 2, 0, 1, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << "x" << c.width << " style " << (c.style ? c.style : "-"));
        RamTestMemory m(c.text);
        if (c.style) m.memory->AddPropertyString("ram_style", c.style);
        m.util.SetRegisterMode(true);
        m.util.SetDepth(c.depth, c.depth);
        m.util.SetShape(c.width, c.addressWidth);
        m.util.SetPortCounts(c.writes, c.ports);
        EXPECT_EQ(c.expected, m.util.PreferFlipFlops(m.memory));
        // The same memory with the same shape must be refused once register mode is off, including
        // the rows that were accepted just above.
        m.util.SetRegisterMode(false);
        EXPECT_FALSE(m.util.PreferFlipFlops(m.memory));
    }
}

TEST(RamChoice, SmallMemoryFilter) {
    {
        // At -1 the depth decides, not the number of bits: 3 words of 1000 bits are small, 4 words
        // of one bit are not.
        ScopedParam unset("smartromfilter", -1);
        EXPECT_TRUE(IsSmallMemory(3, 1000));
        EXPECT_FALSE(IsSmallMemory(4, 1));
    }
    // The limits in the comments below hold for this parameter together with four inputs per LUT.
    ScopedParam smart("smartromfilter", 1);
    ScopedDeviceKey lut("NB_INPUT_PER_LUT", 4);
    EXPECT_TRUE(IsSmallMemory(16, 4));    // 64 bits <= 2^6
    EXPECT_FALSE(IsSmallMemory(16, 5));   // 80 bits, 16 entries >= 8
    EXPECT_TRUE(IsSmallMemory(2, 40));    // 2 entries: 40 > 4 * 150 / 100
    EXPECT_FALSE(IsSmallMemory(7, 100));  // 100 <= 128 * 150 / 100
    // One bit over the limit of the line above: 128 * 150 / 100 is 192.
    EXPECT_TRUE(IsSmallMemory(7, 193));
    // The product is 2^40 bits. Cut to 32 bits it would be 0, which would pass the 64-bit test and
    // make this memory small.
    EXPECT_FALSE(IsSmallMemory(1 << 20, 1 << 20)) << "no overflow on huge memories";
}

TEST(RamChoice, PlacementTextsAndConstants) {
    RamTestMemory m(kRom4x8);
    EXPECT_EQ("", m.util.GetLocProperty());
    m.memory->AddPropertyString("LOC", "RAMB_X0Y1");
    // An integer on purpose: RLOC is present, yet its getter must answer as if it were absent.
    m.memory->AddPropertyInt32("RLOC", 3);
    EXPECT_EQ("RAMB_X0Y1", m.util.GetLocProperty());
    EXPECT_EQ("", m.util.GetRlocProperty()) << "a placement that is not a text is ignored";
    // The width of a memory counts all its bits: 4 words of 8.
    EXPECT_EQ(32, Vyk_HdlType::WidthOf(m.memory));
    EXPECT_EQ("00000001000000100000001100000100", Vyk_RAMUtil::GetDrivingConstValue(m.memory));
    EXPECT_EQ("1", Vyk_RAMUtil::GetConstNodeValue(m.Node("one")));
    EXPECT_EQ("", Vyk_RAMUtil::GetConstNodeValue(m.Node("rd")));
    // A MemoryRead drives dout, not a constant, so the answer is empty rather than the content of
    // the memory behind it.
    EXPECT_EQ("", Vyk_RAMUtil::GetDrivingConstValue(m.Edge("dout")));
}

}  // namespace
