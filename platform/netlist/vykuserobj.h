#ifndef VYK_NETLIST_USEROBJ_H
#define VYK_NETLIST_USEROBJ_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A typed object that the library attaches to a node, port or signal under a
// short key. The container owns what is attached to it.
class Vyk_UserObj {
public:
    virtual ~Vyk_UserObj() = default;
    // A copy for a container that takes the object over (ports and signals
    // that replace others carry copies, never shared objects).
    virtual Vyk_UserObj* Clone() const = 0;
};

// Keys compare by their text. Nearly every port, signal and node carries a
// type record ("hdl") or a source ("src"), so those two have a slot each and
// cost no list entry; other keys go to a list made on the first one.
//
// Ports, signals and nodes derive from it and are never deleted through it:
// it has no virtual destructor, which would cost a pointer per pin.
class Vyk_UserObjContainer {
public:
    typedef const char* Key;

    Vyk_UserObjContainer() = default;
    Vyk_UserObjContainer(const Vyk_UserObjContainer& other);
    Vyk_UserObjContainer& operator=(const Vyk_UserObjContainer& other);
    ~Vyk_UserObjContainer() = default;

    // Takes ownership of obj. With replace false an existing object under the
    // key stays and obj is deleted; the answer says whether obj was attached.
    bool AttachObj(Vyk_UserObj* obj, Key key, bool replace = true);
    bool AttachObj(Key key, Vyk_UserObj* obj, bool replace = true) { return AttachObj(obj, key, replace); }
    Vyk_UserObj* GetObj(Key key, bool unused = false) const;
    // Gives the object back to the caller, who then owns it.
    Vyk_UserObj* DetachObj(Key key);
    bool RemoveObj(Key key);
    size_t GetNbObj() const;
    // Keys: "hdl" and "src" first when present, then the others in
    // attachment order.
    std::vector<std::string> GetObjKeys() const;

    template <class T> T* GetObjAs(Key key) const { return dynamic_cast<T*>(GetObj(key)); }

private:
    using Entry = std::pair<std::string, std::unique_ptr<Vyk_UserObj>>;
    using Slot = std::unique_ptr<Vyk_UserObj>;
    // The slot of a key that has one, or null.
    Slot* SlotOf(Key key);
    const Slot* SlotOf(Key key) const;

    Slot m_typeRecord;
    Slot m_source;
    std::unique_ptr<std::vector<Entry>> m_others;
};

#endif
