#!/usr/bin/env python3
"""scripts/checklib.py, what the source checks share: the stripper blanks comments and renders literals as
asked (raw strings, escaped quotes, digit separators, character literals, a literal left open, preprocessor
lines) keeping every line break; a bracket's closing one is found past nested ones; the walk lists C++
files in order and passes over hidden folders and build trees; a check run from another folder finds the
module, prints its usage on --help and refuses an unknown option or a root without sources.
Usage: checklib_test.py <repository root>"""
import os
import subprocess
import sys
import tempfile

source_root = os.path.abspath(sys.argv[1])
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(source_root, 'scripts'))
import checklib  # beside the checks

B, K, E = checklib.BLANK, checklib.KEEP, checklib.EMPTY
failures = []

# (what the case shows, text, literals, directives, expected)
STRIP_CASES = [
    ('a line comment', 'a // b\nc', B, K, 'a     \nc'),
    ('a block comment keeps its line breaks', 'x /* a\nb */ y', B, K, 'x     \n     y'),
    ('a comment marker inside a string', 's = "a // b"; // c', B, K, 's = "      ";     '),
    ('the same, string kept', 's = "a // b"; // c', K, K, 's = "a // b";     '),
    ('the same, string emptied', 's = "a // b"; // c', E, K, 's = "";     '),
    ('an escaped quote', '"a\\"b" /* c */ x', B, K, '"    "         x'),
    ('a raw string with quotes and a comment marker', 'R"x(a "q" // n)x" + 1', B, K, 'R"              " + 1'),
    ('the same, emptied', 'R"x(a "q" // n)x" + 1', E, K, '"" + 1'),
    ('a raw string over lines', 'u8R"(a\nb)" x', B, K, 'u8R"  \n  " x'),
    ('digit separators are no literals', 'int n = 1\'000\'000; // c', B, K, 'int n = 1\'000\'000;     '),
    ('a character literal holding a quote', 'c == \'"\' ? 1 : 2 // x', B, K, 'c == \' \' ? 1 : 2     '),
    ('a character literal holding a slash', "'/' / 2 // x", B, K, "' ' / 2     "),
    ('a literal left open ends with its line', '"abc\nnext // c', B, K, '"   \nnext     '),
    ('the same, emptied: the line break stays', '"abc\nnext', E, K, '""\nnext'),
    ('directives kept as code', '#include "a.h" // c\nint x;', B, K, '#include "   "     \nint x;'),
    ('directives blanked with their continuations', '#define X \\\n  1\n  #if A\nint x;', B, B,
     '           \n   \n       \nint x;'),
    ('a hash inside a line is code', 'a # b', B, B, 'a # b'),
]

for what, text, literals, directives, expected in STRIP_CASES:
    got = checklib.strip(text, literals, directives)
    if got != expected:
        failures.append(f'strip, {what}: {text!r} gave {got!r}, expected {expected!r}')
    if got.count('\n') != text.count('\n'):
        failures.append(f'strip, {what}: {text!r} lost line breaks: {got!r}')

# (text, index of the opening bracket, index of its closing one)
for text, opening, expected in [('f(a, (b), [c)]) x', 1, 12), ('{ int a[2] = { 1 }; }', 0, 20), ('{ a', 0, 3)]:
    got = checklib.closing(text, opening)
    if got != expected:
        failures.append(f'closing: {text!r} at {opening} gave {got}, expected {expected}')

with tempfile.TemporaryDirectory(prefix='qv-checklib-') as work:
    for path in ['src/b/x.h', 'src/a/y.cpp', 'src/a/notes.txt', 'src/.cache/z.h', 'src/build/CMakeCache.txt',
                 'src/build/w.h', 'src/a/c/v.cpp']:
        os.makedirs(os.path.dirname(os.path.join(work, path)), exist_ok=True)
        open(os.path.join(work, path), 'w').close()
    found = [os.path.relpath(path, work) for path in checklib.sources(os.path.join(work, 'src'))]
    if found != ['src/a/y.cpp', 'src/a/c/v.cpp', 'src/b/x.h']:
        failures.append(f'sources: {found}')
    headers = [os.path.relpath(path, work) for path in checklib.sources(os.path.join(work, 'src'), ('.h',))]
    if headers != ['src/b/x.h']:
        failures.append(f'sources of .h: {headers}')

    # A check run from another folder: the module is found beside it; usage, a bad option, a wrong root.
    script = os.path.join(source_root, 'scripts', 'check-errors')
    for arguments, code, text in [
        (['--help'], 0, 'Usage: scripts/check-errors'),
        (['--lst', source_root], 2, 'unknown option --lst'),
        ([os.path.join(work, 'src')], 2, 'has no src folder'),
        ([work], 0, 'check-errors: every error has its domain, code and text'),
    ]:
        result = subprocess.run([sys.executable, script, *arguments], cwd=os.path.join(work, 'src', 'a'),
                                capture_output=True, text=True)
        if result.returncode != code or text not in result.stdout + result.stderr:
            failures.append(f'check-errors {arguments}: expected exit {code} and "{text}", got exit '
                            f'{result.returncode}:\n{result.stdout}{result.stderr}')

for failure in failures:
    print(failure)
print(f'checklib_test: {len(STRIP_CASES)} strip cases, {len(failures)} failure(s)')
sys.exit(1 if failures else 0)
