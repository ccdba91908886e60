#!/usr/bin/env python3
"""The libraries of src/ against their includes.

Reads every CMakeLists.txt under src/ (the targets, their explicit sources and their links)
and every source file, and fails when
  - a file's #include "..." reaches a header of a library that the file's target does not
    link, directly or through a PUBLIC link of a library it links;
  - the links between the project's libraries make a cycle;
  - a library outside a ui/ folder links Qt Widgets;
  - a source or header of src/ belongs to no target.
Each fault is one line naming the file, the include and the libraries.

Usage: scripts/dependency-check.py [project folder] (default: the folder above scripts/).
"""

import os
import re
import sys

COMMANDS = re.compile(r'\b(vardel_library|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\)',
                      re.S)
LIBRARY_KINDS = {'STATIC', 'SHARED', 'OBJECT', 'MODULE', 'INTERFACE'}
VISIBILITY = {'PUBLIC', 'PRIVATE', 'INTERFACE'}
SOURCE = re.compile(r'\.(cpp|h)$')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def strip_comments(text):
    return re.sub(r'#[^\n]*', '', text)


def read_targets(src):
    """Targets of the CMakeLists.txt files under src: sources (paths under src) and links."""
    sources = {}  # target -> set of paths relative to src
    links = {}  # target -> {dependency: public?}
    folder_of = {}  # target -> folder of the CMakeLists.txt that declares it
    for folder, _, files in os.walk(src):
        if 'CMakeLists.txt' not in files:
            continue
        rel = os.path.relpath(folder, src)
        with open(os.path.join(folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            text = strip_comments(f.read())
        for command, arguments in COMMANDS.findall(text):
            words = arguments.split()
            if not words:
                continue
            name, rest = words[0], words[1:]
            if command == 'target_link_libraries':
                visibility = 'PUBLIC'  # the plain signature propagates
                for word in rest:
                    if word in VISIBILITY:
                        visibility = word
                    else:
                        links.setdefault(name, {})
                        links[name][word] = links[name].get(word, False) or visibility != 'PRIVATE'
                continue
            folder_of.setdefault(name, rel)
            entries = sources.setdefault(name, set())
            for word in rest:
                if word in LIBRARY_KINDS or '$' in word or not SOURCE.search(word):
                    continue
                entries.add(os.path.normpath(os.path.join(rel, word)))
            links.setdefault(name, {})
    return sources, links, folder_of


def reach(target, links, project):
    """The project's libraries whose headers target may include."""
    seen = set()
    stack = [dep for dep in links.get(target, {}) if dep in project]
    while stack:
        dep = stack.pop()
        if dep in seen:
            continue
        seen.add(dep)
        stack.extend(d for d, public in links.get(dep, {}).items() if public and d in project)
    return seen


def find_cycle(links, project):
    state = {}
    path = []

    def visit(node):
        state[node] = 'open'
        path.append(node)
        for dep in sorted(links.get(node, {})):
            if dep not in project:
                continue
            if state.get(dep) == 'open':
                return path[path.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        path.pop()
        state[node] = 'closed'
        return None

    for node in sorted(project):
        if node not in state:
            cycle = visit(node)
            if cycle:
                return cycle
    return None


def check(root):
    src = os.path.join(root, 'src')
    sources, links, folder_of = read_targets(src)
    project = set(sources)
    faults = []

    owner = {}  # path under src -> target
    for target, files in sorted(sources.items()):
        for path in files:
            owner.setdefault(path, target)

    for folder, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.normpath(os.path.join(os.path.relpath(folder, src), name))
            if SOURCE.search(name) and path not in owner:
                faults.append(f'src/{path}: belongs to no library (list it in the CMakeLists.txt of its folder)')

    for path, target in sorted(owner.items()):
        full = os.path.join(src, path)
        if not os.path.exists(full):
            faults.append(f'src/{path}: listed by {target}, but there is no such file')
            continue
        allowed = reach(target, links, project)
        with open(full, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), include))
            header = beside if os.path.exists(os.path.join(src, beside)) else os.path.normpath(include)
            library = owner.get(header)
            if library is None or library == target or library in allowed:
                continue
            # A program's own library (add_executable in the same folder) is its to include.
            faults.append(f'src/{path}: #include "{include}" reaches {library}, '
                          f'which {target} does not link (directly or through a PUBLIC link)')

    cycle = find_cycle(links, project)
    if cycle:
        faults.append('the links make a cycle: ' + ' -> '.join(cycle))

    for target in sorted(project):
        folder = folder_of.get(target, '')
        if 'Qt6::Widgets' in links.get(target, {}) and 'ui' not in folder.split(os.sep):
            faults.append(f'{target} (src/{folder}) links Qt Widgets outside a ui/ folder')
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f'dependency-check: {len(faults)} fault(s)', file=sys.stderr)
        return 1
    print('dependency-check: every include is reached by a link; no cycle')
    return 0


if __name__ == '__main__':
    sys.exit(main())
