// Device data: integer and text values by key, for the target device.
//
// A target's data file is "<dataDir>/<target>/vyk2.acd", a text of lines
//     KEY = integer          (optional sign, decimal digits)
//     KEY = "text"           (no escapes; the text ends at the next '"')
// with '#' comments and blank lines. Keys are letters, digits and '_'. The
// loaded file is the whole key table of the target: a key it does not list
// is absent (GetIntKey/GetStrKey then answer their default).
//
// Until a target is loaded the built-in "generic" target answers:
//     LUTRAM_MAXPORT = 4, RDADDR_COLLISION_HWCONFIG = "", ROM_OPT_MINSIZE = 0,
//     IS_SOLAMO4_TECH = 0, IS_TALVENA_TECH = 0, NB_INPUT_PER_LUT = 6
// Loading "generic" from a data directory without such a file also gives
// the built-in table. Not thread-safe.
#ifndef VYK_UTIL_VYKDEVICE_H
#define VYK_UTIL_VYKDEVICE_H

#include <map>
#include <string>

class Vyk_Device {
public:
    // The file name every target directory holds.
    static const char* DataFileName() { return "vyk2.acd"; }

    // Reads the target's data file and makes it the current target. The
    // target name must be a plain name (letters, digits, '_', '-', '.', not
    // starting with '.'). On failure the current target is unchanged, false
    // is returned and `error` reads "<file>:<line>: <message>" (line 0 when
    // the file itself is the problem).
    static bool LoadTarget(const std::string& name, const std::string& dataDir, std::string* error);
    // Back to the built-in generic target.
    static void UseGenericTarget();
    static const std::string& GetTargetName();

    static bool HasKey(const char* key);
    // The integer of an integer key; `defaultValue` when the key is absent or
    // holds a text.
    static int GetIntKey(const char* key, int defaultValue);
    // The text of a text key, or the decimal text of an integer key;
    // `defaultValue` when the key is absent.
    static std::string GetStrKey(const char* key, const char* defaultValue);

    // Test and driver hooks: change one key of the current target.
    static void SetIntKey(const char* key, int value);
    static void SetStrKey(const char* key, const std::string& value);
    static void RemoveKey(const char* key);

    struct Value {
        bool isInt = false;
        int intValue = 0;
        std::string text;
    };
    using KeyTable = std::map<std::string, Value>;
    static const KeyTable& Keys();

private:
    friend class ScopedDeviceKey;
    static KeyTable& MutableKeys();
};

// Sets one device key for the lifetime of the object, then restores the key
// as it was (absent included).
class ScopedDeviceKey {
public:
    ScopedDeviceKey(const char* key, int value);
    ScopedDeviceKey(const char* key, const std::string& value);
    ~ScopedDeviceKey();
    ScopedDeviceKey(const ScopedDeviceKey&) = delete;
    ScopedDeviceKey& operator=(const ScopedDeviceKey&) = delete;

private:
    void Remember();

    std::string key_;
    bool hadKey_ = false;
    Vyk_Device::Value previous_;
};

// The key reader the memory inference calls: GetInt32ByKey answers 0 and
// GetStringByKey "" for an absent key.
class PM_DEVKEY {
public:
    int GetInt32ByKey(const char* key) const { return Vyk_Device::GetIntKey(key, 0); }
    std::string GetStringByKey(const char* key) const { return Vyk_Device::GetStrKey(key, ""); }
    bool HasKey(const char* key) const { return Vyk_Device::HasKey(key); }
};

struct Vyk_Env {
    // The key reader of the current target; never null. Every target has one
    // data file, "vyk2.acd": the argument names it for the reader and does not
    // select anything.
    static const PM_DEVKEY* GetDevKey(const char* dataFile = "vyk2.acd");
    // NB_INPUT_PER_LUT of the target; 6 when it is absent or not positive.
    static int GetNbInputPerLut();
};

#endif  // VYK_UTIL_VYKDEVICE_H
