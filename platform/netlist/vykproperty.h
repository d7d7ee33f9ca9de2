#ifndef VYK_NETLIST_PROPERTY_H
#define VYK_NETLIST_PROPERTY_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A named, typed constraint value carried by a node, port, signal or block.
class Vyk_Property {
public:
    // Value type codes as callers test them.
    enum ValueType { INT32 = 0, FLOAT = 1, BOOL = 2, STRING = 3, UINT32 = 6 };
    // Who the property is meant for (the "type" or "scope" argument of adds).
    // Scoped, so that no integer passes for one; the names below keep the
    // short spelling callers use.
    enum class PropertyType { FOR_VYK = 0, FOR_RTL = 1, FOR_NETLIST = 2, FOR_ANALYSIS = 3 };
    static constexpr PropertyType FOR_VYK = PropertyType::FOR_VYK;
    static constexpr PropertyType FOR_RTL = PropertyType::FOR_RTL;
    static constexpr PropertyType FOR_NETLIST = PropertyType::FOR_NETLIST;
    static constexpr PropertyType FOR_ANALYSIS = PropertyType::FOR_ANALYSIS;

    Vyk_Property(const std::string& name, const std::string& text, PropertyType propertyType = FOR_VYK);
    static Vyk_Property MakeInt32(const std::string& name, int32_t value, PropertyType propertyType = FOR_VYK);
    static Vyk_Property MakeUInt32(const std::string& name, uint32_t value, PropertyType propertyType = FOR_VYK);
    static Vyk_Property MakeBool(const std::string& name, bool value, PropertyType propertyType = FOR_VYK);
    static Vyk_Property MakeFloat(const std::string& name, double value, PropertyType propertyType = FOR_VYK);

    const std::string& GetName() const { return m_name; }
    int GetValueType() const { return m_valueType; }
    PropertyType GetPropertyType() const { return m_propertyType; }
    // The value as text, whatever its type ("true"/"false" for booleans).
    std::string GetPropertyString() const;
    // The stored text of a string property (the decimal text for numbers).
    const std::string& GetValue() const { return m_text; }
    int32_t GetPropertyInt32() const;
    uint32_t GetPropertyUInt32() const;
    bool GetPropertyBool() const;
    double GetPropertyFloat() const;

private:
    std::string m_name;
    int m_valueType = STRING;
    PropertyType m_propertyType = FOR_VYK;
    std::string m_text;
    int64_t m_integer = 0;
    double m_float = 0.0;
};

class Vyk_PropertyHolder;

// Lookup rules shared by every property holder.
class Vyk_PropertyHelper {
public:
    // Inheritance modes of GetProperty:
    //  0: the object itself;
    //  1: the object, then what encloses it (a port's node, a node's or a
    //     signal's block);
    //  2: as 1, then up through the instance of the block when the block is
    //     instantiated exactly once, and so on up the hierarchy, however
    //     deep; a hierarchy that loops back on itself ends the look-up.
    enum Inherit { INHERIT_NONE = 0, INHERIT_ENCLOSING = 1, INHERIT_HIERARCHY = 2 };
    typedef int VykType;

    // True for a boolean true, a non-zero number, or the texts "true", "yes",
    // "on" and "1" in any letter case. Null is false.
    static bool IsPropTrueOrBool(const Vyk_Property* prop);
    static void CopyProperties(Vyk_PropertyHolder* dst, const Vyk_PropertyHolder* src);
    // Property names match regardless of letter case (HDL attributes do).
    static bool SameName(const std::string& a, const std::string& b);
};

// Base of everything that carries properties. Properties keep the order in
// which they were first added; adding one that exists replaces its value in
// place. Where the list lives is the derived class's choice: most holders
// keep it in a field (Vyk_PropertyListHolder), a pin beside its node's
// other rare records.
class Vyk_PropertyHolder {
public:
    using Scope = Vyk_Property::PropertyType;

    Vyk_PropertyHolder(const Vyk_PropertyHolder&) = delete;
    Vyk_PropertyHolder& operator=(const Vyk_PropertyHolder&) = delete;
    virtual ~Vyk_PropertyHolder() = default;

    // The flag is accepted for the callers' sake; lookups always match names
    // regardless of case.
    Vyk_Property* GetProperty(const std::string& name, int inheritMode = 0, bool flag = false) const;
    Vyk_Property* GetOwnProperty(const std::string& name) const;

    Vyk_Property* AddProperty(const Vyk_Property& prop);
    // Adds one value object that many holders share (a default every signal
    // receives costs one pointer a signal): a later add of the same name
    // gives this holder a value of its own, and the others keep theirs.
    Vyk_Property* AddSharedProperty(const std::shared_ptr<Vyk_Property>& prop);
    Vyk_Property* AddPropertyString(const std::string& name, const std::string& value,
                                    Scope type = Vyk_Property::FOR_VYK);
    Vyk_Property* AddPropertyInt32(const std::string& name, int32_t value, Scope type = Vyk_Property::FOR_VYK);
    Vyk_Property* AddPropertyUInt32(const std::string& name, uint32_t value, Scope type = Vyk_Property::FOR_VYK);
    Vyk_Property* AddPropertyBool(const std::string& name, bool value = true, Scope type = Vyk_Property::FOR_VYK);
    Vyk_Property* AddPropertyFloat(const std::string& name, double value, Scope type = Vyk_Property::FOR_VYK);
    Vyk_Property* CopyProperty(const Vyk_Property* prop);
    bool RemoveProperty(const std::string& name);
    void RemoveAllProperties();

    size_t GetNbProperties() const { return Properties().size(); }
    const Vyk_Property* GetPropertyAt(size_t i) const { return Properties()[i].get(); }

    // The next holder that mode 1 looks in, or null.
    virtual Vyk_PropertyHolder* GetEnclosingHolder() const { return nullptr; }
    // The next holder that mode 2 looks in after the enclosing chain ends.
    virtual Vyk_PropertyHolder* GetHierarchyHolder() const { return nullptr; }

protected:
    // Shared between holders only through AddSharedProperty: a value object
    // is never changed while another holder reads it.
    using List = std::vector<std::shared_ptr<Vyk_Property>>;

    Vyk_PropertyHolder() = default;

    // The holder's list, or null while it has never had a property.
    virtual const List* PropertyList() const = 0;
    // Where the list is kept, for making or dropping it.
    virtual std::unique_ptr<List>& PropertyListSlot() = 0;

    // What hierarchy look-ups (mode 2) found from one holder, its own
    // properties included, under the stamp they were found at: a holder
    // deep in a hierarchy answers from the nearest remembered block instead
    // of walking to the top again.
    struct InheritedMemo {
        uint64_t stamp = 0;
        std::vector<std::pair<std::string, Vyk_Property*>> found;
    };
    // The memo the holder keeps, emptied when its stamp is stale, or null
    // when the holder keeps none.
    virtual InheritedMemo* CurrentInheritedMemo() const { return nullptr; }
    // Told after the holder's own properties changed.
    virtual void PropertiesChanged() {}

private:
    const List& Properties() const;
    List& Own();
    Vyk_Property* FindUpHierarchy(const std::string& name) const;
    Vyk_PropertyHolder* NextUpHierarchy() const;
};

// A holder that keeps its list in a field of its own.
class Vyk_PropertyListHolder : public Vyk_PropertyHolder {
protected:
    Vyk_PropertyListHolder() = default;

    const List* PropertyList() const override { return m_properties.get(); }
    std::unique_ptr<List>& PropertyListSlot() override { return m_properties; }

private:
    // Made on the first property: most signals and operators have none.
    std::unique_ptr<List> m_properties;
};

#endif
