#!/usr/bin/env python3
"""Makes the engine's tick order list (src/engine/TickOrder.txt; see cmake/TickOrder.cmake).

From a callgrind run of the match frame with instruction positions, for example

  valgrind --tool=callgrind --callgrind-out-file=/tmp/tick.cg --collect-atstart=no \
      --toggle-collect='*MeasuredTick*' --dump-instr=yes \
      build/release/bench/lava_bench --benchmark_filter='BM_MatchFrame/iterations:200'
  scripts/tick_order.py /tmp/tick.cg build/release/bench/lava_bench build/release/src/engine \
      > src/engine/TickOrder.txt

it lists the engine's functions that the measured frames ran, in the order a walk of the
call graph from MeasuredTick first meets them (each caller's callees in the order of their
call sites), so that what runs one after the other lies side by side. Only functions with
a section of their own in the engine's libraries are listed: the game's code is not the
engine's to place. (An optimised build warns of a listed function it cannot find in
.text.tick: renamed, gone, or a clone GCC no longer makes. Make the list again then.)
"""
import collections
import glob
import os
import re
import subprocess
import sys

MIN_RUNS = 100  # a function counts as run when one of its instructions ran this often over the run


def engine_sections(libdir):
    names = set()
    for lib in glob.glob(os.path.join(libdir, '*.a')):
        out = subprocess.run(['readelf', '-SW', lib], capture_output=True, text=True, check=True).stdout
        for m in re.finditer(r'\] \.text\.(\S+)', out):
            names.add(m.group(1))
    return names


def read_callgrind(path, program):
    names, objs, fn_obj = {}, {}, {}
    callees = collections.defaultdict(list)
    peak = collections.Counter()  # the most an instruction of the function ran
    fn = cfn = obj = None
    in_call = False
    addr = 0

    def name_of(text):
        m = re.match(r'\((\d+)\)(?: (.*))?', text)
        if m.group(2):
            names[m.group(1)] = m.group(2)
        return m.group(1)

    for line in open(path):
        if line.startswith(('ob=', 'cob=')):
            m = re.match(r'c?ob=\((\d+)\)(?: (.*))?', line.strip())
            if m.group(2):
                objs[m.group(1)] = m.group(2)
            if line.startswith('ob='):
                obj = objs[m.group(1)]
            continue
        if line.startswith('fn='):
            fn = name_of(line[3:].strip())
            fn_obj[fn] = obj
            continue
        if line.startswith('cfn='):
            cfn = name_of(line[4:].strip())
            continue
        if line.startswith('calls='):
            in_call = True
            continue
        if line[0] in '+-*0123456789':
            p = line.split()
            a = p[0]
            if a.startswith('0x'):
                addr = int(a, 16)
            elif a[0] == '+':
                addr += int(a[1:])
            elif a[0] == '-':
                addr -= int(a[1:])
            ran = int(p[2]) if len(p) > 2 else 0
            if in_call:
                in_call = False
                if ran > 0:
                    callees[fn].append((addr, cfn))
            elif ran > peak[fn]:
                peak[fn] = ran
    base = os.path.basename(program)
    # Code outside .text may be put down to an unknown object ('???').
    ours = {f for f, o in fn_obj.items() if o and (o == '???' or os.path.basename(o) == base)}
    return names, callees, peak, ours


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    cg, program, libdir = sys.argv[1:]
    names, callees, peak, ours = read_callgrind(cg, program)
    roots = [f for f, n in names.items() if 'MeasuredTick' in n]
    if not roots:
        sys.exit('no MeasuredTick in ' + cg)
    walked, seen = [], set()
    stack = [roots[0]]
    while stack:  # depth first, callees in call-site order
        f = stack.pop()
        if f in seen:
            continue
        seen.add(f)
        walked.append(f)
        stack.extend(c for _, c in sorted(callees[f], reverse=True))
    # callgrind names functions as the demangler writes them (clones as "[clone .x]"):
    # the program's symbols demangled the same way give their mangled names back.
    def symbols(*flags):
        run = subprocess.run(['nm', '--no-sort', '--defined-only', *flags, program],
                             capture_output=True, text=True, check=True)
        return run.stdout.splitlines()
    mangled, plain = symbols(), symbols('-C')
    by_name = collections.defaultdict(list)
    for m, d in zip(mangled, plain):
        m, d = m.split(maxsplit=2), d.split(maxsplit=2)
        if len(m) == 3 and len(d) == 3 and m[1] in 'tTwW':
            by_name[d[2]].append(m[2])
    engine = engine_sections(libdir)
    listed = []
    for f in walked:
        if f not in ours or peak[f] < MIN_RUNS:
            continue
        for name in by_name.get(names[f], []):
            if name in engine and name not in listed:
                listed.append(name)
    print('# The engine functions a match frame runs, in the order it first calls them (see')
    print('# cmake/TickOrder.cmake; made by scripts/tick_order.py). One section name a line,')
    print('# without its ".text." prefix.')
    for name in listed:
        print(name)


if __name__ == '__main__':
    main()
