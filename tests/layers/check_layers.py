#!/usr/bin/env python3
"""Checks the editor's layering: which folder's headers each folder includes,
that the Qt-free layers include no Qt, and that the Qt-free test programs link
no Qt library.

    check_layers.py SOURCE_DIR [PROGRAM ...]

Prints every breach as FILE:LINE: text and exits 1 when there is one."""
import os
import re
import subprocess
import sys

# What each folder may include of ours, besides itself.
ALLOWED = {
    'platform': set(),
    'editor/model': {'platform'},
    'editor/files': {'platform', 'editor/model'},
    'editor/control': {'platform', 'editor/model'},
    'editor/editing': {'platform', 'gamehost', 'editor/model', 'editor/files', 'editor/control'},
    'editor/skin': {'platform', 'editor/model', 'editor/control'},
    'editor/ui': {'platform', 'gamehost', 'editor/model', 'editor/files', 'editor/control',
                  'editor/editing', 'editor/skin'},
    'editor/cli': {'platform', 'editor/model', 'editor/files', 'editor/control',
                   'editor/editing'},
}
QT_FREE = {'platform', 'editor/model', 'editor/files', 'editor/control', 'editor/editing',
           'editor/cli'}
OURS = re.compile(r'#\s*include\s+"((?:editor/\w+|platform|gamehost|netlyx|musicserver|'
                  r'missionmodule|tools)/[^"]+)"')
QT = re.compile(r'#\s*include\s+<(Q[A-Za-z]*|Qt\w*/[^>]*)>')


def folder_of(path):
    parts = path.split('/')
    return '/'.join(parts[:2]) if parts[0] == 'editor' else parts[0]


def check_includes(source_dir):
    breaches = []
    for folder, allowed in ALLOWED.items():
        for dirpath, _, names in os.walk(os.path.join(source_dir, folder)):
            for name in sorted(names):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, source_dir)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = OURS.search(line)
                        if m:
                            target = folder_of(m.group(1))
                            if target != folder and target not in allowed:
                                breaches.append('%s:%d: %s includes %s' %
                                                (rel, number, folder, m.group(1)))
                        if folder in QT_FREE and QT.search(line):
                            breaches.append('%s:%d: %s includes Qt: %s' %
                                            (rel, number, folder, line.strip()))
    return breaches


def check_links(programs):
    breaches = []
    for program in programs:
        libraries = subprocess.run(['ldd', program], capture_output=True, text=True).stdout
        for line in libraries.splitlines():
            if 'libQt' in line:
                breaches.append('%s links %s' % (program, line.split()[0]))
    return breaches


def main():
    source_dir, programs = sys.argv[1], sys.argv[2:]
    breaches = check_includes(source_dir) + check_links(programs)
    for breach in breaches:
        print(breach)
    if breaches:
        return 1
    print('layers hold: %d folders, %d Qt-free programs' % (len(ALLOWED), len(programs)))
    return 0


sys.exit(main())
