// docs/flow.md numbers the steps of each step set and names their objects,
// their order, loop counts and gates, and which steps share an object. The
// page is read here and held against the step sets as the constructors build
// them, so that a step added, moved or gated in the code without the page
// (or the other way round) fails a test rather than leaving every later
// number wrong. The page is the one list of the steps besides the code: no
// test keeps another by position.
#include "flow/vykbasicinfsteps.h"
#include "flow/vykbasicoptsteps.h"
#include "flow/vyksimplifrules.h"
#include "flow/vyksimplifsteps.h"
#include "flowfixture.h"
#include "util/vykparamdecl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace flowtest;

std::string ReadPage() {
    std::ifstream in(std::string(TESTS_DIR) + "/../docs/flow.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One row of a page table: its item column, its gate column and the rest
// of its text.
struct PageRow {
    std::string items;
    std::string gate;
    std::string text;
};

// One numbered step of a page table: the item and gate columns of its rows
// (a row without a number adds an item to the step above it).
struct PageStep {
    int number = 0;
    std::string items;
    std::string gate;  // the numbered row's gate column
    std::vector<PageRow> rows;
};

std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return cells;
}

// The step table under the page's heading that starts with `heading`.
std::vector<PageStep> StepTable(const std::string& page, const std::string& heading) {
    std::vector<PageStep> steps;
    size_t at = page.find("\n" + heading);
    if (at == std::string::npos) return steps;
    at = page.find("\n| step | item (name) |", at);
    if (at == std::string::npos) return steps;
    std::istringstream lines(page.substr(at + 1));
    std::string line;
    std::getline(lines, line);  // header
    std::getline(lines, line);  // rule
    while (std::getline(lines, line) && !line.empty() && line[0] == '|') {
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 3) break;
        if (!cells[0].empty()) {
            steps.push_back(PageStep{std::stoi(cells[0]), std::string(), cells[2], {}});
        } else if (steps.empty()) {
            break;
        }
        steps.back().items += cells[1] + "\n";
        std::string text;
        for (size_t i = 2; i < cells.size(); ++i) text += cells[i] + " | ";
        steps.back().rows.push_back(PageRow{cells[1], cells[2], text});
    }
    return steps;
}

// The class names the page gives a step (`Vyk_...` in backquotes; a
// template's arguments aside).
std::set<std::string> PageClasses(const std::string& items) {
    std::set<std::string> classes;
    const std::regex pattern("`(Vyk_[A-Za-z0-9_]+)");
    for (std::sregex_iterator it(items.begin(), items.end(), pattern), end; it != end; ++it) classes.insert((*it)[1]);
    if (items.find("cleaning visitor") != std::string::npos) classes.insert("Vyk_RTLCleanVisitor");
    return classes;
}

// The classes the page gives a step, in the order it gives them, a class
// named again right after itself counting once ("`Vyk_ShifterExpander<Srl>`,
// `<Sll>`" or two rows of one class).
std::vector<std::string> PageClassOrder(const std::string& items) {
    std::vector<std::string> classes;
    const std::regex pattern("`(Vyk_[A-Za-z0-9_]+)|cleaning visitor");
    for (std::sregex_iterator it(items.begin(), items.end(), pattern), end; it != end; ++it)
        classes.push_back((*it)[1].matched ? std::string((*it)[1]) : "Vyk_RTLCleanVisitor");
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}

std::string ClassOf(const Vyk_BasicStepItem& item) {
    const std::string text = ItemText(item).substr(2);
    return text.substr(0, text.find('<'));
}

std::vector<std::string> CodeClassOrder(const Vyk_BasicStep& step) {
    std::vector<std::string> classes;
    for (const Vyk_BasicStepItem& item : step.items) classes.push_back(ClassOf(item));
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    return classes;
}

// The loop count a step's rows give ("loop count 3"), 1 when they give none.
int PageLoopCount(const PageStep& step) {
    std::smatch count;
    for (const PageRow& row : step.rows) {
        const std::string text = row.items + " | " + row.text;
        if (std::regex_search(text, count, std::regex("loop count ([0-9]+)"))) return std::stoi(count[1]);
    }
    return 1;
}

std::set<std::string> CodeClasses(const Vyk_BasicStep& step) {
    std::set<std::string> classes;
    for (const Vyk_BasicStepItem& item : step.items) classes.insert(ClassOf(item));
    return classes;
}

// The page names an object by its name in quotes; one the page describes
// by another step ("the object of step 12", "as step 10") is named there,
// and a cleaning visitor by its row.
void ExpectNamesOnPage(const std::vector<PageStep>& page, size_t index, const Vyk_BasicStep& step) {
    std::string items;
    std::set<int> seen;
    std::vector<int> pending{page[index].number};
    while (!pending.empty()) {
        const int number = pending.back();
        pending.pop_back();
        if (!seen.insert(number).second) continue;
        for (const PageStep& other : page) {
            if (other.number != number) continue;
            items += other.items;
            std::string text;
            for (const PageRow& row : other.rows) text += row.items + " | " + row.text;
            const std::regex reference("step ([0-9]+)");
            for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it)
                pending.push_back(std::stoi((*it)[1]));
        }
    }
    for (const Vyk_BasicStepItem& item : step.items) {
        const std::string name = item.GetObjectName();
        if (name == "RTL Cleaning") continue;  // a "cleaning visitor" row
        EXPECT_NE(std::string::npos, items.find("\"" + name + "\"")) << "the page does not name \"" << name << "\"";
    }
}

void ExpectTableMatches(const std::vector<PageStep>& page, const Vyk_BasicSteps& steps) {
    const std::vector<Vyk_BasicStep>& list = steps.GetSteps();
    ASSERT_EQ(list.size(), page.size()) << "steps on the page and in the step set";
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        EXPECT_EQ(static_cast<int>(i + 1), page[i].number);
        EXPECT_EQ(CodeClassOrder(list[i]), PageClassOrder(page[i].items));
        EXPECT_EQ(PageLoopCount(page[i]), list[i].loopCount);
        ExpectNamesOnPage(page, i, list[i]);
    }
}

// A row that sends the reader to another step ("as step 15", "the object
// of step 12") shares an object class with that step.
void ExpectReferencesHold(const std::vector<PageStep>& page, const Vyk_BasicSteps& steps) {
    const std::regex reference("step ([0-9]+)");
    for (const PageStep& step : page) {
        for (const PageRow& row : step.rows) {
            const std::string text = row.items + " | " + row.text;
            for (std::sregex_iterator it(text.begin(), text.end(), reference), end; it != end; ++it) {
                const size_t number = std::stoul((*it)[1]);
                SCOPED_TRACE("step " + std::to_string(step.number) + " refers to step " + std::to_string(number));
                ASSERT_GE(number, 1u);
                ASSERT_LE(number, steps.GetSteps().size());
                const std::set<std::string> there = CodeClasses(steps.GetSteps()[number - 1]);
                bool shared = false;
                for (const std::string& name : PageClasses(row.items)) shared = shared || there.count(name) != 0;
                EXPECT_TRUE(shared) << row.items;
            }
        }
    }
}

const void* ObjectOf(const Vyk_BasicStepItem& item) {
    return item.IsPattern() ? static_cast<const void*>(item.AsExpander()) : static_cast<const void*>(item.AsVisitor());
}

// The steps whose objects a step's item cells say it runs ("the object of
// step 12", "the two objects of step 27").
std::set<size_t> StepsSharedWith(const PageStep& step) {
    std::set<size_t> shared;
    const std::regex reference("objects? of step ([0-9]+)");
    for (const PageRow& row : step.rows)
        for (std::sregex_iterator it(row.items.begin(), row.items.end(), reference), end; it != end; ++it)
            shared.insert(std::stoul((*it)[1]));
    return shared;
}

// "cleaning visitor 2" is the object of every step so labelled, and only of
// those; "cleaning visitor" alone is one object too.
std::string CleaningVisitorLabel(const PageStep& step) {
    std::smatch label;
    return std::regex_search(step.items, label, std::regex("cleaning visitor( [0-9]+)?")) ? std::string(label[1])
                                                                                          : std::string();
}

// Two steps run the same objects of a class exactly when the page says so;
// otherwise each item is an object of its own.
void ExpectObjectsSharedAsThePageSays(const std::vector<PageStep>& page, const Vyk_BasicSteps& steps) {
    const std::vector<Vyk_BasicStep>& list = steps.GetSteps();
    ASSERT_EQ(list.size(), page.size());
    // Per step, the objects of each class.
    std::vector<std::map<std::string, std::set<const void*>>> objects(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        std::map<std::string, size_t> items;
        for (const Vyk_BasicStepItem& item : list[i].items) {
            objects[i][ClassOf(item)].insert(ObjectOf(item));
            ++items[ClassOf(item)];
        }
        for (const auto& entry : items)
            EXPECT_EQ(entry.second, objects[i][entry.first].size())
                << "step " << i + 1 << " runs a " << entry.first << " twice";
    }
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            for (const auto& entry : objects[i]) {
                const auto there = objects[j].find(entry.first);
                if (there == objects[j].end()) continue;
                const bool cleaning = entry.first == "Vyk_RTLCleanVisitor";
                const bool shared =
                    cleaning ? CleaningVisitorLabel(page[i]) == CleaningVisitorLabel(page[j])
                             : StepsSharedWith(page[j]).count(i + 1) != 0 || StepsSharedWith(page[i]).count(j + 1) != 0;
                SCOPED_TRACE(entry.first + " of steps " + std::to_string(i + 1) + " and " + std::to_string(j + 1));
                if (shared) {
                    EXPECT_EQ(entry.second, there->second);
                } else {
                    for (const void* object : entry.second) EXPECT_EQ(0u, there->second.count(object));
                }
            }
        }
    }
}

// The parameter a gate cell gives; none for "—", also when a remark in
// parentheses names a parameter read elsewhere.
std::string GateOf(const std::string& cell) {
    std::smatch gate;
    if (cell.rfind("—", 0) == 0) return std::string();
    if (!std::regex_search(cell, gate, std::regex("`([A-Za-z0-9_]+)`"))) return std::string();
    return gate[1];
}

typedef std::function<std::unique_ptr<Vyk_BasicSteps>()> StepSetMaker;

// Whether a gate cell lets its row in with the parameter at that value:
// "`g` = V" needs V exactly, so that unset leaves it out; a bare "`g`"
// counts as set unless it reads 0.
bool PageGateOpens(const std::string& cell, int value) {
    std::smatch exact;
    if (std::regex_search(cell, exact, std::regex("`[A-Za-z0-9_]+` = ([0-9]+)"))) return value == std::stoi(exact[1]);
    return value != 0;
}

// Per step, the classes the page keeps with `gate` at that value: a
// numbered row's gate keeps or leaves out its whole step, the gate of a row
// below it that row's item alone.
std::vector<std::vector<std::string>> PageStepsAt(const std::vector<PageStep>& page, const std::string& gate,
                                                  int value) {
    std::vector<std::vector<std::string>> steps;
    for (const PageStep& step : page) {
        if (GateOf(step.gate) == gate && !PageGateOpens(step.gate, value)) continue;
        std::string items;
        for (const PageRow& row : step.rows)
            if (GateOf(row.gate) != gate || PageGateOpens(row.gate, value)) items += row.items + "\n";
        steps.push_back(PageClassOrder(items));
    }
    return steps;
}

// Per step, the classes the step set runs with `gate` alone at that value,
// every other gate at the value that opens every row.
std::vector<std::vector<std::string>> CodeStepsAt(const StepSetMaker& make, const std::map<std::string, int>& open,
                                                  const std::string& gate, int value) {
    KeptValuesGuard kept;
    ScopedParams params;
    for (const auto& entry : open) params.Set(entry.first.c_str(), entry.second);
    params.Set(gate.c_str(), value);
    const std::unique_ptr<Vyk_BasicSteps> built = make();
    std::vector<std::vector<std::string>> steps;
    for (const Vyk_BasicStep& step : built->GetSteps()) steps.push_back(CodeClassOrder(step));
    return steps;
}

void ExpectGatesMatch(const std::vector<PageStep>& page, const StepSetMaker& make,
                      const std::map<std::string, int>& open) {
    std::set<std::string> gated;
    for (const PageStep& step : page)
        for (const PageRow& row : step.rows)
            if (!GateOf(row.gate).empty()) gated.insert(GateOf(row.gate));
    for (const auto& entry : open) {
        EXPECT_TRUE(gated.count(entry.first)) << "the page gates no row on " << entry.first;
        for (const int value : {kUnset, 0, 1, 2}) {
            SCOPED_TRACE(entry.first + " = " + ValueText(value));
            EXPECT_EQ(PageStepsAt(page, entry.first, value), CodeStepsAt(make, open, entry.first, value));
        }
    }
    for (const std::string& gate : gated) EXPECT_TRUE(open.count(gate)) << "the page gates on " << gate;
}

struct StepSetCase {
    const char* heading;
    StepSetMaker make;
    std::map<std::string, int> open;  // the gate values that build every step
};

std::vector<StepSetCase> StepSetCases() {
    return {
        {"## Simplification (",
         [] { return std::unique_ptr<Vyk_BasicSteps>(new Vyk_SimplifSteps); },
         {{"basicmux_split2bitmux", 0}, {"if2compact_simplification", 1}, {"mux_reorder_simplif", 1}}},
        {"## Basic inference (",
         [] { return std::unique_ptr<Vyk_BasicSteps>(new Vyk_BasicInfSteps); },
         {{"async_optimize", 1},
          {"extract_sync_control", 1},
          {"multiple_fsm_extract", 1},
          {"ce_extraction", 1},
          {"muxtreeanalysis", 1},
          {"basicmux_split2bitmux", 1},
          {"rs_founder", 1}}},
        {"## Basic optimisation (", [] { return std::unique_ptr<Vyk_BasicSteps>(new Vyk_BasicOptSteps); }, {}},
    };
}

TEST(FlowPage, EachStepTableNumbersAndNamesTheStepsTheStepSetBuilds) {
    const std::string page = ReadPage();
    ASSERT_FALSE(page.empty());
    for (const StepSetCase& c : StepSetCases()) {
        SCOPED_TRACE(c.heading);
        const std::vector<PageStep> table = StepTable(page, c.heading);
        ASSERT_FALSE(table.empty());
        KeptValuesGuard kept;
        ScopedParams params;
        for (const auto& entry : c.open) params.Set(entry.first.c_str(), entry.second);
        const std::unique_ptr<Vyk_BasicSteps> steps = c.make();
        ExpectTableMatches(table, *steps);
        ExpectReferencesHold(table, *steps);
        ExpectObjectsSharedAsThePageSays(table, *steps);
    }
}

// The backquoted words of a cell, in order.
std::vector<std::string> Quoted(const std::string& cell) {
    std::vector<std::string> words;
    const std::regex pattern("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), pattern), end; it != end; ++it) words.push_back((*it)[1]);
    return words;
}

// One row of the simplification rule table as the page gives it, a line
// of the page standing for one row per cleaning visitor and operator kind
// it lists: "4, 2" is two rows, "`Index`, `Slice`" with two callbacks is
// one row per kind and callback, "`Plus2`, `Minus2`" with one callback is
// that callback on each kind.
struct PageRule {
    int visitor;
    std::string signal;
    std::string callback;
    std::string gate;
    bool unsetLeavesOut;  // the gate cell says so
};

std::vector<PageRule> RuleTable(const std::string& page) {
    std::vector<PageRule> rules;
    const size_t at = page.find("\n| visitor | operator kind | rule | gate |");
    if (at == std::string::npos) return rules;
    std::istringstream lines(page.substr(at + 1));
    std::string line;
    std::getline(lines, line);  // header
    std::getline(lines, line);  // rule
    while (std::getline(lines, line) && !line.empty() && line[0] == '|') {
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 4) break;
        const std::vector<std::string> kinds = Quoted(cells[1]);
        std::vector<std::string> callbacks = Quoted(cells[2]);
        const std::vector<std::string> gates = Quoted(cells[3]);
        EXPECT_TRUE(callbacks.size() == 1 || callbacks.size() == kinds.size()) << line;
        EXPECT_EQ(1u, gates.size()) << line;
        if (kinds.empty() || callbacks.empty() || gates.empty()) continue;
        // "`Vyk_X::A`, `B`": B is a method of the same class.
        const std::string owner = callbacks[0].substr(0, callbacks[0].find("::") + 2);
        for (std::string& callback : callbacks)
            if (callback.find("::") == std::string::npos) callback = owner + callback;
        std::istringstream visitors(cells[0]);
        std::string visitor;
        while (std::getline(visitors, visitor, ',')) {
            for (size_t i = 0; i < kinds.size(); ++i) {
                rules.push_back(PageRule{std::stoi(visitor), kinds[i], callbacks[callbacks.size() == 1 ? 0 : i],
                                         gates[0], cells[3].find("unset leaves it out") != std::string::npos});
            }
        }
    }
    return rules;
}

// The row names the page lists before the rule table, "convbuffer (four
// rows)" standing for four rows of one name.
std::vector<std::string> PageRuleNames(const std::string& page) {
    std::vector<std::string> names;
    const std::string lead = "(`# rule:`):";
    const size_t at = page.find(lead);
    if (at == std::string::npos) return names;
    const size_t start = at + lead.size();
    std::string list = page.substr(start, page.find('.', start) - start);
    std::replace(list.begin(), list.end(), '\n', ' ');
    const std::map<std::string, int> counts = {{"two", 2}, {"three", 3}, {"four", 4}};
    const std::regex item(" *([a-z0-9_]+)(?: \\(([a-z]+) rows\\))? *");
    std::istringstream items(list);
    std::string text;
    while (std::getline(items, text, ',')) {
        std::smatch match;
        if (!std::regex_match(text, match, item)) {
            ADD_FAILURE() << "not a row name: \"" << text << "\"";
            continue;
        }
        const int count = match[2].matched ? counts.at(match[2]) : 1;
        for (int i = 0; i < count; ++i) names.push_back(match[1]);
    }
    return names;
}

TEST(FlowPage, TheSimplificationRuleTableIsTheRuleTableOfTheCode) {
    const std::string page = ReadPage();
    const std::vector<PageRule> onPage = RuleTable(page);
    const std::vector<Vyk_SimplifRule>& inCode = Vyk_SimplifRules();
    ASSERT_EQ(inCode.size(), onPage.size()) << "rows on the page and in the code";
    for (size_t i = 0; i < inCode.size(); ++i) {
        const Vyk_SimplifRule& rule = inCode[i];
        SCOPED_TRACE(std::string("row ") + std::to_string(i + 1) + " (" + rule.name + ")");
        EXPECT_EQ(static_cast<int>(rule.cleanVisitor), onPage[i].visitor);
        EXPECT_EQ(rule.signal, onPage[i].signal);
        EXPECT_EQ(rule.callback, onPage[i].callback);
        EXPECT_EQ(rule.gate.Name(), onPage[i].gate);
        // A switch that is off unless set leaves its rows out when unset.
        EXPECT_EQ(rule.gate.Default() == 0, onPage[i].unsetLeavesOut);
    }
    std::vector<std::string> names;
    for (const Vyk_SimplifRule& rule : inCode) names.push_back(rule.name);
    EXPECT_EQ(names, PageRuleNames(page));
}

// Each gate with its parameter unset, 0, 1 and 2, the others open.
TEST(FlowPage, EachGateOnThePageClosesTheRowsItGates) {
    const std::string page = ReadPage();
    for (const StepSetCase& c : StepSetCases()) {
        SCOPED_TRACE(c.heading);
        ExpectGatesMatch(StepTable(page, c.heading), c.make, c.open);
    }
}

}  // namespace
