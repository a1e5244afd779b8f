#!/usr/bin/env python3
"""fendrelctl speaks one language per run: what it prints for people (a
refusal, an outcome, a progress line, a notice) comes from the language
tables, never from an English literal beside them. A statement that prints
or hands a reason on (usage(), say(), printOutcome(), std::cout/std::cerr,
fprintf to stderr, a problem, stop reason or failure text) holds no literal
of two words or more. Code words (JSON results, report cells, column names)
are one word each; option help (CLI11's descriptions) is left out.

    fendrelctl_literals.py SOURCE_ROOT
"""
import re
import sys
from pathlib import Path

from stray_literals import strip_comments

LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
SINK = re.compile(r"\busage\(|\bsay\(|\bprintOutcome\(|std::cerr\s*<<|std::cout\s*<<|fprintf\(\s*stderr"
                  r"|\bproblem\s*=|\bstopReason\s*=|\bfailure\s*=")
HELP = re.compile(r"add_option|add_flag|add_subcommand|CLI::App")
WORDS = re.compile(r"[A-Za-z]{2,}'?[a-z]* +[A-Za-z]{2,}")


def statements(text):
    """(first line, statement) for each statement, ended by ';' or a brace."""
    start, line, buf = 1, 1, []
    for c in text:
        if not buf and c.isspace():
            start = line + (c == "\n")
        buf.append(c)
        if c == "\n":
            line += 1
        if c in ";{}":
            yield start, "".join(buf)
            buf, start = [], line
    if buf:
        yield start, "".join(buf)


def stray(text):
    found = []
    for line, statement in statements(strip_comments(text)):
        if not SINK.search(statement) or HELP.search(statement):
            continue
        for m in LITERAL.finditer(statement):
            if WORDS.search(m.group()[1:-1]):
                found.append((line, m.group()))
    return found


def main():
    root = Path(sys.argv[1])
    failures = 0
    for path in sorted((root / "tools" / "fendrelctl").glob("*.cpp")):
        for line, literal in stray(path.read_text(encoding="utf-8")):
            print(f"{path.relative_to(root)}:{line}: a message outside the language tables: {literal}")
            failures += 1
    print(f"fendrelctl literals: {failures} stray")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
