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
// type record ("hdl") or a source ("src"), rarely both and rarely anything
// else: the container is one word that holds either of the two directly,
// and only a container with more moves them to a side block.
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
    // Both slots and the other keys, once a container holds more than one
    // of the type record and the source.
    struct Rest {
        Vyk_UserObj* typeRecord = nullptr;  // held as m_slot holds it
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

    Vyk_UserObj* TypeRecord() const;
    // Replaces the type record without releasing the one there.
    void PutTypeRecord(Vyk_UserObj* record) const;
    Vyk_UserObj* GetSource() const;
    // Replaces the source without deleting the one there.
    void PutSource(Vyk_UserObj* source);
    Rest* GetRest() const { return Tag() == kRestTag ? reinterpret_cast<Rest*>(m_slot & ~kTagMask) : nullptr; }
    Rest& MakeRest() const;
    // Goes back to a bare slot once the rest holds no more than one object.
    void DropRestIfPlain() const;
    void ClearSourceAndRest();

    uintptr_t Tag() const { return m_slot & kTagMask; }
    static constexpr uintptr_t kTagMask = 3;
    static constexpr uintptr_t kTypeRecordTag = 0;
    static constexpr uintptr_t kSourceTag = 1;
    static constexpr uintptr_t kRestTag = 2;

    // The type record itself (untagged, so that it costs no masking), the
    // source (tagged), a Rest (tagged), or nothing. Mutable: reading a
    // shared record for writing takes a copy of it.
    mutable uintptr_t m_slot = 0;
};

#endif
