#!/usr/bin/env python3
"""scripts/check-includes on a copy of the tree's sources: a model file that includes a window header fails
and is named, as does an editor of the kit that includes its window floor; a folder under no floor and a
source beside the floors fail; a listed crossing that is gone is reported; --cycles names a pair of folders
that a new include makes include each other, and marks a pair across floors.
Usage: include_floors_test.py <repository root>"""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
script = os.path.join(source_root, 'scripts', 'check-includes')
work = tempfile.mkdtemp(prefix='qv-floors-')
failures = []


def load_script():
    loader = importlib.machinery.SourceFileLoader('check_includes', script)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader('check_includes', loader))
    loader.exec_module(module)
    return module


def copy_sources():
    shutil.rmtree(os.path.join(work, 'src'), ignore_errors=True)
    keep = ('.h', '.cpp', 'CMakeLists.txt')
    shutil.copytree(os.path.join(source_root, 'src'), os.path.join(work, 'src'),
                    ignore=lambda folder, names: [n for n in names
                                                  if not n.endswith(keep) and not os.path.isdir(os.path.join(folder, n))])


def edit(path, change):
    full = os.path.join(work, path)
    with open(full, encoding='utf-8') as f:
        text = f.read()
    changed = change(text)
    if changed == text:
        sys.exit(f'{path}: the planted change did not apply')
    with open(full, 'w', encoding='utf-8') as f:
        f.write(changed)


def plant(path, header):
    edit(path, lambda text: text + f'\n#include "{header}"\n')


def run(*options):
    result = subprocess.run([sys.executable, script, *options, work], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def expect(case, status, output, code, lines):
    missing = [line for line in lines if not any(line in got for got in output.splitlines())]
    if status != code or missing:
        failures.append(f'{case}: expected exit {code} and lines {missing}, got exit {status}:\n{output}')


try:
    copy_sources()
    status, output = run()
    expect('the copy as it is', status, output, 0, ['libraries checked'])

    # A model file of the application that includes the project window, and a text page that includes an
    # inspector of the kit: both named, each with its floors.
    plant('src/QuorvelApp/model/search/ProjectSearch.cpp', 'QuorvelApp/window/main/MainWindowController.h')
    plant('src/QVAppKit/editors/pages/QVTypesetter.cpp', 'QVAppKit/window/inspectors/QXCommentInspector.h')
    status, output = run()
    expect('planted crossings', status, output, 1, [
        'src/QuorvelApp/model/search/ProjectSearch.cpp: includes "QuorvelApp/window/main/MainWindowController.h": '
        'the model floor (model/search) may not include the window floor (window/main) of QuorvelApp',
        'src/QVAppKit/editors/pages/QVTypesetter.cpp: includes "QVAppKit/window/inspectors/QXCommentInspector.h": '
        'the editors floor (editors/pages) may not include the window floor (window/inspectors) of QVAppKit',
        'check-includes: 2 problem(s)'])

    # A folder put beside the floors, and a source file beside them: both named.
    copy_sources()
    os.makedirs(os.path.join(work, 'src/QuorvelApp/gadgets'))
    with open(os.path.join(work, 'src/QuorvelApp/gadgets/Gadget.h'), 'w') as f:
        f.write('#pragma once\n')
    with open(os.path.join(work, 'src/QVAppKit/Loose.cpp'), 'w') as f:
        f.write('int loose = 0;\n')
    status, output = run()
    expect('folders under no floor', status, output, 1, [
        'src/QuorvelApp/gadgets: a folder under no floor of QuorvelApp (its floors: model, editors, window, shell)',
        'src/QVAppKit/Loose.cpp: a source beside the floors of QVAppKit (its floors: model, views, editors, window)',
        'check-includes: 2 problem(s)'])

    # A listed crossing whose include is gone is reported, so that the list shrinks.
    copy_sources()
    source, header = sorted(load_script().FLOOR_EXCEPTIONS)[0]
    edit(source, lambda text: text.replace(f'#include "{header}"\n', ''))
    status, output = run()
    expect('a crossing that is gone', status, output, 1,
           [f'{source}: no longer includes "{header}" through a floor; remove it from FLOOR_EXCEPTIONS'])

    # Two model folders that come to include each other show as a pair; a pair across floors is marked.
    copy_sources()
    status, before = run('--cycles')
    if '  model/textfile <-> model/upgrade' in before or '  editors/texteditor <-> model/search' in before:
        failures.append(f'the pairs to plant are there already:\n{before}')
    plant('src/QuorvelApp/model/textfile/QXStyledTextObject.cpp', 'QuorvelApp/model/upgrade/ProjectUpgrade.h')
    status, output = run('--cycles')
    expect('a new pair', status, output, 0, ['  model/textfile <-> model/upgrade', 'check-includes: QuorvelApp:'])
    plant('src/QuorvelApp/model/search/ProjectSearch.cpp', 'QuorvelApp/editors/texteditor/QXTextController.h')
    plant('src/QuorvelApp/editors/texteditor/QXTextController.cpp', 'QuorvelApp/model/search/ProjectSearch.h')
    status, output = run('--cycles')
    expect('a pair across floors', status, output, 1, [
        '  editors/texteditor <-> model/search   (across floors)'])
finally:
    shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print(failure)
print(f'include_floors_test: {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
