"""Every example of README.md and docs/kalvero.1, run as written, so that none goes stale.

Arguments: path of the kalvero binary, source dir.

What counts as an example:
- README.md: a fenced code block whose first line starts with `kalvero ` or `build/kalvero `
  (a block fenced as ```text is shown, not run: the synopsis); a block fenced as ```keys is a
  key script that goes on from the end of the document's first example, and is run as that
  example's `--keys-text` followed by the block.
- docs/kalvero.1: a `.nf` ... `.fi` block whose first line starts with `kalvero `.

Each block runs in a fresh temporary directory (no kvz.cfg; kvz.pic comes from beside the
binary, as for a build; the example files of docs/examples/ under docs/examples/), its commands one after another, with the folders their outputs name;
each command must exit 0. What the document
says an example shows is written beside it as claims, checked here: a shell comment after the
command in its block (on its last line or on lines of their own), or for a ```keys block the
lines of an HTML comment right after it. A claim is one of
    exits N                             the exit status (0 without this claim)
    row N shows "TEXT" at column C      the text dump at the end: TEXT at that row and column
    shows "TEXT" [and "TEXT" ...]       the text dump at the end holds each TEXT on some row
    prints "TEXT"                       the standard output holds TEXT
    writes NAME                         the file NAME exists afterwards
    state: KEY = VALUE, ...             the state dump at the end
    NAME.json: KEY = VALUE, ...         a state dump the example writes itself
where KEY is a dotted path into the JSON (`elements.0.value`), `|KEY|` the magnitude of an
[re, im] pair or `len(KEY)` the length of an array, and a number VALUE holds to the digits it
is written with (0.0003 is anything that rounds to it). A comment that is no such claim fails
the test, so that no statement in an example goes unchecked. Besides the claims, every file an
example names as an output must exist afterwards, and a picture it writes that the document
shows (`![...](PATH)`) must be pixel for pixel the picture in the source tree.
"""

import json
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from dataclasses import dataclass, field
from decimal import Decimal

PROGRAM_WORDS = ("kalvero", "build/kalvero")
OUTPUT_OPTIONS = ("--screenshot", "--text", "--state")
OUTPUT_TOKEN = re.compile(r"<(Shot|Text|State):([^>\s]+)>")
TIMEOUT_S = 120


@dataclass
class Example:
    where: str  # document and line, for the messages
    command: str  # shell text, comments removed
    claims: list = field(default_factory=list)
    keys: str = ""  # for a ```keys block: the key script that goes on from the first example
    block: int = 0  # the commands of one block run one after another in one directory


def shell_scan(text):
    """Where a shell comment starts in the text (None without one), and whether the text
    leaves a quote open. A "#" starts a comment outside quotes at the start of a word, as in
    the shell."""
    quote = None
    i = 0
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\" and quote == '"':
                i += 1
            elif c == quote:
                quote = None
        elif c == "\\":
            i += 1
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or text[i - 1].isspace()):
            return i, False
        i += 1
    return None, quote is not None


def split_comment(text):
    """The text without its shell comment, and the comment (None without one). Only the last
    line of a command can hold one: every line before it ends inside a quote or with "\\"."""
    start, _ = shell_scan(text)
    if start is None:
        return text, None
    return text[:start], text[start + 1:].strip()


def unfinished(text):
    start, quote_open = shell_scan(text)
    return quote_open or (start is None and text.endswith("\\"))


def commands_of_block(lines, where):
    """The commands of a block of shell lines, each with the claims of its comments."""
    examples = []
    block = lines[0][0]
    pending = ""
    for number, line in lines:
        if not pending:
            if not line.strip():
                continue
            text, comment = split_comment(line)
            if not text.strip():
                if not examples:
                    raise AssertionError(f"{where(number)}: a comment before any command")
                examples[-1].claims.append(comment)
                continue
            examples.append(Example(where(number), "", block=block))
        pending = f"{pending}\n{line}" if pending else line
        if unfinished(pending):
            continue
        text, comment = split_comment(pending)
        examples[-1].command = text.strip()
        if comment:
            examples[-1].claims.append(comment)
        pending = ""
    if pending:
        raise AssertionError(f"{examples[-1].where}: the command does not end")
    return examples


def starts_with_program(line):
    return any(line.startswith(word + " ") for word in PROGRAM_WORDS)


def readme_examples(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    where = lambda n: f"README.md:{n}"  # noqa: E731
    examples = []
    i = 0
    while i < len(lines):
        fence = re.match(r"^```(\S*)\s*$", lines[i])
        if not fence:
            i += 1
            continue
        info, start = fence.group(1), i + 1
        end = start
        while not lines[end].startswith("```"):
            end += 1
        body = [(n + 1, lines[n]) for n in range(start, end)]
        i = end + 1
        if info == "keys":
            keys = " ".join(line for _, line in body)
            claims = []
            if i < len(lines) and lines[i].startswith("<!--"):
                j = i
                while "-->" not in lines[j]:
                    j += 1
                comment = "\n".join(lines[i:j + 1])
                comment = comment.removeprefix("<!--").removesuffix("-->")
                claims = [c.strip() for c in comment.split("\n") if c.strip()]
                i = j + 1
            examples.append(Example(where(start), "", claims, keys, block=start))
        elif info != "text" and body and starts_with_program(body[0][1]):
            examples += commands_of_block(body, where)
    return examples


def unroff(line):
    line = re.sub(r"\\f[BIRP]", "", line)
    return line.replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")


def man_examples(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    where = lambda n: f"docs/kalvero.1:{n}"  # noqa: E731
    examples = []
    i = 0
    while i < len(lines):
        if lines[i].strip() != ".nf":
            i += 1
            continue
        body = []
        i += 1
        while lines[i].strip() != ".fi":
            if not lines[i].startswith("."):
                body.append((i + 1, unroff(lines[i])))
            i += 1
        if body and starts_with_program(body[0][1]):
            examples += commands_of_block(body, where)
    return examples


def json_value(document, key):
    """The value a claim's KEY names: a dotted path, |path| or len(path)."""
    def at(path):
        value = document
        for part in path.split("."):
            value = value[int(part)] if isinstance(value, list) else value[part]
        return value

    if m := re.fullmatch(r"\|(.+)\|", key):
        re_part, im_part = at(m.group(1))
        return abs(complex(re_part, im_part))
    if m := re.fullmatch(r"len\((.+)\)", key):
        return len(at(m.group(1)))
    return at(key)


def holds(actual, written):
    """A number holds when it rounds to the digits written; anything else is compared as
    JSON (null, true, a "string")."""
    try:
        want = Decimal(written)
    except ArithmeticError:
        return actual == json.loads(written)
    if not isinstance(actual, (int, float)) or isinstance(actual, bool):
        return False
    half_unit = Decimal(1).scaleb(want.as_tuple().exponent) / 2
    return abs(Decimal(actual) - want) <= half_unit


def read_png(path):
    """The size and the unfiltered rows of an 8-bit RGB or RGBA PNG, without interlace."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return (width, height, bpp), rows


class Failures(list):
    def check(self, condition, where, message):
        if not condition:
            self.append(f"{where}: {message}")


def outputs_of(argv):
    """The files a command names as outputs: its output options and the dump tokens of its
    key script."""
    named = []
    for i, arg in enumerate(argv):
        for option in OUTPUT_OPTIONS:
            if arg == option and i + 1 < len(argv):
                named.append(argv[i + 1])
            elif arg.startswith(option + "="):
                named.append(arg.split("=", 1)[1])
        named += [m.group(2) for m in OUTPUT_TOKEN.finditer(arg)]
    return named


def run_example(example, argv, binary, source_dir, pictures, work, failures):
    where = example.where
    expected_status = 0
    printed = []
    written = []
    text_rows = []  # what "shows" claims need
    state_claims = {}  # file (None for the end's dump) -> [(key, value)]
    for claim in example.claims:
        if m := re.fullmatch(r"exits (\d+)", claim):
            expected_status = int(m.group(1))
        elif m := re.fullmatch(r'prints "(.*)"', claim):
            printed.append(m.group(1))
        elif m := re.fullmatch(r"writes (\S+)", claim):
            written.append(m.group(1))
        elif m := re.fullmatch(r'row (\d+) shows "(.*)" at column (\d+)', claim):
            text_rows.append((int(m.group(1)), int(m.group(3)), m.group(2)))
        elif m := re.fullmatch(r'shows ((?:"[^"]*"(?: and )?)+)', claim):
            text_rows += [(None, None, t) for t in re.findall(r'"([^"]*)"', m.group(1))]
        elif m := re.fullmatch(r"(state|[\w./-]+\.json): (.+)", claim):
            target = None if m.group(1) == "state" else m.group(1)
            pairs = []
            for assignment in m.group(2).split(","):
                key, _, value = assignment.partition("=")
                if not value:
                    raise AssertionError(f"{where}: not KEY = VALUE: {assignment!r}")
                pairs.append((key.strip(), value.strip()))
            state_claims.setdefault(target, []).extend(pairs)
        else:
            raise AssertionError(f"{where}: not a claim this test knows: {claim!r}")

    argv = [binary] + argv[1:]
    subcommand = len(argv) > 1 and argv[1] in ("eval", "sweep")

    def own_output(option, name):
        for i, arg in enumerate(argv):
            if arg == option:
                return argv[i + 1]
            if arg.startswith(option + "="):
                return arg.split("=", 1)[1]
        assert not subcommand, f"{where}: a claim about the screen of a subcommand"
        argv.extend([option, name])
        return name

    text_file = own_output("--text", "doc-example-text.txt") if text_rows else None
    state_file = own_output("--state", "doc-example-state.json") if None in state_claims else None

    for name in outputs_of(argv):
        os.makedirs(os.path.join(work, os.path.dirname(name)), exist_ok=True)
    run = subprocess.run(argv, cwd=work, capture_output=True, text=True, timeout=TIMEOUT_S)
    failures.check(run.returncode == expected_status, where,
                   f"exited {run.returncode}, not {expected_status}: {run.stderr.strip()}")
    for text in printed:
        failures.check(text in run.stdout, where, f'the output does not hold "{text}"')
    for name in written:
        failures.check(os.path.isfile(os.path.join(work, name)), where, f"wrote no {name}")
    for name in outputs_of(argv):
        path = os.path.join(work, name)
        failures.check(os.path.isfile(path), where, f"wrote no {name}")
        if name in pictures and os.path.isfile(path):
            failures.check(read_png(path) == read_png(os.path.join(source_dir, name)), where,
                           f"{name} is not the picture the document shows")
    if text_file and os.path.isfile(os.path.join(work, text_file)):
        rows = open(os.path.join(work, text_file), encoding="utf-8").read().split("\n")
        for row, column, text in text_rows:
            if row is None:
                found = any(text in r for r in rows)
            else:
                found = row <= len(rows) and rows[row - 1][column - 1:].startswith(text)
            failures.check(found, where, f'the screen does not show "{text}"'
                           + (f" at row {row}, column {column}" if row else ""))
    for target, pairs in state_claims.items():
        path = os.path.join(work, target or state_file)
        if not os.path.isfile(path):
            failures.append(f"{where}: no state dump {target or state_file}")
            continue
        document = json.load(open(path))
        for key, value in pairs:
            try:
                actual = json_value(document, key)
            except (KeyError, IndexError, TypeError, ValueError) as e:
                failures.append(f"{where}: the state has no {key} ({e!r})")
                continue
            failures.check(holds(actual, value), where, f"{key} is {actual!r}, not {value}")


def keys_text_index(argv, where):
    for i, arg in enumerate(argv):
        if arg == "--keys-text":
            return i + 1
    raise AssertionError(f"{where}: the first example has no --keys-text to go on from")


def main():
    binary = os.path.abspath(sys.argv[1])
    source_dir = os.path.abspath(sys.argv[2])
    readme = os.path.join(source_dir, "README.md")
    pictures = set(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", open(readme, encoding="utf-8").read()))
    documents = [
        (readme_examples(readme), pictures),
        (man_examples(os.path.join(source_dir, "docs", "kalvero.1")), set()),
    ]
    failures = Failures()
    ran = 0
    for examples, shown in documents:
        commands = [e for e in examples if not e.keys]
        assert commands, "a document lost the marks of its examples"
        first = shlex.split(commands[0].command.replace("\\\n", ""))
        directories = {}
        for example in examples:
            if example.keys:
                argv = list(first)
                i = keys_text_index(argv, commands[0].where)
                argv[i] += " " + example.keys
            else:
                argv = shlex.split(example.command.replace("\\\n", ""))
                assert argv[0] in PROGRAM_WORDS, example.where
                for token in ("|", ">", "<", ";", "&&", "||", "&"):
                    assert token not in argv, f"{example.where}: not one command"
            if example.block not in directories:
                directories[example.block] = tempfile.TemporaryDirectory()
                shutil.copytree(os.path.join(source_dir, "docs", "examples"),
                                os.path.join(directories[example.block].name, "docs", "examples"))
            work = directories[example.block].name
            run_example(example, argv, binary, source_dir, shown, work, failures)
            ran += 1
        for directory in directories.values():
            directory.cleanup()
    for failure in failures:
        print("FAIL:", failure)
    if failures:
        sys.exit(1)
    print(ran, "examples of the README and the manual page ran as documented")


if __name__ == "__main__":
    main()
