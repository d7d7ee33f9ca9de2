// Both network components take commands as text (an engine script, a wrapper
// command such as "write_dot FILE"); they read them as words split on any
// whitespace, so a command means the same however it is spaced.
#ifndef VYK_LOGICNET_VYKSCRIPTWORDS_H
#define VYK_LOGICNET_VYKSCRIPTWORDS_H

#include <string>
#include <vector>

namespace LogicNet {

std::vector<std::string> ScriptWords(const std::string& text);

}  // namespace LogicNet

#endif
