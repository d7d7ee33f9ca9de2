// The asynchronous control optimiser's debug traces. Its debug flag stays
// raised for the rest of the process once a visitor is built under the
// parameter, so the traced run happens in a child process.
#include "memory/vykoptimizeasyncvisitor.h"

#include "../flow/flowfixture.h"
#include "netlist/vykgraph.h"
#include "netlisttext/vyknetlistreader.h"
#include "port/vykmsg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// A group whose class names the reset before the set, and one whose class
// names the set first: that one is not supported.
const char* const kTwoGroups = R"(
top block t
  port in clk : bit
  port in clr : bit
  port in pre : bit
  port in d : bit
  port out qa : bit on qa
  port out qr : bit on qr
  op nclr Not (clr) -> nclr
  op ps AndN (pre, nclr) -> ps
  op ra Dffrs (D=d, Reset=clr, Set=ps, Clock=clk) -> qa
  op npre Not (pre) -> npre
  op rq AndN (clr, npre) -> rq
  op rr Dffrs (D=d, Reset=rq, Set=pre, Clock=clk) -> qr
end
)";

// The texts, in this order, somewhere in the run's status lines.
const char* const kTraces[] = {
    "Initial class => rst=clr set=ps \n",
    "No optimized class (",
    "ra ",
    "write_dot ctrlclass_",
    "==========================\n",
    "Initial class => rst=rq set=pre \n",
    "Optimized class => rst=clr set=pre  (",
    "Optimized class => set=pre rst=clr  (",
    "!! Found rst (clr) with polarity 1\n",
    "!! Skipping control rst\n",
    "!! Found set (pre) with polarity 1\n",
    "!! Skipping control rst\n",
    "!! Found set (pre) with polarity 1\n",
    "!! Register is not supported\n",
};

// Runs in the child: 0 when every trace came in order and each group got
// its network dump.
int TracedRun() {
    flowtest::ScopedParamValue debug("aysnc_optimize_dbg", 1);
    flowtest::TempDumpDirectory dumps;
    Vyk_NetlistTextError error;
    std::unique_ptr<Vyk_Graph> graph = Vyk_NetlistTextReader::ReadText(kTwoGroups, "groups.vnl", &error);
    if (!graph) return 2;
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_OptAsyncFFVisitor optimizer;
        graph->Accept(&optimizer);
    }
    const std::string text = sink.Text();
    size_t at = 0;
    for (const char* trace : kTraces) {
        at = text.find(trace, at);
        if (at == std::string::npos) {
            std::fprintf(stderr, "missing [%s] in order in:\n%s", trace, text.c_str());
            return 1;
        }
        at += 1;
    }
    if (dumps.Files().size() != 2) {
        std::fprintf(stderr, "%zu dump files\n", dumps.Files().size());
        return 1;
    }
    return 0;
}

TEST(OptAsyncFFVisitorDeathTest, DebugTracesShowTheGroupsTheirClassesAndTheSlotOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(TracedRun()), testing::ExitedWithCode(0), "");
}

}  // namespace
