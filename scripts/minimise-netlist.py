#!/usr/bin/env python3
"""Shrinks a netlist that the flow mishandles to the few lines that still
show the same failure: vykinfer on it, then vykequiv of the input against
what vykinfer wrote. The failure is summed up as a signature (the driver's
exit status and first complaint, an error message, the reader's refusal of
the written text, or a difference); a line goes when the netlist without it
keeps the signature.

Usage: scripts/minimise-netlist.py IN.vnl OUT.vnl [BUILD_DIR]   (default build/dev)
"""
import os
import re
import subprocess
import sys
import tempfile


def normalise(text):
    text = re.sub(r"^\S+:\d+:\d+: ", "", text.strip())
    text = re.sub(r"'[^']*'", "''", text)
    return re.sub(r"\d+", "N", text)


def signature(lines, tools, scratch):
    source = os.path.join(scratch, "in.vnl")
    written = os.path.join(scratch, "out.vnl")
    with open(source, "w") as f:
        f.write("".join(lines))
    if os.path.exists(written):
        os.remove(written)
    infer = subprocess.run([tools["infer"], source, "-o", written], capture_output=True, text=True)
    if infer.returncode != 0:
        complaint = (infer.stderr.strip().splitlines() or [""])[0]
        return "exit %d: %s" % (infer.returncode, normalise(complaint))
    for line in infer.stdout.splitlines():
        if line.startswith(("ERROR", "FATAL")) or "Internal error" in line:
            return "message: " + normalise(line)
    equiv = subprocess.run([tools["equiv"], source, written], capture_output=True, text=True)
    if equiv.returncode == 2:
        return "not comparable: " + normalise((equiv.stdout + equiv.stderr).strip().splitlines()[0])
    if equiv.returncode == 1:
        return "different"
    if equiv.returncode == 3:
        return "nothing compared"
    return "passed"


def removable(line):
    stripped = line.strip()
    return stripped and not stripped.startswith(("#", "top block", "end", "port in clk"))


def minimise(lines, tools, scratch):
    wanted = signature(lines, tools, scratch)
    print("signature:", wanted)
    if wanted in ("passed", "nothing compared"):
        return lines, wanted
    chunk = max(1, len(lines) // 2)
    while True:
        changed = False
        i = 0
        while i < len(lines):
            candidate = [l for j, l in enumerate(lines) if not (i <= j < i + chunk and removable(l))]
            if len(candidate) < len(lines) and signature(candidate, tools, scratch) == wanted:
                lines = candidate
                changed = True
            else:
                i += chunk
        if chunk == 1 and not changed:
            return lines, wanted
        chunk = max(1, chunk // 2) if not changed or chunk > 1 else 1


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    build = sys.argv[3] if len(sys.argv) > 3 else "build/dev"
    tools = {"infer": os.path.join(build, "tools/vykinfer/vykinfer"),
             "equiv": os.path.join(build, "tools/vykinfer/vykequiv")}
    with open(sys.argv[1]) as f:
        lines = f.readlines()
    with tempfile.TemporaryDirectory() as scratch:
        lines, wanted = minimise(lines, tools, scratch)
    with open(sys.argv[2], "w") as f:
        f.write("# " + wanted + "\n" + "".join(lines))
    print("%d lines left" % len(lines))


if __name__ == "__main__":
    main()
