#include "equivalence/vykboxmatch.h"

#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykevaluator.h"

#include <algorithm>

namespace {

using Box = Vyk_NetlistEvaluator::BoxInfo;

const Box* FindBox(const Vyk_NetlistEvaluator& design, const std::string& path) {
    for (const Box& box : design.GetBoxes())
        if (box.path == path) return &box;
    return nullptr;
}

// The name the graph merge gives a node it brings up from an instance: the
// instance names of the path joined by '_'.
std::string MergedPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '_');
    return path;
}

}  // namespace

void Vyk_MatchBoxes(const Vyk_NetlistEvaluator& original, Vyk_NetlistEvaluator& rewritten,
                    const std::string& delimiters) {
    for (const Box& box : original.GetBoxes()) {
        if (FindBox(rewritten, box.path)) continue;
        const std::string merged = MergedPath(box.path);
        if (merged != box.path && FindBox(rewritten, merged) && !FindBox(original, merged))
            rewritten.RenameBox(merged, box.path);
    }
    for (const auto& pin : original.GetPorts()) {
        if (pin.box.empty() || rewritten.FindPort(pin.Key())) continue;
        rewritten.GroupBitPorts(pin.Key(), Vyk_BitPortNames(pin.name, pin.type, delimiters));
    }
}

std::string Vyk_BoxMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten) {
    for (const Box& box : original.GetBoxes())
        if (!FindBox(rewritten, box.path))
            return "black box " + box.path + " (" + box.why + ") is missing from the rewritten design";
    for (const Box& box : rewritten.GetBoxes())
        if (!FindBox(original, box.path))
            return box.path + " (" + box.why +
                   ") is a cell of the rewritten design that the check does not model and that is no black box of "
                   "the original";
    for (const auto& pin : original.GetPorts()) {
        if (pin.box.empty()) continue;
        const auto* other = rewritten.FindPort(pin.Key());
        if (!other) return "pin " + pin.name + " of black box " + pin.box + " is missing from the rewritten design";
        if (other->width != pin.width || other->dir != pin.dir)
            return "pin " + pin.name + " of black box " + pin.box +
                   " changed its width or direction in the rewritten design";
    }
    for (const auto& pin : rewritten.GetPorts())
        if (!pin.box.empty() && !original.FindPort(pin.Key()))
            return "black box " + pin.box + " has a pin " + pin.name +
                   " in the rewritten design that the original's "
                   "has not";
    return std::string();
}
