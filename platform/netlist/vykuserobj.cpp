#include "netlist/vykuserobj.h"

#include "netlist/vykhdlinfo.h"
#include "netlist/vyksourceinfo.h"

#include <cstring>

namespace {

bool SameKey(const char* key, const char* known) { return key == known || std::strcmp(key, known) == 0; }

}  // namespace

Vyk_UserObjContainer::Vyk_UserObjContainer(const Vyk_UserObjContainer& other) {
    *this = other;
}

Vyk_UserObjContainer& Vyk_UserObjContainer::operator=(const Vyk_UserObjContainer& other) {
    if (this == &other) return *this;
    m_typeRecord.reset(other.m_typeRecord ? other.m_typeRecord->Clone() : nullptr);
    m_source.reset(other.m_source ? other.m_source->Clone() : nullptr);
    m_others.reset();
    if (other.m_others) {
        m_others.reset(new std::vector<Entry>);
        m_others->reserve(other.m_others->size());
        for (const auto& entry : *other.m_others)
            m_others->emplace_back(entry.first, std::unique_ptr<Vyk_UserObj>(entry.second->Clone()));
    }
    return *this;
}

Vyk_UserObjContainer::Slot* Vyk_UserObjContainer::SlotOf(Key key) {
    if (SameKey(key, Vyk_HdlInfo::OBJ_ID)) return &m_typeRecord;
    if (SameKey(key, Vyk_SourceInfo::OBJ_ID)) return &m_source;
    return nullptr;
}

const Vyk_UserObjContainer::Slot* Vyk_UserObjContainer::SlotOf(Key key) const {
    return const_cast<Vyk_UserObjContainer*>(this)->SlotOf(key);
}

bool Vyk_UserObjContainer::AttachObj(Vyk_UserObj* obj, Key key, bool replace) {
    if (!obj || !key) return false;
    if (Slot* slot = SlotOf(key)) {
        if (*slot && !replace) {
            if (slot->get() != obj) delete obj;
            return false;
        }
        if (slot->get() != obj) slot->reset(obj);
        return true;
    }
    if (!m_others) m_others.reset(new std::vector<Entry>);
    for (auto& entry : *m_others) {
        if (entry.first != key) continue;
        if (!replace) {
            if (entry.second.get() != obj) delete obj;
            return false;
        }
        if (entry.second.get() != obj) entry.second.reset(obj);
        return true;
    }
    m_others->emplace_back(key, std::unique_ptr<Vyk_UserObj>(obj));
    return true;
}

Vyk_UserObj* Vyk_UserObjContainer::GetObj(Key key, bool) const {
    if (!key) return nullptr;
    if (const Slot* slot = SlotOf(key)) return slot->get();
    if (!m_others) return nullptr;
    for (const auto& entry : *m_others)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

Vyk_UserObj* Vyk_UserObjContainer::DetachObj(Key key) {
    if (!key) return nullptr;
    if (Slot* slot = SlotOf(key)) return slot->release();
    if (!m_others) return nullptr;
    for (auto it = m_others->begin(); it != m_others->end(); ++it) {
        if (it->first != key) continue;
        Vyk_UserObj* obj = it->second.release();
        m_others->erase(it);
        if (m_others->empty()) m_others.reset();
        return obj;
    }
    return nullptr;
}

bool Vyk_UserObjContainer::RemoveObj(Key key) {
    Vyk_UserObj* obj = DetachObj(key);
    delete obj;
    return obj != nullptr;
}

size_t Vyk_UserObjContainer::GetNbObj() const {
    return (m_typeRecord ? 1 : 0) + (m_source ? 1 : 0) + (m_others ? m_others->size() : 0);
}

std::vector<std::string> Vyk_UserObjContainer::GetObjKeys() const {
    std::vector<std::string> keys;
    if (m_typeRecord) keys.push_back(Vyk_HdlInfo::OBJ_ID);
    if (m_source) keys.push_back(Vyk_SourceInfo::OBJ_ID);
    if (m_others)
        for (const auto& entry : *m_others) keys.push_back(entry.first);
    return keys;
}
