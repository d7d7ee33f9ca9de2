#ifndef VYK_NETLIST_USEROBJ_H
#define VYK_NETLIST_USEROBJ_H

#include <cstdint>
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
//
// A type record may be shared between containers (ShareObj, copies): GetObj,
// DetachObj and every other way to a writable record first give this
// container a copy of its own, so a change never reaches another holder.
// PeekObj reads without copying.
class Vyk_UserObjContainer {
public:
    typedef const char* Key;

    Vyk_UserObjContainer() = default;
    Vyk_UserObjContainer(const Vyk_UserObjContainer& other);
    Vyk_UserObjContainer& operator=(const Vyk_UserObjContainer& other);
    ~Vyk_UserObjContainer() {
        ReleaseTypeRecord();
        ClearSourceAndRest();
    }

    // Takes ownership of obj. With replace false an existing object under the
    // key stays and obj is deleted; the answer says whether obj was attached.
    bool AttachObj(Vyk_UserObj* obj, Key key, bool replace = true);
    bool AttachObj(Key key, Vyk_UserObj* obj, bool replace = true) { return AttachObj(obj, key, replace); }
    Vyk_UserObj* GetObj(Key key, bool unused = false) const;
    // The object under key for reading: a shared type record stays shared.
    const Vyk_UserObj* PeekObj(Key key) const;
    // Gives this container what from holds under key: the same type record
    // (shared), a copy of anything else. False when from holds nothing.
    bool ShareObj(Key key, const Vyk_UserObjContainer& from);
    // Gives the object back to the caller, who then owns it.
    Vyk_UserObj* DetachObj(Key key);
    bool RemoveObj(Key key);
    size_t GetNbObj() const;
    // Keys: "hdl" and "src" first when present, then the others in
    // attachment order.
    std::vector<std::string> GetObjKeys() const;

    template <class T>
    T* GetObjAs(Key key) const {
        return dynamic_cast<T*>(GetObj(key));
    }

private:
    using Entry = std::pair<std::string, std::unique_ptr<Vyk_UserObj>>;
    // The source and the other keys, once a container has other keys.
    struct Rest {
        std::unique_ptr<Vyk_UserObj> source;
        std::vector<Entry> others;
    };
    static bool IsTypeRecordKey(Key key);
    static bool IsSourceKey(Key key);
    // Drops this container's hold on its type record (deleting it when no
    // other holder shares it).
    void ReleaseTypeRecord();
    // Takes the record as this container's type record (a hold already
    // counted for it).
    void SetTypeRecord(Vyk_UserObj* record) const;
    // The type record, copied first when it is shared.
    Vyk_UserObj* OwnTypeRecord() const;

    bool HasRest() const { return (m_sourceOrRest & kRestTag) != 0; }
    Rest* GetRest() const { return HasRest() ? reinterpret_cast<Rest*>(m_sourceOrRest & ~kRestTag) : nullptr; }
    Vyk_UserObj* GetSource() const;
    // Replaces the source without deleting the one there.
    void PutSource(Vyk_UserObj* source);
    Rest& MakeRest();
    // Goes back to a bare source once no other key is left.
    void DropRestIfEmpty();
    void ClearSourceAndRest();

    static constexpr uintptr_t kRestTag = 1;

    // Mutable: reading a shared record for writing takes a copy of it.
    mutable Vyk_UserObj* m_typeRecord = nullptr;
    // One word for both, since most containers hold at most a source: the
    // source object itself, or (tagged) a Rest holding it and the others.
    uintptr_t m_sourceOrRest = 0;
};

#endif
