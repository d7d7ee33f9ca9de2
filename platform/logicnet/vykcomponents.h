// The built-in registry of logic-network components. Components are made by
// name from a fixed table compiled into the platform: nothing is ever loaded
// from a path, and an unknown name gives no component.
#ifndef VYK_LOGICNET_VYKCOMPONENTS_H
#define VYK_LOGICNET_VYKCOMPONENTS_H

#include "logicnet/vykabci.h"

#include <memory>
#include <string>

namespace LogicNet {

// The restructuring engine (AbcI::IAbc).
extern const char* const kEngineComponent;
// The network wrapper used for simulation (AbcI::IVykWrap).
extern const char* const kWrapComponent;
// The version text the engine reports; its users check it.
extern const char* const kEngineVersion;

std::unique_ptr<AbcI::IAbc> CreateEngine(const std::string& component);
std::unique_ptr<AbcI::IVykWrap> CreateWrap(const std::string& component);

}  // namespace LogicNet

#endif
