#include "equivalence/vykboxmatch.h"

#include "equivalence/vykbitportmatch.h"
#include "equivalence/vykevaluator.h"
#include "equivalence/vykporttype.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

// Whether name is the path's instance names joined by '_', each perhaps
// followed by the "_N" the block gave it where its merged name was taken
// (u1/u2/ip merged as u1_u2_1_ip when u1_u2 was taken at the first merge):
// the positions each name may end at, one pass per name.
bool MergedWithSuffixes(const std::string& name, const std::string& path) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::vector<char> at(name.size() + 1, 0);
    at[0] = 1;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::vector<char> next(name.size() + 1, 0);
        const std::string part = (i == 0 ? "" : "_") + parts[i];
        for (size_t pos = 0; pos <= name.size(); ++pos) {
            if (!at[pos] || name.compare(pos, part.size(), part) != 0) continue;
            size_t end = pos + part.size();
            next[end] = 1;
            if (end >= name.size() || name[end] != '_') continue;
            size_t digits = end + 1;
            while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) next[++digits] = 1;
        }
        at.swap(next);
    }
    return at[name.size()] != 0;
}

// A box renamed at an inner merge too: the first box of the rewritten
// design, in its order, of the same definition, named by no box of the
// original and named as the merges would have named the path.
const Box* RenamedOnTheWay(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten,
                           const Box& box) {
    for (const Box& candidate : rewritten.GetBoxes())
        if (candidate.what == box.what && candidate.path.find('/') == std::string::npos &&
            MergedWithSuffixes(candidate.path, box.path) && !FindBox(original, candidate.path))
            return &candidate;
    return nullptr;
}

// The box of the rewritten design that the merge made of the original's box
// at the path: the merged name, or where that was taken, the block's
// unique form of it (merged_1, merged_2, ...): the first such box of the
// same definition that no box of the original is named by.
const Box* MergedBox(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten, const Box& box) {
    const std::string merged = MergedPath(box.path);
    if (merged == box.path) return nullptr;
    const size_t tries = rewritten.GetBoxes().size() + 1;
    for (size_t k = 0; k <= tries; ++k) {
        const std::string name = k == 0 ? merged : merged + "_" + std::to_string(k);
        const Box* found = FindBox(rewritten, name);
        if (found && found->what == box.what && !FindBox(original, name)) return found;
        if (!found && k > 0) break;
    }
    return RenamedOnTheWay(original, rewritten, box);
}

// A property both designs give the box with other values; one only a
// design gives is not compared, as the flow may write properties of its
// own on what it keeps.
std::string SettingDifference(const Box& original, const Box& rewritten) {
    for (const auto& setting : original.settings) {
        const auto other = rewritten.settings.find(setting.first);
        if (other != rewritten.settings.end() && other->second != setting.second)
            return "has " + setting.first + " = \"" + setting.second + "\" in the original, \"" + other->second +
                   "\" in the rewritten design";
    }
    return std::string();
}

// The original's boxes in the order the merge names them: a block's
// instances are brought up in its node order and what a copy brings in is
// walked after the rest, so a shallower box takes its merged name before a
// deeper one that would be named alike (a_b/c is a_b_c, a/b/c then a_b_1_c,
// a_b being taken); boxes of one depth in the original's order (depth
// first, in node order, which at one depth is the merge's order).
std::vector<const Box*> InMergeOrder(const std::vector<Box>& boxes) {
    std::vector<const Box*> order;
    for (const Box& box : boxes) order.push_back(&box);
    const auto depth = [](const Box* box) { return std::count(box->path.begin(), box->path.end(), '/'); };
    std::stable_sort(order.begin(), order.end(), [&](const Box* a, const Box* b) { return depth(a) < depth(b); });
    return order;
}

}  // namespace

void Vyk_MatchBoxes(const Vyk_NetlistEvaluator& original, Vyk_NetlistEvaluator& rewritten,
                    const std::string& delimiters) {
    // A box matched is renamed to the original's path: no later box can
    // take it.
    for (const Box* box : InMergeOrder(original.GetBoxes())) {
        if (FindBox(rewritten, box->path)) continue;
        const Box* merged = MergedBox(original, rewritten, *box);
        if (merged) rewritten.RenameBox(std::string(merged->path), box->path);
    }
    for (const auto& pin : original.GetPorts()) {
        if (pin.box.empty() || rewritten.FindPort(pin.Key())) continue;
        rewritten.GroupBitPorts(pin.Key(), Vyk_BitPortNames(pin.name, pin.type, delimiters));
    }
}

std::string Vyk_BoxMismatch(const Vyk_NetlistEvaluator& original, const Vyk_NetlistEvaluator& rewritten) {
    for (const Box& box : original.GetBoxes()) {
        const Box* other = FindBox(rewritten, box.path);
        if (!other) return "black box " + box.path + " (" + box.why + ") is missing from the rewritten design";
        if (other->what != box.what)
            return "black box " + box.path + " is " + box.what + " in the original, " + other->what +
                   " in the rewritten design";
        const std::string setting = SettingDifference(box, *other);
        if (!setting.empty()) return "black box " + box.path + " " + setting;
    }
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
        const std::string type = other->grouped ? std::string() : Vyk_PortTypeDifference(pin.type, other->type);
        if (!type.empty())
            return "pin " + pin.name + " of black box " + pin.box +
                   " changed its type in the rewritten design: " + type;
    }
    for (const auto& pin : rewritten.GetPorts())
        if (!pin.box.empty() && !original.FindPort(pin.Key()))
            return "black box " + pin.box + " has a pin " + pin.name +
                   " in the rewritten design that the original's "
                   "has not";
    return std::string();
}
