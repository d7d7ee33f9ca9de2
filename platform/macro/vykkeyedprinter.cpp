/*
 * Stores texts in one list of key and text pairs and issues those of one key on demand. The
 * adaptor links this to the block reports: its Print passes the block name as key to the printer,
 * through a virtual call, so a derived printer can replace the output.
 */
#include "macro/vykkeyedprinter.h"

#include "port/vykmsg.h"

#include <algorithm>

namespace {
const char* const kSource = "macro/vykkeyedprinter";
const char* const kRevision = "$Revision: 1.1 $";
}  // namespace

namespace Vyk {
namespace Utility {

KeyedPrinter::~KeyedPrinter() = default;

void KeyedPrinter::Add(const std::string& key, const std::string& text) { m_texts.emplace_back(key, text); }

std::vector<std::string> KeyedPrinter::GetTexts(const std::string& key) const {
    std::vector<std::string> texts;
    for (const auto& entry : m_texts)
        if (entry.first == key) texts.push_back(entry.second);
    return texts;
}

void KeyedPrinter::Clear(const std::string& key) {
    // Texts of other keys keep their relative order, which GetTexts relies on.
    m_texts.erase(std::remove_if(m_texts.begin(), m_texts.end(), [&key](const auto& e) { return e.first == key; }),
                  m_texts.end());
}

void KeyedPrinter::Print(const std::string& key) {
    const std::vector<std::string> texts = GetTexts(key);
    // The texts were copied out first, so the stored ones can go before the messages are issued; a
    // second Print for the key finds nothing.
    Clear(key);
    Port::Message msg("Vyk", kSource, __LINE__, kRevision);
    for (const std::string& text : texts) msg.StatusText(text);
}

}  // namespace Utility

AdaptorMacroPrintObj::AdaptorMacroPrintObj(Vyk_MacroPrintObj::TYPE type, const std::string& blockName,
                                           boost::shared_ptr<Utility::KeyedPrinter> printer)
    : Vyk_MacroPrintObj(type, blockName, true), m_printer(std::move(printer)) {}

AdaptorMacroPrintObj::~AdaptorMacroPrintObj() = default;

void AdaptorMacroPrintObj::Print() {
    if (m_printer) m_printer->Print(GetBlockName());
}

}  // namespace Vyk
