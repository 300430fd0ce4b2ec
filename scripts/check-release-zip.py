#!/usr/bin/env python3
"""Checks the release zip: exactly the expected files in one folder, ASCII names, every text file in the
encoding that Windows opens it with, and every picture or page that a guide points at present in the zip, as
every place in a guide that its own links point at.

Usage: check-release-zip.py ZIP FOLDER
"""
import re
import sys
import zipfile
from posixpath import dirname, normpath

UTF8_BOM = b"\xef\xbb\xbf"

# Each file of the package and how Windows reads it.
EXPECTED = {
    "vokta.exe": "program",
    "vokta-cli.exe": "program",
    "user-guide.ja.html": "html",
    "user-guide.html": "html",
    "images/fill-before.svg": "svg",
    "images/fill-after.svg": "svg",
    "images/areas-before.svg": "svg",
    "images/areas-after.svg": "svg",
    "images/fill-before.ja.svg": "svg",
    "images/fill-after.ja.svg": "svg",
    "images/areas-before.ja.svg": "svg",
    "images/areas-after.ja.svg": "svg",
    "images/dialog.png": "png",
    "LICENSE.txt": "windows-text",
    "sample/README.txt": "windows-text",
    "sample/tin-100-points.txt": "transfer-file",
}


def crlf_only(data: bytes) -> bool:
    return data.endswith(b"\r\n") and data.count(b"\n") == data.count(b"\r\n") == data.count(b"\r")


def check_program(data: bytes) -> list[str]:
    return [] if data.startswith(b"MZ") else ["not a Windows program"]


def check_png(data: bytes) -> list[str]:
    return [] if data.startswith(b"\x89PNG\r\n\x1a\n") else ["not a PNG picture"]


def decoding_problems(data: bytes, encoding: str, label: str) -> list[str]:
    try:
        data.decode(encoding)
    except UnicodeDecodeError as error:
        return [f"not {label}: {error}"]
    return []


def text_problems(data: bytes, encoding: str, label: str, with_bom: bool) -> list[str]:
    problems = decoding_problems(data, encoding, label)
    if not crlf_only(data):
        problems.append("line ends other than CR LF")
    if data.startswith(UTF8_BOM) != with_bom:
        problems.append("no UTF-8 byte-order mark" if with_bom else "a byte-order mark")
    return problems


def check_windows_text(data: bytes) -> list[str]:
    return text_problems(data, "utf-8", "UTF-8", with_bom=True)


def check_transfer_file(data: bytes) -> list[str]:
    # As the host writes it: its ANSI code page (932), no byte-order mark.
    return text_problems(data, "cp932", "Shift-JIS (code page 932)", with_bom=False)


def check_utf8_markup(data: bytes, start: bytes) -> list[str]:
    problems = decoding_problems(data, "utf-8", "UTF-8")
    if not data.removeprefix(UTF8_BOM).startswith(start):
        problems.append(f"does not begin with {start.decode()}")
    return problems


def check_html(data: bytes) -> list[str]:
    problems = check_utf8_markup(data, b"<!DOCTYPE html>")
    head = data.split(b"</head>")[0]
    if b'<meta charset="utf-8">' not in head:
        problems.append("the page does not declare UTF-8")
    return problems


def linked_files(name: str, data: bytes) -> set[str]:
    """Files inside the package that an HTML page points at (pictures and other pages)."""
    targets = re.findall(rb'(?:src|href)="([^"#:]+)(?:#[^"]*)?"', data)
    return {normpath(f"{dirname(name)}/{t.decode()}".lstrip("/")) for t in targets}


def missing_anchors(data: bytes) -> list[str]:
    """The places inside an HTML page that its own links point at but the page does not have."""
    ids = set(re.findall(rb'id="([^"]+)"', data))
    return sorted({a.decode() for a in re.findall(rb'href="#([^"]+)"', data)} - {i.decode() for i in ids})


def check(zip_path: str, folder: str) -> list[str]:
    problems = []
    with zipfile.ZipFile(zip_path) as archive:
        names = [n for n in archive.namelist() if not n.endswith("/")]
        for name in names:
            if not name.isascii():
                problems.append(f"{name}: file name not in ASCII")
        outside = [n for n in names if not n.startswith(folder + "/")]
        problems += [f"{n}: outside the folder {folder}/" for n in outside]
        inside = {n[len(folder) + 1 :] for n in names if n not in outside}
        problems += [f"{n}: missing" for n in sorted(EXPECTED.keys() - inside)]
        problems += [f"{n}: not expected" for n in sorted(inside - EXPECTED.keys())]

        checks = {
            "program": check_program,
            "png": check_png,
            "windows-text": check_windows_text,
            "transfer-file": check_transfer_file,
            "svg": lambda data: check_utf8_markup(data, b"<?xml"),
            "html": check_html,
        }
        for name in sorted(EXPECTED.keys() & inside):
            data = archive.read(f"{folder}/{name}")
            problems += [f"{name}: {p}" for p in checks[EXPECTED[name]](data)]
            if EXPECTED[name] == "html":
                missing = sorted(linked_files(name, data) - inside)
                problems += [f"{name}: points at {target}, not in the package" for target in missing]
                problems += [f"{name}: points at #{anchor}, not in the page" for anchor in missing_anchors(data)]
    return problems


def main(args: list[str]) -> int:
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    problems = check(*args)
    for problem in problems:
        print(f"{args[0]}: {problem}")
    if not problems:
        print(f"{args[0]}: {len(EXPECTED)} files, as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
