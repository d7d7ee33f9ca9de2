#ifndef VYK_NETLIST_HDLINFO_H
#define VYK_NETLIST_HDLINFO_H

#include "netlist/vykhdlconst.h"
#include "netlist/vykhdltype.h"
#include "netlist/vykuserobj.h"

#include <memory>

// The HDL record of a signal or port: its type, its signal kind and, for a
// signal declared with one, its default (initial) value.
//
// Ports made from another port (an instance's from its definition's) share
// their record with it until one of them asks for it to change: the holder
// hands out the record for writing only after taking a copy of its own.
class Vyk_HdlInfo : public Vyk_UserObj {
public:
    static const char* const OBJ_ID;

    // Signal kinds. A named signal carries a name the user wrote (a declared
    // signal or a bus name) and survives a join in preference to one of
    // another kind. Scoped, so that no integer passes for a kind; the names
    // below keep the short spelling callers use.
    enum class SignalKind { KIND_INTERNAL = 0, KIND_GENERATED = 1, KIND_NAMED = 2 };
    static constexpr SignalKind KIND_INTERNAL = SignalKind::KIND_INTERNAL;
    static constexpr SignalKind KIND_GENERATED = SignalKind::KIND_GENERATED;
    static constexpr SignalKind KIND_NAMED = SignalKind::KIND_NAMED;

    Vyk_HdlInfo() = default;
    explicit Vyk_HdlInfo(const Vyk_HdlType& type, SignalKind kind = KIND_GENERATED) : m_type(type), m_kind(kind) {}
    Vyk_UserObj* Clone() const override { return new Vyk_HdlInfo(*this); }

    const Vyk_HdlType& GetType() const { return m_type; }
    void SetType(const Vyk_HdlType& type) { m_type = type; }
    SignalKind GetKind() const { return m_kind; }
    void SetKind(SignalKind kind) { m_kind = kind; }
    bool HasDefaultValue() const { return m_default != nullptr; }
    // An empty value when there is none.
    const Vyk_HdlConst& GetDefaultValue() const;
    void SetDefaultValue(const Vyk_HdlConst& value) { m_default = std::make_shared<const Vyk_HdlConst>(value); }
    void ClearDefaultValue() { m_default.reset(); }
    // A copy of this record with another type.
    Vyk_HdlInfo* CopyWithType(const Vyk_HdlType& type) const {
        Vyk_HdlInfo* copy = new Vyk_HdlInfo(*this);
        copy->m_type = type;
        return copy;
    }

private:
    friend class Vyk_UserObjContainer;
    // How many holders besides the first share the record. A copy starts
    // unshared.
    struct ShareCount {
        ShareCount() = default;
        ShareCount(const ShareCount&) {}
        ShareCount& operator=(const ShareCount&) { return *this; }
        unsigned count = 0;
    };

    Vyk_HdlType m_type;
    SignalKind m_kind = KIND_GENERATED;
    mutable ShareCount m_sharers;
    // Every port and signal has a record, few a default value: it is kept
    // apart, and shared (it never changes) by the record's copies.
    std::shared_ptr<const Vyk_HdlConst> m_default;
};

#endif
