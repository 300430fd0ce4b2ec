#!/usr/bin/env python3
"""Checks that every code block of a document that names its source equals that region of the source.

A block is named by the comment line before it, `<!-- snippet: PATH NAME -->` (PATH from the repository root);
the region lies between the lines `[snippet NAME]` and `[end snippet]` (inside the language's comments) of that
file, compared without the indentation the region shares. Usage: check_snippets.py ROOT DOCUMENT...
"""
import re
import sys
import textwrap
from pathlib import Path

NAMED_BLOCK = re.compile(r"<!-- snippet: (\S+) (\S+) -->\n```[^\n]*\n(.*?)```", re.S)


def region(path: Path, name: str) -> str:
    text = path.read_text(encoding="utf-8")
    found = re.search(rf"\[snippet {re.escape(name)}\][^\n]*\n(.*?)\n[^\n]*\[end snippet\]", text, re.S)
    if not found:
        raise LookupError(f"{path} has no snippet {name}")
    return textwrap.dedent(found.group(1)) + "\n"


def main(root: str, documents: list[str]) -> int:
    failures = 0
    for document in documents:
        text = Path(document).read_text(encoding="utf-8")
        blocks = NAMED_BLOCK.findall(text)
        if not blocks:
            print(f"{document}: no named snippets")
            failures += 1
        for path, name, block in blocks:
            try:
                expected = region(Path(root) / path, name)
            except (OSError, LookupError) as error:
                print(f"{document}: {error}")
                failures += 1
                continue
            if block != expected:
                print(f"{document}: the snippet {path} {name} differs from its source:\n{expected}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
