#ifndef VYK_NETLIST_SOURCEINFO_H
#define VYK_NETLIST_SOURCEINFO_H

#include "netlist/vykuserobj.h"

#include <memory>
#include <string>

// Where in the HDL source a node or signal comes from.
class Vyk_SourceInfo {
public:
    static const char* const OBJ_ID;

    struct Data {
        std::string file;
        int line = 0;
    };

    // A shared, immutable source record; null when nothing is known. It is
    // also the user object attached under OBJ_ID, so that every node that
    // replaces another carries a copy of the same record.
    class Pointer : public Vyk_UserObj {
    public:
        Pointer() = default;
        Pointer(const std::string& file, int line) : m_data(std::make_shared<const Data>(Data{file, line})) {}
        Vyk_UserObj* Clone() const override { return new Pointer(*this); }

        bool IsNull() const { return !m_data; }
        explicit operator bool() const { return m_data != nullptr; }
        const char* GetSourceFile() const { return m_data ? m_data->file.c_str() : ""; }
        int GetLine() const { return m_data ? m_data->line : 0; }
        int GetSourceLine() const { return GetLine(); }
        bool operator==(const Pointer& other) const {
            return GetLine() == other.GetLine() && std::string(GetSourceFile()) == other.GetSourceFile();
        }

    private:
        std::shared_ptr<const Data> m_data;
    };

    class Library {
    public:
        static Pointer CreatePointer(const std::string& file, int line, const void* unused = nullptr) {
            (void)unused;
            return Pointer(file, line);
        }
    };
};

#endif
