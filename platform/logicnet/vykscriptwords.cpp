/*
 * Splits text by stream extraction, so empty or all-blank text gives an empty list.
 */
#include "logicnet/vykscriptwords.h"

#include <sstream>

namespace LogicNet {

std::vector<std::string> ScriptWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

}  // namespace LogicNet
