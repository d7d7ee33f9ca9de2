#ifndef VYK_MACRO_KEYEDPRINTER_H
#define VYK_MACRO_KEYEDPRINTER_H

#include "macro/vykmacroprint.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <utility>
#include <vector>

namespace Vyk {
namespace Utility {

// Texts that the caller of the inference files under a key (a block name)
// to have them issued with that block's report. Derive to produce them
// some other way.
class KeyedPrinter {
public:
    virtual ~KeyedPrinter();

    void Add(const std::string& key, const std::string& text);
    // The texts of key, in the order they were added.
    std::vector<std::string> GetTexts(const std::string& key) const;
    void Clear(const std::string& key);

    // Issues the texts of key as status messages, in order, and forgets
    // them: a block's texts go out once.
    virtual void Print(const std::string& key);

private:
    std::vector<std::pair<std::string, std::string>> m_texts;
};

}  // namespace Utility

// A print object that hands its block's turn to the caller's printer: when
// the collector reaches it, the printer prints what it holds for the block.
class AdaptorMacroPrintObj : public Vyk_MacroPrintObj {
public:
    AdaptorMacroPrintObj(Vyk_MacroPrintObj::TYPE type, const std::string& blockName,
                         boost::shared_ptr<Utility::KeyedPrinter> printer);
    ~AdaptorMacroPrintObj() override;
    // Nothing without a printer.
    void Print() override;
    const boost::shared_ptr<Utility::KeyedPrinter>& GetPrinter() const { return m_printer; }

private:
    boost::shared_ptr<Utility::KeyedPrinter> m_printer;
};

}  // namespace Vyk

#endif
