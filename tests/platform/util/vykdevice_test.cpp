/*
 * Checks the key table of the current target device: the built-in generic one, one read from a
 * vyk2.acd file in the target's directory, and scoped changes to single keys. Vyk_Device selects
 * the target, and Vyk_Env reads the same table. The current target is shared by the whole program,
 * so tests start from the generic target or return to it through the DeviceDir destructor.
 */
#include "util/vykdevice.h"
#include "support/vyktempdir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

// A data directory with one target directory, removed afterwards.
class DeviceDir {
public:
    // Also runs when an ASSERT leaves the test early, so a loaded target cannot leak into the next
    // test. The body runs before dir_ is destroyed, so the target is switched while its files
    // still exist.
    ~DeviceDir() { Vyk_Device::UseGenericTarget(); }
    void Write(const std::string& target, const std::string& content) {
        // The stream below can create the file but not its directory, so the directory must come
        // first.
        mkdir(dir_.File(target).c_str(), 0755);
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before LoadTarget reads it.
        std::ofstream(dir_.File(target) + "/vyk2.acd") << content;
    }
    const std::string& root() const { return dir_.Path(); }

private:
    Vyk_ScopedTempDir dir_{"vyk_device_test_"};
};

}  // namespace

TEST(UtilDevice, GenericTargetKeys) {
    Vyk_Device::UseGenericTarget();
    EXPECT_EQ(Vyk_Device::GetTargetName(), "generic");
    // No key checked here holds -9, so getting it back would mean that the key is missing.
    EXPECT_EQ(Vyk_Device::GetIntKey("LUTRAM_MAXPORT", -9), 4);
    EXPECT_EQ(Vyk_Device::GetIntKey("ROM_OPT_MINSIZE", -9), 0);
    EXPECT_EQ(Vyk_Device::GetIntKey("IS_SOLAMO4_TECH", -9), 0);
    EXPECT_EQ(Vyk_Device::GetIntKey("IS_TALVENA_TECH", -9), 0);
    EXPECT_EQ(Vyk_Env::GetNbInputPerLut(), 6);
    EXPECT_TRUE(Vyk_Device::HasKey("RDADDR_COLLISION_HWCONFIG"));
    // The fallback depends on whether the key exists, not on its value: this key is present with
    // an empty text, so "dflt" is not used.
    EXPECT_EQ(Vyk_Device::GetStrKey("RDADDR_COLLISION_HWCONFIG", "dflt"), "");
    EXPECT_FALSE(Vyk_Device::HasKey("NO_SUCH_KEY"));
    EXPECT_EQ(Vyk_Device::GetIntKey("NO_SUCH_KEY", 17), 17);
    EXPECT_EQ(Vyk_Device::GetIntKey("RDADDR_COLLISION_HWCONFIG", 17), 17) << "a text key is no integer";
    // These readers take no fallback, so an absent key gives 0 or an empty text.
    EXPECT_EQ(Vyk_Env::GetDevKey()->GetInt32ByKey("NO_SUCH_KEY"), 0);
    EXPECT_EQ(Vyk_Env::GetDevKey("vyk2.acd")->GetStringByKey("NO_SUCH_KEY"), "");
}

TEST(UtilDevice, LoadTargetReadsIntegersAndTexts) {
    DeviceDir dir;
    // Covers the file syntax: comment and blank lines, '=' with and without spaces, a negative
    // number, and a quoted text followed by a comment. The quotes are not part of the value.
    dir.Write("famx",
              "# family X\nLUTRAM_MAXPORT = 2\n\nRDADDR_COLLISION_HWCONFIG = \"COLL_CFG\"  # property\n"
              "NB_INPUT_PER_LUT=4\nROM_OPT_MINSIZE = -1\n");
    std::string error;
    ASSERT_TRUE(Vyk_Device::LoadTarget("famx", dir.root(), &error)) << error;
    EXPECT_EQ(Vyk_Device::GetTargetName(), "famx");
    const PM_DEVKEY* keys = Vyk_Env::GetDevKey("vyk2.acd");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetInt32ByKey("LUTRAM_MAXPORT"), 2);
    EXPECT_EQ(keys->GetInt32ByKey("ROM_OPT_MINSIZE"), -1);
    EXPECT_EQ(keys->GetStringByKey("RDADDR_COLLISION_HWCONFIG"), "COLL_CFG");
    EXPECT_EQ(keys->GetStringByKey("LUTRAM_MAXPORT"), "2");
    EXPECT_EQ(Vyk_Env::GetNbInputPerLut(), 4);
    EXPECT_FALSE(Vyk_Device::HasKey("IS_TALVENA_TECH")) << "the file is the whole key table";
}

TEST(UtilDevice, BadFilesAndNamesLeaveTheTargetUnchanged) {
    DeviceDir dir;
    // The first line is valid on its own, so a loader that applied keys while reading would leave
    // LUTRAM_MAXPORT at 2 instead of 4.
    dir.Write("broken", "LUTRAM_MAXPORT = 2\nIS_TALVENA_TECH = yes\n");
    dir.Write("dup", "A = 1\nA = 2\n");
    dir.Write("open", "A = \"x\n");
    Vyk_Device::UseGenericTarget();
    const std::pair<const char*, std::string> cases[] = {
        {"broken", dir.root() + "/broken/vyk2.acd:2: "},       {"dup", dir.root() + "/dup/vyk2.acd:2: "},
        {"open", dir.root() + "/open/vyk2.acd:1: "},           {"missing", dir.root() + "/missing/vyk2.acd:0: "},
        {"../broken", dir.root() + "/../broken/vyk2.acd:0: "}, {"", dir.root() + "/vyk2.acd:0: "},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Vyk_Device::LoadTarget(c.first, dir.root(), &error)) << c.first;
        // rfind with position 0 can match only at the start, which makes this a prefix test and
        // leaves the wording after it free.
        EXPECT_EQ(error.rfind(c.second, 0), 0u) << error;
        EXPECT_EQ(Vyk_Device::GetTargetName(), "generic");
        EXPECT_EQ(Vyk_Device::GetIntKey("LUTRAM_MAXPORT", -9), 4);
    }
    std::string error;
    // No directory named generic was written under this root, so the load must fall back to the
    // built-in keys.
    EXPECT_TRUE(Vyk_Device::LoadTarget("generic", dir.root(), &error)) << "built in when no file";
}

TEST(UtilDevice, ScopedKeyRestoresValueOrAbsence) {
    Vyk_Device::UseGenericTarget();
    {
        ScopedDeviceKey lut("LUTRAM_MAXPORT", 2);
        ScopedDeviceKey coll("RDADDR_COLLISION_HWCONFIG", std::string("CFG"));
        ScopedDeviceKey fresh("IS_NEW_KEY", 1);
        ScopedDeviceKey lutIn("NB_INPUT_PER_LUT", 0);
        EXPECT_EQ(Vyk_Device::GetIntKey("LUTRAM_MAXPORT", -9), 2);
        EXPECT_EQ(Vyk_Device::GetStrKey("RDADDR_COLLISION_HWCONFIG", ""), "CFG");
        EXPECT_EQ(Vyk_Device::GetIntKey("IS_NEW_KEY", -9), 1);
        EXPECT_EQ(Vyk_Env::GetNbInputPerLut(), 6) << "a non-positive count falls back";
    }
    EXPECT_EQ(Vyk_Device::GetIntKey("LUTRAM_MAXPORT", -9), 4);
    // The old value was an empty text; "x" here would mean that the key had been removed instead
    // of restored.
    EXPECT_EQ(Vyk_Device::GetStrKey("RDADDR_COLLISION_HWCONFIG", "x"), "");
    // This key did not exist before the block, so restoring means removing it.
    EXPECT_FALSE(Vyk_Device::HasKey("IS_NEW_KEY"));
    EXPECT_EQ(Vyk_Device::GetIntKey("NB_INPUT_PER_LUT", -9), 6);
}
