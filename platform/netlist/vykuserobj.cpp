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
    ReleaseTypeRecord();
    if (other.m_typeRecord) ShareObj(Vyk_HdlInfo::OBJ_ID, other);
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

bool Vyk_UserObjContainer::IsTypeRecordKey(Key key) { return SameKey(key, Vyk_HdlInfo::OBJ_ID); }

Vyk_UserObjContainer::Slot* Vyk_UserObjContainer::SlotOf(Key key) {
    if (SameKey(key, Vyk_SourceInfo::OBJ_ID)) return &m_source;
    return nullptr;
}

const Vyk_UserObjContainer::Slot* Vyk_UserObjContainer::SlotOf(Key key) const {
    return const_cast<Vyk_UserObjContainer*>(this)->SlotOf(key);
}

void Vyk_UserObjContainer::ReleaseTypeRecord() {
    Vyk_UserObj* record = m_typeRecord;
    m_typeRecord = nullptr;
    if (!record) return;
    auto* info = dynamic_cast<Vyk_HdlInfo*>(record);
    if (info && info->m_sharers.count > 0)
        --info->m_sharers.count;
    else
        delete record;
}

void Vyk_UserObjContainer::SetTypeRecord(Vyk_UserObj* record) const {
    if (record == m_typeRecord) return;
    const_cast<Vyk_UserObjContainer*>(this)->ReleaseTypeRecord();
    m_typeRecord = record;
}

Vyk_UserObj* Vyk_UserObjContainer::OwnTypeRecord() const {
    auto* info = dynamic_cast<Vyk_HdlInfo*>(m_typeRecord);
    if (!info || info->m_sharers.count == 0) return m_typeRecord;
    --info->m_sharers.count;
    m_typeRecord = info->Clone();
    return m_typeRecord;
}

bool Vyk_UserObjContainer::ShareObj(Key key, const Vyk_UserObjContainer& from) {
    if (!key || &from == this) return false;
    if (IsTypeRecordKey(key)) {
        auto* info = dynamic_cast<Vyk_HdlInfo*>(from.m_typeRecord);
        if (!info) {
            if (!from.m_typeRecord) return false;
            return AttachObj(from.m_typeRecord->Clone(), key, true);
        }
        if (info == m_typeRecord) return true;
        ++info->m_sharers.count;
        SetTypeRecord(info);
        return true;
    }
    const Vyk_UserObj* obj = from.PeekObj(key);
    return obj && AttachObj(obj->Clone(), key, true);
}

bool Vyk_UserObjContainer::AttachObj(Vyk_UserObj* obj, Key key, bool replace) {
    if (!obj || !key) return false;
    if (IsTypeRecordKey(key)) {
        if (m_typeRecord && !replace) {
            if (m_typeRecord != obj) delete obj;
            return false;
        }
        SetTypeRecord(obj);
        return true;
    }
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

const Vyk_UserObj* Vyk_UserObjContainer::PeekObj(Key key) const {
    if (!key) return nullptr;
    if (IsTypeRecordKey(key)) return m_typeRecord;
    if (const Slot* slot = SlotOf(key)) return slot->get();
    if (!m_others) return nullptr;
    for (const auto& entry : *m_others)
        if (entry.first == key) return entry.second.get();
    return nullptr;
}

Vyk_UserObj* Vyk_UserObjContainer::GetObj(Key key, bool) const {
    if (key && IsTypeRecordKey(key)) return OwnTypeRecord();
    return const_cast<Vyk_UserObj*>(PeekObj(key));
}

Vyk_UserObj* Vyk_UserObjContainer::DetachObj(Key key) {
    if (!key) return nullptr;
    if (IsTypeRecordKey(key)) {
        Vyk_UserObj* record = OwnTypeRecord();
        m_typeRecord = nullptr;
        return record;
    }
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
