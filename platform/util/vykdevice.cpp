/*
 * Holds the key table of the current target, either a built-in one or one read from a data file.
 * Loading checks the target name, reads the whole file, parses it line by line into a fresh table
 * and replaces the current table and name only when every line has passed. Readers look keys up in
 * that one shared table at each call, so later reads see a load or a changed key at once, those
 * through the stateless PM_DEVKEY included. Scoped keys save one entry, overwrite it and restore
 * it.
 */
#include "util/vykdevice.h"

#include <fstream>
#include <sstream>

#include "util/vykparam.h"

namespace {

Vyk_Device::KeyTable GenericKeys() {
    Vyk_Device::KeyTable keys;
    auto setInt = [&keys](const char* key, int value) {
        Vyk_Device::Value v;
        v.isInt = true;
        v.intValue = value;
        keys[key] = v;
    };
    setInt("LUTRAM_MAXPORT", 4);
    setInt("ROM_OPT_MINSIZE", 0);  // 0: the memory inference applies its own threshold
    setInt("IS_SOLAMO4_TECH", 0);
    setInt("IS_TALVENA_TECH", 0);
    setInt("NB_INPUT_PER_LUT", 6);
    keys["RDADDR_COLLISION_HWCONFIG"] = Vyk_Device::Value();  // empty: no property to copy
    return keys;
}

std::string& TargetName() {
    static std::string name = "generic";
    return name;
}

bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Without '/' and without a leading '.', a name stays a single directory component: "dev-1.2"
// passes, ".." and "a/b" do not.
bool IsPlainTargetName(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        if (!IsKeyChar(c) && c != '-' && c != '.') return false;
    }
    return true;
}

std::string Trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const std::size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool IsBlankOrComment(const std::string& text) {
    const std::string t = Trimmed(text);
    return t.empty() || t[0] == '#';
}

// One line of a data file; `key` stays empty for a blank or comment line.
bool ParseDeviceLine(const std::string& raw, std::string* key, Vyk_Device::Value* value, std::string* message) {
    key->clear();
    *value = Vyk_Device::Value();
    const std::string line = Trimmed(raw);
    if (IsBlankOrComment(line)) return true;
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
        *message = "expected \"KEY = value\"";
        return false;
    }
    *key = Trimmed(line.substr(0, eq));
    bool keyOk = !key->empty();
    for (char c : *key) keyOk = keyOk && IsKeyChar(c);
    if (!keyOk) {
        *message = "bad key name \"" + *key + "\"";
        return false;
    }
    const std::string rest = Trimmed(line.substr(eq + 1));
    // Quoted text is handled before any search for '#', so KEY = "a#b" keeps its '#'. For "ab" the
    // closing quote is at index 3, and substr(1, 2) gives ab.
    if (!rest.empty() && rest[0] == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string::npos) {
            *message = "unterminated text value";
            return false;
        }
        if (!IsBlankOrComment(rest.substr(close + 1))) {
            *message = "unexpected text after the value";
            return false;
        }
        value->text = rest.substr(1, close - 1);
        return true;
    }
    const std::size_t hash = rest.find('#');
    const std::string number = Trimmed(hash == std::string::npos ? rest : rest.substr(0, hash));
    // An empty value fails here too: KEY = with nothing after it is an error, and an empty text
    // has to be written as "".
    if (!ParamTextToInt(number, &value->intValue)) {
        *message = "value of " + *key + " must be an integer or a quoted text";
        return false;
    }
    value->isInt = true;
    return true;
}

bool ParseDeviceText(const std::string& text, const std::string& file, Vyk_Device::KeyTable* keys, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string key, message;
        Vyk_Device::Value value;
        // A parse failure fills message itself and a duplicate fills it here, so the single test
        // below covers both. Duplicates are found by looking in keys, which must therefore start
        // empty if a file is to be checked against itself alone.
        if (ParseDeviceLine(line, &key, &value, &message) && !key.empty() && keys->count(key)) {
            message = "duplicate key " + key;
        }
        if (!message.empty()) {
            if (error) *error = file + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        if (!key.empty()) (*keys)[key] = value;
    }
    return true;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

Vyk_Device::KeyTable& Vyk_Device::MutableKeys() {
    static KeyTable keys = GenericKeys();
    return keys;
}

const Vyk_Device::KeyTable& Vyk_Device::Keys() { return MutableKeys(); }

const std::string& Vyk_Device::GetTargetName() { return TargetName(); }

void Vyk_Device::UseGenericTarget() {
    MutableKeys() = GenericKeys();
    TargetName() = "generic";
}

bool Vyk_Device::LoadTarget(const std::string& name, const std::string& dataDir, std::string* error) {
    // Built before the name check so that the error for a refused name can still mention the path;
    // nothing is opened until the check has passed.
    const std::string file = JoinPath(JoinPath(dataDir, name), DataFileName());
    if (!IsPlainTargetName(name)) {
        if (error) *error = file + ":0: bad target name \"" + name + "\"";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // Reached when the file cannot be opened, not when its contents are bad: a "generic" file
        // that opens but does not parse still makes the load fail.
        if (name == "generic") {
            UseGenericTarget();
            return true;
        }
        if (error) *error = file + ":0: cannot open the device data file";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    KeyTable keys;
    if (!ParseDeviceText(content.str(), file, &keys, error)) return false;
    MutableKeys() = std::move(keys);
    TargetName() = name;
    return true;
}

bool Vyk_Device::HasKey(const char* key) { return key && Keys().count(key) != 0; }

int Vyk_Device::GetIntKey(const char* key, int defaultValue) {
    if (!key) return defaultValue;
    const auto it = Keys().find(key);
    if (it == Keys().end() || !it->second.isInt) return defaultValue;
    return it->second.intValue;
}

std::string Vyk_Device::GetStrKey(const char* key, const char* defaultValue) {
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!key) return fallback;
    const auto it = Keys().find(key);
    if (it == Keys().end()) return fallback;
    return it->second.isInt ? std::to_string(it->second.intValue) : it->second.text;
}

void Vyk_Device::SetIntKey(const char* key, int value) {
    if (!key) return;
    // The whole entry is replaced, so an earlier text under this key does not linger beside the
    // integer.
    Value v;
    v.isInt = true;
    v.intValue = value;
    MutableKeys()[key] = v;
}

void Vyk_Device::SetStrKey(const char* key, const std::string& value) {
    if (!key) return;
    Value v;
    v.text = value;
    MutableKeys()[key] = v;
}

void Vyk_Device::RemoveKey(const char* key) {
    if (key) MutableKeys().erase(key);
}

ScopedDeviceKey::ScopedDeviceKey(const char* key, int value) : key_(key ? key : "") {
    Remember();
    Vyk_Device::SetIntKey(key_.c_str(), value);
}

ScopedDeviceKey::ScopedDeviceKey(const char* key, const std::string& value) : key_(key ? key : "") {
    Remember();
    Vyk_Device::SetStrKey(key_.c_str(), value);
}

// Must run before the constructor sets the key, or the new value would be saved as the old one.
void ScopedDeviceKey::Remember() {
    const auto& keys = Vyk_Device::Keys();
    const auto it = keys.find(key_);
    hadKey_ = it != keys.end();
    if (hadKey_) previous_ = it->second;
}

// Keep the same target loaded for the object's lifetime, because restoring writes into whichever
// table is current at that point. Nested objects on one key must end in reverse order to get the
// first value back.
ScopedDeviceKey::~ScopedDeviceKey() {
    if (hadKey_) {
        Vyk_Device::MutableKeys()[key_] = previous_;
    } else {
        Vyk_Device::RemoveKey(key_.c_str());
    }
}

const PM_DEVKEY* Vyk_Env::GetDevKey(const char* /*dataFile*/) {
    static const PM_DEVKEY reader;
    return &reader;
}

int Vyk_Env::GetNbInputPerLut() {
    // The default covers an absent or text key, the test below a stored zero or negative: -4 gives
    // 6, 4 gives 4.
    const int n = Vyk_Device::GetIntKey("NB_INPUT_PER_LUT", 6);
    return n > 0 ? n : 6;
}
