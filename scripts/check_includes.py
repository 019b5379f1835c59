#!/usr/bin/env python3
"""Checks the include graph of src/: includes point downward only (app -> views, invoicing, incoming,
reports -> ui -> model -> store, core), and no circle runs through the files, counting a header and its .cpp as one
unit (so a window that includes a view whose .cpp includes the window is a circle too).
Prints what it finds and exits with 1 when anything is wrong."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# The folders each folder may include from (besides itself).
ALLOWED = {
    "core": set(),
    "store": {"core"},
    "model": {"core", "store"},
    "ui": {"core", "store", "model"},
    "views": {"ui", "core", "store", "model", "invoicing", "incoming"},
    "invoicing": {"ui", "core", "store", "model", "views", "incoming"},
    "incoming": {"ui", "core", "store", "model", "views", "invoicing"},
    "reports": {"ui", "core", "store", "model", "views", "invoicing", "incoming"},
    "app": {"ui", "core", "store", "model", "views", "invoicing", "incoming", "reports"},
}


def unit(path):
    return os.path.splitext(path)[0]


def main():
    files = []
    for folder, _, names in os.walk(ROOT):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(folder, name), ROOT))
    known = set(files)
    problems = []
    graph = {}
    for path in sorted(files):
        with open(os.path.join(ROOT, path), encoding="utf-8") as source:
            text = source.read()
        here = path.split(os.sep)[0]
        for target in INCLUDE.findall(text):
            if target not in known:
                continue
            there = target.split("/")[0]
            if there != here and there not in ALLOWED.get(here, set()):
                problems.append(f"{path} includes {target} ({here} may not include {there})")
            if unit(path) != unit(target):
                graph.setdefault(unit(path), set()).add(unit(target))

    # Circles: strongly connected components of more than one unit (Tarjan).
    index, low, on_stack, stack, circles = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in graph.get(node, ()):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                circles.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted({unit(f) for f in files}):
        if node not in index:
            visit(node)
    for circle in circles:
        problems.append("include circle: " + " -> ".join(circle))

    units = len({unit(f) for f in files})
    edges = sum(len(targets) for targets in graph.values())
    if problems:
        print("\n".join(problems))
        print(f"{len(problems)} problem(s) in {units} units, {edges} includes between units")
        return 1
    print(f"no include circle and every include points downward ({units} units, {edges} includes between units)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
