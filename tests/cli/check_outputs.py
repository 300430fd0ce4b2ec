#!/usr/bin/env python3
"""Runs vokta-cli on every sample drawing and on the answers it writes, and parses what it prints: the dump
must be JSON with the model's keys and each entity's fields, the preview well-formed SVG.
Usage: check_outputs.py VOKTA_CLI SAMPLES_DIR"""
import json
import math
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TOP_KEYS = ["MojiCode", "Jikukaku", "ZumenFile", "LGrpScale", "ZumenXsize", "ZumenYsize", "Mojisyu", "RGB",
            "Zusun", "AreaX1", "AreaY1", "AreaX2", "AreaY2", "CurLGrp", "CurLay", "CurCol", "CurLtp", "CurWid",
            "CurMjs", "CurMjsW", "CurMjsH", "CurMjsD", "CurMjsC", "CurFont", "IPointN", "IPoints", "WidF",
            "LGrpStat", "LGrpName", "LayStat", "LayName", "EntSunLine", "Entities"]
LENGTHS = {"LGrpScale": 16, "Mojisyu": 10, "RGB": 356, "LGrpStat": 16, "LGrpName": 16, "LayStat": 256,
           "LayName": 256}
ATT = ["IPNo", "LGrp", "Lay", "Col", "Ltp", "Wid", "Attr"]
LINE = ["CrvNo", "x1", "y1", "x2", "y2"]
TEXT = ["no", "cc", "cn", "mw", "mh", "md", "x1", "y1", "x2", "y2", "fo", "st"]
CIRCULAR = ["Color", "cx", "cy", "cr", "he", "ka", "sa", "da"]
FIELDS = {
    1: LINE, 2: ["cx", "cy", "cr"], 3: ["cx", "cy", "cr", "sa", "ea", "he", "ka"], 4: TEXT, 5: ["px", "py"],
    6: ["px", "py", "bai", "ang", "cod"], 7: ["lin", "txt"], 8: ["px", "py", "nam"],
    9: ["Color", "x1", "y1", "x2", "y2"], 10: ["Color", "x1", "y1", "x2", "y2", "x3", "y3"],
    11: ["Color", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"], 12: CIRCULAR + ["fl"], 13: CIRCULAR + ["fl"],
    14: CIRCULAR + ["ri"], 15: CIRCULAR + ["ri"],
}


def run(cli, *args):
    return subprocess.run([cli, *args], capture_output=True, timeout=120)


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool) and math.isfinite(value) or \
        value in ("NaN", "Infinity", "-Infinity")


def check_record(record, fields, where):
    expect(list(record["att"]) == ATT, f"{where}: att keys {list(record['att'])}")
    keys = [k for k in record if k not in ("yn", "index", "att")]
    expect(keys == fields, f"{where}: fields {keys}, expected {fields}")


def check_dump(cli, path):
    result = run(cli, "dump", str(path))
    expect(result.returncode == 0, f"dump {path.name}: status {result.returncode} {result.stderr!r}")
    model = json.loads(result.stdout.decode("utf-8"))
    expect(list(model) == TOP_KEYS, f"{path.name}: top-level keys {list(model)}")
    for key, length in LENGTHS.items():
        expect(len(model[key]) == length, f"{path.name}: {key} has {len(model[key])} entries")
    numbers = [p["no"] for p in model["IPoints"]]
    expect(numbers == sorted(numbers), f"{path.name}: IPoints not ascending")
    check_record(model["EntSunLine"], LINE, f"{path.name} EntSunLine")
    for i, entity in enumerate(model["Entities"]):
        where = f"{path.name} entity {i}"
        check_record(entity, FIELDS[entity["yn"]], where)
        if entity["yn"] == 7:
            check_record(entity["lin"], LINE, where + " lin")
            check_record(entity["txt"], TEXT, where + " txt")
        for key, value in entity.items():
            if key in ("x1", "y1", "x2", "y2", "cx", "cy", "cr", "px", "py"):
                expect(is_number(value), f"{where}: {key} = {value!r}")
    return model


def check_preview(cli, path, workdir):
    result = run(cli, "preview", str(path))
    expect(result.returncode == 0, f"preview {path.name}: status {result.returncode} {result.stderr!r}")
    root = ET.fromstring(result.stdout)
    expect(root.tag == "{http://www.w3.org/2000/svg}svg", f"{path.name}: root {root.tag}")
    svg_file = workdir / "picture.svg"
    result = run(cli, "preview", "--output", str(svg_file), str(path))
    expect(result.returncode == 0 and svg_file.read_bytes() == run(cli, "preview", str(path)).stdout,
           f"preview {path.name}: --output differs from standard output")
    return root


def main():
    cli, samples = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        workdir = pathlib.Path(tmp)
        for sample in sorted(samples.glob("*.txt")):
            model = check_dump(cli, sample)
            root = check_preview(cli, sample, workdir)
            drawn = [e for e in root.iter() if e.tag.split("}")[1] in ("path", "circle", "text")]
            expect(len(drawn) >= len(model["Entities"]) > 0 or not model["Entities"],
                   f"{sample.name}: {len(drawn)} shapes for {len(model['Entities'])} entities")
            answer = workdir / "JWC_TEMP.TXT"
            shutil.copyfile(sample, answer)
            status = run(cli, "fill", "--colour", "3", "--curve", str(answer)).returncode
            expect(status in (0, 1), f"fill {sample.name}: status {status}")
            filled = check_dump(cli, answer)
            check_preview(cli, answer, workdir)
            solids = sum(1 for e in filled["Entities"] if e["yn"] == 10)
            expect((status == 0) == (solids > 0), f"fill {sample.name}: status {status} with {solids} solids")
            print(f"ok {sample.name}: {len(model['Entities'])} entities, {len(drawn)} shapes, "
                  f"fill {status} ({solids} solids)")


if __name__ == "__main__":
    main()
