/*
 * Makes the two components by exact name comparison; a name given to the other maker, such as
 * kWrapComponent to CreateEngine, gives null, so callers must test the result.
 */
#include "logicnet/vykcomponents.h"

#include "logicnet/vykwrapnetwork.h"
#include "logicnet/vykxorengine.h"

namespace LogicNet {

const char* const kEngineComponent = "logicnet.engine";
const char* const kWrapComponent = "logicnet.wrap";
const char* const kEngineVersion = "vyk logicnet 1.0";

std::unique_ptr<AbcI::IAbc> CreateEngine(const std::string& component) {
    if (component == kEngineComponent) return std::make_unique<XorEngine>();
    return nullptr;
}

std::unique_ptr<AbcI::IVykWrap> CreateWrap(const std::string& component) {
    if (component == kWrapComponent) return std::make_unique<WrapNetwork>();
    return nullptr;
}

}  // namespace LogicNet
