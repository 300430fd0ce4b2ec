#!/usr/bin/env python3
"""Turns the project's documents into files that a Windows user opens with a double click and reads correctly.

  release-docs.py html GUIDE.md OUTPUT.html VERSION
      The guide as one HTML page in UTF-8 (declared in the page), links between the guides pointing at their
      HTML pages. Needs Debian's python3-markdown.
  release-docs.py text INPUT OUTPUT
      A UTF-8 text file with a byte-order mark and CR LF line ends, which every Windows editor reads as UTF-8.
"""
import html
import re
import sys
from pathlib import Path

STYLE = """
body { margin: 0; background: #f4f7f4; color: #1a1a1a; font-size: 16px; line-height: 1.7;
       font-family: "Segoe UI", Arial, sans-serif; }
html[lang="ja"] body { font-family: "Yu Gothic UI", Meiryo, "Noto Sans CJK JP", IPAGothic, sans-serif; }
main { max-width: 52em; margin: 0 auto; padding: 1em 2em 3em; background: #ffffff; }
h1 { border-bottom: 3px solid #5a8a5a; padding-bottom: 0.2em; }
h2 { border-bottom: 1px solid #b8ccb8; margin-top: 2em; }
h3 { margin-top: 1.5em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #b8ccb8; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
th { background: #e4efe4; }
code, pre { font-family: Consolas, monospace; background: #eef2ee; }
html[lang="ja"] code, html[lang="ja"] pre { font-family: Consolas, "MS Gothic", IPAGothic, monospace; }
code { padding: 0 0.2em; }
td:first-child code { white-space: nowrap; }
pre { padding: 0.6em 1em; overflow-x: auto; line-height: 1.4; }
pre code { padding: 0; }
img { max-width: 100%; border: 1px solid #b8ccb8; }
kbd { border: 1px solid #999; border-radius: 3px; padding: 0 0.3em; background: #fafafa;
      font-family: inherit; font-size: 0.9em; }
footer { max-width: 52em; margin: 0 auto; padding: 0.5em 2em; color: #555; font-size: 0.9em; }
"""

PAGE = """<!DOCTYPE html>
<html lang="{lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>{style}</style>
</head>
<body>
<main>
{body}
</main>
<footer>Vokta {version}</footer>
</body>
</html>
"""

# A line break inside Japanese text, which a browser would show as a space between the two lines.
JAPANESE_LINE_BREAK = re.compile(r"(?<=[^\x00-\x7f])\n[ \t]*(?=[^\x00-\x7f])")

# A link to another guide ("user-guide.md", "user-guide.ja.md#section") points at its HTML page.
GUIDE_LINK = re.compile(r'href="([A-Za-z0-9._-]+)\.md(#[^"]*)?"')


def to_html(source: Path, output: Path, version: str) -> None:
    import markdown  # Debian's python3-markdown

    text = source.read_text(encoding="utf-8")
    body = markdown.markdown(JAPANESE_LINE_BREAK.sub("", text), extensions=["tables", "fenced_code", "sane_lists"])
    body = GUIDE_LINK.sub(lambda m: f'href="{m.group(1)}.html{m.group(2) or ""}"', body)
    title_match = re.search(r"^# (.+)$", text, re.MULTILINE)
    title = title_match.group(1).strip() if title_match else source.stem
    lang = "ja" if ".ja." in source.name else "en"
    page = PAGE.format(lang=lang, title=html.escape(title), style=STYLE, body=body, version=version)
    output.write_bytes(page.encode("utf-8"))


def to_windows_text(source: Path, output: Path) -> None:
    lines = source.read_text(encoding="utf-8-sig").splitlines()
    output.write_bytes("".join(line + "\r\n" for line in lines).encode("utf-8-sig"))


def main(args: list[str]) -> int:
    if len(args) == 4 and args[0] == "html":
        to_html(Path(args[1]), Path(args[2]), args[3])
    elif len(args) == 3 and args[0] == "text":
        to_windows_text(Path(args[1]), Path(args[2]))
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
