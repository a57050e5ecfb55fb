#!/usr/bin/env python3
"""Checks that the source folders form a stack you can read bottom-up.

Within src/platform/ each folder (base, core, data, ...) is a layer, and so is each folder of the game
(src/progress, src/run, ...). A folder may include from the layers below it, never from one that includes
it back, however long the way round: a loop is reported with one include for each step of it. The engine
never includes the game. Exits 1 with the findings, 0 when there are none.

    tools/check_includes.py [SRC_FOLDER]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer(path):
    """The layer a src-relative path belongs to: platform/<folder> in the engine, else its top folder."""
    pieces = path.split("/")
    if pieces[0] == "platform" and len(pieces) > 2:
        return "platform/" + pieces[1]
    return pieces[0]


def includes(src):
    """(including file, included path) for every quoted include of a source under src/."""
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith((".h", ".cpp", ".h.in")):
                continue
            full = os.path.join(folder, name)
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                yield os.path.relpath(full, src), target


def loops(edges):
    """Strongly connected groups of more than one layer (Tarjan's algorithm)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def shortest_loop(edges, group):
    """The shortest way round from a layer of the group back to itself, as a list of layers."""
    best = None
    for start in group:
        previous, queue, end = {start: None}, [start], None
        while queue and end is None:
            v = queue.pop(0)
            for w in sorted(edges.get(v, {})):
                if w == start:
                    end = v
                    break
                if w in group and w not in previous:
                    previous[w] = v
                    queue.append(w)
        way = [start]
        while end is not None:
            way.append(end)
            end = previous[end]
        way.reverse()
        if best is None or len(way) < len(best):
            best = way
    return best


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    known = {layer(p) for p, _ in includes(src)}
    edges = {}  # layer -> {layer it includes: first include that does it}
    problems = []
    for path, target in includes(src):
        a, b = layer(path), layer(target)
        if b not in known and not target.startswith("platform/"):
            continue  # a file beside the includer, or one generated into the build folder
        if a.startswith("platform") and not b.startswith("platform"):
            problems.append(f"the engine includes the game: {path} includes {target}")
        if a != b:
            edges.setdefault(a, {}).setdefault(b, f"{path} includes {target}")
    for group in loops(edges):
        way = shortest_loop(edges, group)
        problems.append("folders that include each other: " + ", ".join(group))
        problems.append("  the shortest way round: " + " -> ".join(way))
        for a, b in zip(way, way[1:]):
            problems.append(f"    {edges[a][b]}")
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
