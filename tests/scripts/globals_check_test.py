#!/usr/bin/env python3
"""scripts/check-globals and scripts/check-errors on a copy of the tree's sources: the copy as it is passes;
a mutable variable planted at namespace scope, in an anonymous namespace and as a static data member fails
and is named, while planted constants, a function's own static and a registration made const pass; an
allowed variable that is gone is reported; a bare error planted in an export fails check-errors and is
named.
Usage: globals_check_test.py <repository root>"""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
globals_script = os.path.join(source_root, 'scripts', 'check-globals')
errors_script = os.path.join(source_root, 'scripts', 'check-errors')
work = tempfile.mkdtemp(prefix='qv-globals-')
failures = []


def load_globals_script():
    loader = importlib.machinery.SourceFileLoader('check_globals', globals_script)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader('check_globals', loader))
    loader.exec_module(module)
    return module


def copy_sources():
    shutil.rmtree(os.path.join(work, 'src'), ignore_errors=True)
    keep = ('.h', '.cpp')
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


def append(path, code):
    edit(path, lambda text: text + '\n' + code + '\n')


def run(script):
    result = subprocess.run([sys.executable, script, work], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def expect(case, status, output, code, lines, absent=()):
    missing = [line for line in lines if not any(line in got for got in output.splitlines())]
    present = [line for line in absent if line in output]
    if status != code or missing or present:
        failures.append(f'{case}: expected exit {code}, lines {missing} and none of {present}; got exit {status}:\n{output}')


try:
    copy_sources()
    status, output = run(globals_script)
    expect('the copy as it is', status, output, 0, ['check-globals: '])
    status, output = run(errors_script)
    expect('the copy as it is (errors)', status, output, 0, ['check-errors: every error has its domain, code and text'])

    # Mutable state in three forms, beside constants and a function's own cache that may stay.
    append('src/QuorvelApp/model/search/ProjectSearch.cpp', '\n'.join([
        'int plantedCounter = 0;',
        'namespace {',
        'QString plantedName;',
        'const QString plantedConstant = QStringLiteral("x");',
        'constexpr int plantedLimit = 3;',
        'const char* const plantedText = "y";',
        'const auto plantedLambda = [](int value) { return value + 1; };',
        'int plantedFunction(int value)',
        '{',
        '    static const int plantedTable[] = { 1, 2 };',
        '    int plantedLocal = value;',
        '    return plantedTable[0] + plantedLocal;',
        '}',
        '}',
    ]))
    append('src/QuorvelApp/model/search/ProjectSearch.h', '\n'.join([
        'class PlantedHolder {',
        'public:',
        '    static int plantedShared;',
        '    static constexpr int plantedFixed = 2;',
        '    static int plantedMethod();',
        '    int plantedMember { 0 };',
        '};',
    ]))
    status, output = run(globals_script)
    expect('planted state', status, output, 1, [
        'src/QuorvelApp/model/search/ProjectSearch.cpp:',
        ': plantedCounter is process-wide mutable state (namespace scope)',
        ': plantedName is process-wide mutable state (namespace scope)',
        'src/QuorvelApp/model/search/ProjectSearch.h:',
        ': plantedShared is process-wide mutable state (a static data member)',
        'check-globals: 3 problem(s)',
    ], absent=['plantedConstant', 'plantedLimit', 'plantedText', 'plantedLambda', 'plantedTable', 'plantedLocal', 'plantedFixed',
               'plantedMethod', 'plantedMember'])

    # An allowed variable that is gone is reported, so that the list shrinks.
    copy_sources()
    path, name = sorted(load_globals_script().ALLOWED)[0]
    edit(path, lambda text: text.replace(name, 'renamedByTheTest'))
    status, output = run(globals_script)
    expect('an allowed variable that is gone', status, output, 1,
           [f'{path}: {name} is no longer there; remove it from ALLOWED'])

    # A bare error, an error with code 0 and one without a text, each named.
    copy_sources()
    append('src/QuorvelApp/window/export/QXExportController.cpp', '\n'.join([
        'qv::Result<void> plantedBare() { return qv::failure(qv::Error()); }',
        'qv::Error plantedZero() { return qv::Error(qv::ErrorDomain::Quorvel, 0, QStringLiteral("Failed.")); }',
        'qv::Error plantedSilent() { return qv::Error(qv::ErrorDomain::Quorvel, 7, QString()); }',
        'qv::Error plantedGood() { return qv::Error(qv::ErrorDomain::Quorvel, 7, QStringLiteral("Failed.")); }',
    ]))
    status, output = run(errors_script)
    expect('planted bare errors', status, output, 1, [
        'src/QuorvelApp/window/export/QXExportController.cpp:',
        ': an error without domain, code or text: qv::Error()',
        ': an error with code 0: qv::Error(qv::ErrorDomain::Quorvel, 0,',
        ': an error without a text: qv::Error(qv::ErrorDomain::Quorvel, 7, QString())',
        'check-errors: 3 bare error(s)',
    ])
finally:
    shutil.rmtree(work, ignore_errors=True)

for failure in failures:
    print(failure)
print(f'globals_check_test: {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
