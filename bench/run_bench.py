#!/usr/bin/env python3
"""Times vykinfer (read, inference flow, write) on growing netlists.

For every shape it doubles the size from --start until --max (or until a
run takes longer than --timeout seconds), and prints per size the wall
time, the processor time (user and system: steadier than the wall time on
a shared machine), the peak resident memory, and the growth of the wall
time, the processor time and the memory against the previous size. A
growth near 2.0 per doubling is linear.

  bench/run_bench.py --vykinfer build/rel/tools/vykinfer/vykinfer
  bench/run_bench.py --vykinfer ... --shapes chain,mix --start 10000 --max 1000000
  bench/run_bench.py --vykinfer ... --repeat 3

On a shared machine a single run can take half as long again as the next:
--repeat runs every size that many times and keeps the fastest run.

--vykequiv PATH also judges every written netlist against its input and
prints the judge's processor time and its ratio to vykinfer's (the
fastest of --repeat runs each); a verdict other than "equivalent" is the
status.

Build vykinfer as a release build first (cmake -DCMAKE_BUILD_TYPE=Release).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_netlist.py")

# The default first size of each shape and the parameters of its run. The
# deep and wide shapes exercise the merge of small blocks; hier is the deep
# netlist with every block kept (the generator's shape is the third entry
# where it differs from the name). lanes, fifos and uart start from one
# copy of a small design, where the cost of a start shows.
# The cache shapes run as the shipped defaults set the driver up (priority
# encoders extracted, asynchronous controls kept), as a real design does;
# cachebits is the hierarchical cache written at bit level, where every bit
# of its wide macro blocks is a port of its own.
CACHE_PARAMS = ["--signal", "priority_extract=yes", "--signal", "decoder_extract=yes",
                "--param", "async_to_sync=0"]

SHAPES = {
    "chain": (15625, []),
    "deep": (250, ["--param", "rtl_merge=4"]),
    "hier": (1000, [], "deep"),
    "wide": (2000, ["--param", "rtl_merge=4"]),
    "fanout": (4000, ["--param", "rtl_merge=10"]),
    "fanouthier": (2000, ["--param", "rtl_merge=10"]),
    "mix": (15625, []),
    "muxmix": (2000, []),
    "case": (256, []),
    "regs": (12500, []),
    "defs": (1000, []),
    "share": (1024, []),
    "sharechain": (1000, []),
    "sharealt": (500, []),
    "sharealt8": (500, []),
    "sharealtbus": (1000, []),
    "sharesub": (500, []),
    "aggchain": (2500, []),
    "lanes": (1, []),
    "fifos": (1, []),
    "uart": (1, []),
    "soc": (8, []),
    "cache": (8, CACHE_PARAMS),
    "cachehier": (8, CACHE_PARAMS),
    "cachebits": (8, CACHE_PARAMS + ["--bit-level"], "cachehier"),
    "regmem": (4096, ["--bit-level"]),
}


def run_once(vykinfer, netlist, params, workdir, timeout, keep=False):
    output = os.path.join(workdir, "out.vnl")
    command = [vykinfer, "--no-defaults"] + params + [netlist, "-o", output]
    return run_command(command, output, timeout, keep)


# Wall and processor time, peak memory and status of one command; the
# output file is removed unless kept.
def run_command(command, output, timeout, keep=False):
    start = time.monotonic()
    with open(os.devnull, "w") as devnull:
        process = subprocess.Popen(command, stdout=devnull, stderr=subprocess.PIPE)
    status, usage = None, None
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() - start > timeout:
            process.kill()
            os.wait4(process.pid, 0)
            return None, None, None, "timeout"
        time.sleep(0.02)
    wall = time.monotonic() - start
    if not keep and output and os.path.exists(output):
        os.remove(output)
    code = os.waitstatus_to_exitcode(status)
    # ru_maxrss is in kilobytes on Linux.
    cpu = usage.ru_utime + usage.ru_stime
    return wall, cpu, usage.ru_maxrss / 1024.0, "ok" if code == 0 else "exit %d" % code


# The fastest of `repeat` runs of one size (its wall and processor time),
# with the largest peak memory of them; the first failure ends the series.
def run_size(vykinfer, shape, size, params, workdir, timeout, repeat, vykequiv=None):
    netlist = os.path.join(workdir, "%s_%d.vnl" % (shape, size))
    generated = SHAPES[shape][2] if len(SHAPES[shape]) > 2 else shape
    subprocess.run([sys.executable, GENERATOR, generated, str(size), netlist], check=True)
    runs = []
    try:
        for _ in range(max(1, repeat)):
            result = run_once(vykinfer, netlist, params, workdir, timeout, keep=bool(vykequiv))
            if result[0] is None or result[3] != "ok":
                return result + (None,)
            runs.append(result)
        wall, cpu, _, status = min(runs)
        judged = judge(vykequiv, netlist, workdir, timeout, repeat) if vykequiv else None
        if judged and judged[1] != "ok":
            status = "judge: " + judged[1]
        return wall, cpu, max(run[2] for run in runs), status, judged[0] if judged else None
    finally:
        os.remove(netlist)


# The judge's fastest processor time on the netlist against what vykinfer
# wrote from it, and its status: "ok" for "equivalent", else its exit
# status (1 different, 2 not comparable, 3 nothing compared).
def judge(vykequiv, netlist, workdir, timeout, repeat):
    output = os.path.join(workdir, "out.vnl")
    try:
        times = []
        for _ in range(max(1, repeat)):
            _, cpu, _, status = run_command([vykequiv, netlist, output], None, timeout, keep=True)
            if cpu is None:
                return None, status
            times.append(cpu)
            if status != "ok":
                return min(times), status
        return min(times), "ok"
    finally:
        os.remove(output)


def growth(now, before):
    if now is None or not before:
        return "-"
    return "%.2fx" % (now / before)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vykinfer", required=True, help="the vykinfer executable (a release build)")
    parser.add_argument("--shapes", default=",".join(SHAPES), help="comma-separated shapes (default: all)")
    parser.add_argument("--start", type=int, help="the first size of every shape (default: per shape)")
    parser.add_argument("--max", type=int, default=1000000, help="the largest size (default 1000000)")
    parser.add_argument("--timeout", type=float, default=300.0, help="stop a shape after a run this long (s)")
    parser.add_argument("--repeat", type=int, default=1, help="runs per size, the fastest kept (default 1)")
    parser.add_argument("--vykequiv", help="also judge each written netlist with this vykequiv executable")
    args = parser.parse_args()

    judged = " %10s %7s" % ("judge cpu", "ratio") if args.vykequiv else ""
    print("%-10s %9s %10s %10s %10s %8s %8s %8s%s  %s"
          % ("shape", "size", "wall s", "cpu s", "peak MB", "time", "cpu", "memory", judged, "status"))
    with tempfile.TemporaryDirectory(prefix="vykbench") as workdir:
        for shape in args.shapes.split(","):
            if shape not in SHAPES:
                sys.exit("unknown shape %s (one of %s)" % (shape, ", ".join(SHAPES)))
            size = args.start or SHAPES[shape][0]
            previous = (None, None, None)
            while size <= args.max:
                wall, cpu, peak, status, judge_cpu = run_size(args.vykinfer, shape, size, SHAPES[shape][1],
                                                              workdir, args.timeout, args.repeat, args.vykequiv)
                if wall is None:
                    print("%-10s %9d %10s %10s %10s %8s %8s %8s  %s"
                          % (shape, size, "-", "-", "-", "-", "-", "-", status), flush=True)
                    break
                judged = ""
                if args.vykequiv:
                    judged = (" %10.3f %6.2fx" % (judge_cpu, judge_cpu / max(cpu, 1e-3))
                              if judge_cpu is not None else " %10s %7s" % ("-", "-"))
                print("%-10s %9d %10.3f %10.3f %10.1f %8s %8s %8s%s  %s"
                      % (shape, size, wall, cpu, peak, growth(wall, previous[0]), growth(cpu, previous[1]),
                         growth(peak, previous[2]), judged, status), flush=True)
                if status != "ok":
                    break
                previous = (wall, cpu, peak)
                size *= 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
