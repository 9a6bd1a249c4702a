"""What the source checks of this folder share: their command line, the sources they read, and the C++ text
without its comments and literals.

  command_line(doc, options)      (repository root, the options given); --help prints `doc`
  sources(folder, extensions)     the C++ files below a folder, in a fixed order
  read(path)                      a source's text
  closing(text, opening)          where the bracket at `opening` is closed
  strip(text, literals, directives)
                                  the text with its comments blanked; literals and preprocessor lines as asked

A check imports this module from its own folder (`sys.path` gets the script's folder first), so it runs the
same from any working folder and on a copy of the sources named as the root.
"""
import os
import re
import sys

CPP = ('.h', '.cpp')
HERE = os.path.dirname(os.path.abspath(__file__))

# How strip renders a string or character literal.
BLANK = 'blank'  # the prefix and the quotes stay, what stands between them becomes blanks: columns stay
KEEP = 'keep'    # as written
EMPTY = 'empty'  # "" or '' (a raw string: ""), keeping its line breaks only: columns after it move

RAW_OPENING = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\(')
DIGIT_SEPARATOR_BEFORE = re.compile(r"(^|[^\w'])\d[\w']*$")


def command_line(doc, options=()):
    """(root, set of options given) from sys.argv: options are the `--words` in `options`, the one other
    argument (if any) is the repository root, else the repository this folder belongs to. --help prints
    `doc` and exits; an unknown option, a second root or a root without src/ ends the run with status 2."""
    given = set()
    roots = []
    for argument in sys.argv[1:]:
        if argument in ('-h', '--help'):
            print(doc.strip())
            sys.exit(0)
        if argument.startswith('-') and argument not in options:
            _refuse(f'unknown option {argument}', doc)
        (given.add if argument.startswith('-') else roots.append)(argument)
    if len(roots) > 1:
        _refuse('one repository root at the most', doc)
    root = os.path.abspath(roots[0] if roots else os.path.join(HERE, '..'))
    if not os.path.isdir(os.path.join(root, 'src')):
        _refuse(f'{root} has no src folder', doc)
    return root, given


def _refuse(problem, doc):
    print(f'{os.path.basename(sys.argv[0])}: {problem}\n\n{doc.strip()}', file=sys.stderr)
    sys.exit(2)


def sources(folder, extensions=CPP):
    """Every file below `folder` whose name ends in one of `extensions`, folders and names in sorted order;
    hidden folders and build trees (a folder holding CMakeCache.txt) are passed over."""
    for directory, folders, files in os.walk(folder):
        folders[:] = sorted(name for name in folders if not name.startswith('.')
                            and not os.path.exists(os.path.join(directory, name, 'CMakeCache.txt')))
        for name in sorted(files):
            if name.endswith(extensions):
                yield os.path.join(directory, name)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as handle:
        return handle.read()


def closing(text, opening):
    """The index of the bracket that closes the one at `opening` ("(", "[" or "{"; brackets of the other
    kinds are not counted), or len(text) when it is never closed."""
    pair = {'(': ')', '[': ']', '{': '}'}[text[opening]]
    depth = 0
    for index in range(opening, len(text)):
        if text[index] == text[opening]:
            depth += 1
        elif text[index] == pair:
            depth -= 1
            if depth == 0:
                return index
    return len(text)


def spans(text, directives):
    """(kind, start, end, opening) for each comment ('comment'), literal ('literal', with `opening` the index
    of its opening quote) and, when `directives` is not KEEP, each preprocessor line with its continuations
    and line break ('directive'). A literal ends at its closing quote or before the end of its line."""
    index = 0
    length = len(text)
    line_start = True
    while index < length:
        char = text[index]
        if line_start and char in ' \t':
            index += 1
            continue
        if line_start and char == '#' and directives != KEEP:
            start = index
            while index < length:
                end = text.find('\n', index)
                end = length if end < 0 else end
                continued = text[index:end].rstrip().endswith('\\')
                index = end + 1
                if not continued:
                    break
            yield 'directive', start, min(index, length), start
            continue
        line_start = False
        if text.startswith('//', index):
            end = text.find('\n', index)
            end = length if end < 0 else end
            yield 'comment', index, end, index
            index = end
            continue
        if text.startswith('/*', index):
            end = text.find('*/', index + 2)
            end = length if end < 0 else end + 2
            yield 'comment', index, end, index
            index = end
            continue
        after_word = index > 0 and (text[index - 1].isalnum() or text[index - 1] == '_')
        raw = RAW_OPENING.match(text[index:index + 40]) if char in 'uULR' and not after_word else None
        if raw:
            close = ')' + raw.group(1) + '"'
            end = text.find(close, index + raw.end())
            end = length if end < 0 else end + len(close)
            yield 'literal', index, end, index + raw.end() - len(raw.group(1)) - 2
            index = end
            continue
        if char == '"' or (char == "'" and not DIGIT_SEPARATOR_BEFORE.search(text[max(0, index - 40):index])):
            end = index + 1
            while end < length and text[end] != char and text[end] != '\n':
                end += 2 if text[end] == '\\' else 1
            end = min(end, length)
            closed = end < length and text[end] == char
            yield 'literal', index, end + closed, index
            index = end + closed
            continue
        if char == '\n':
            line_start = True
        index += 1


def strip(text, literals=BLANK, directives=KEEP):
    """The text with every comment blanked (its line breaks kept, so offsets still give line numbers);
    string and character literals rendered as `literals` says (BLANK, KEEP, EMPTY); preprocessor lines kept
    as code (KEEP) or blanked (BLANK)."""
    out = []
    done = 0
    for kind, start, end, opening in spans(text, directives):
        if kind == 'literal' and literals == KEEP:
            continue
        out.append(text[done:start])
        if kind == 'literal' and literals == EMPTY:
            out.append(text[opening] * 2 + '\n' * text.count('\n', start, end))
        elif kind == 'literal':
            quote = text[opening]
            closed = end - opening > 1 and text[end - 1] == quote
            out.append(text[start:opening + 1] + _blank(text[opening + 1:end - closed]) + quote * closed)
        else:
            out.append(_blank(text[start:end]))
        done = end
    out.append(text[done:])
    return ''.join(out)


def _blank(text):
    return re.sub(r'[^\n]', ' ', text)
