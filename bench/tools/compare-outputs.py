#!/usr/bin/env python3
"""The comparing half of bench/compare-engines.sh.

  compare-outputs.py run NAME RUNDIR DETAIL
      compares RUNDIR/A with RUNDIR/B (each: out/ or in/, lines, err, rc) and prints one JSON
      object; of the files whose bytes differ, the first DETAIL are examined (pixels, metadata)
  compare-outputs.py report DIR TSV
      the table and the verdict over DIR/*.json (in the order of DIR/runs.txt), every examined
      file into TSV; exit status 0 when every run is identical, 1 otherwise

Uses ImageMagick 6 (compare, convert, identify) and exiftool; no Python package beyond the
standard library.
"""
import base64
import collections
import filecmp
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

IDENTIFY, CONVERT, COMPARE = "identify-im6.q16", "convert-im6.q16", "compare-im6.q16"
# Random rename: three characters of 0-9 and a-z after the prefix; they differ by design.
RANDOM_PART = re.compile(r"\br_[0-9a-z]{3}(?=\.)")
# Metadata blocks whose presence and size are compared.
BLOCKS = ("EXIF", "XMP", "ICC_Profile", "IPTC")
# Tag groups that describe the file rather than what it carries.
FILE_GROUPS = ("System", "File", "ExifTool", "Composite", "PNG", "JFIF")
# Tags that say where the encoded data lies, which follows from the data: not metadata carried.
LAYOUT_TAGS = {"IFD0:StripOffsets", "IFD0:StripByteCounts", "IFD0:TileOffsets", "IFD0:TileByteCounts",
               "QuickTime:MediaDataSize", "QuickTime:MediaDataOffset"}
# Outputs of inputs that the engine reads differently from run to run (compare-engines.sh says
# which and why): shown, and left out of the verdict.
UNSTABLE = re.compile(os.environ["UNSTABLE"]) if os.environ.get("UNSTABLE") else None


def listing(root):
    out = {}
    for base, _, names in os.walk(root):
        for n in names:
            p = os.path.join(base, n)
            out[os.path.relpath(p, root)] = p
    return out


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


OWN = "vorlanta-batch: "


def read_lines(side, masked):
    """The result lines: standard output, and the program's own lines of standard error, with the
    side's own folder and random names masked. What the libraries print on standard error is
    left out: it comes from the worker threads as they run, even two messages within one line."""
    def load(name):
        try:
            with open(os.path.join(side, name), encoding="utf-8", errors="replace") as f:
                lines = [line.rstrip("\n").replace(side.rstrip("/") + "/", "<run>/") for line in f]
        except FileNotFoundError:
            return []
        return [RANDOM_PART.sub("r_???", line) for line in lines] if masked else lines
    return ["out: " + line for line in load("lines")] + \
        ["err: " + line[line.index(OWN):] for line in load("err") if OWN in line]


def tool(args):
    r = subprocess.run(args, capture_output=True, text=True)
    return r.returncode, r.stdout, r.stderr


def probe(path):
    rc, out, err = tool([IDENTIFY, "-format", "%m|%w|%h|%z|%[channels]|%A\n", path + "[0]"])
    f = out.strip().split("\n")[0].split("|") if rc == 0 else []
    if len(f) != 6:
        return {"error": (err.strip().split("\n") or ["unreadable"])[0][:80]}
    return {"type": f[0], "width": int(f[1]), "height": int(f[2]), "depth": int(f[3]), "channels": f[4],
            "alpha": f[5].lower() not in ("false", "undefined", "")}


def metric(name, a, b, extra=()):
    """ImageMagick's metric over the first frames: PAE as a fraction of full scale, or PSNR in dB."""
    _, _, err = tool([COMPARE, *extra, "-metric", name, a + "[0]", b + "[0]", "null:"])
    text = err.strip()
    if name == "PAE":
        m = re.search(r"\(([-0-9.e]+)\)", text)
        return float(m.group(1)) if m else None
    if text.startswith("inf"):
        return float("inf")
    try:
        return float(text.split()[0])
    except (ValueError, IndexError):
        return None


def alpha_difference(a, b):
    """Largest alpha difference as a fraction of full scale (a picture without alpha is opaque)."""
    with tempfile.TemporaryDirectory() as t:
        pa, pb = os.path.join(t, "a.pgm"), os.path.join(t, "b.pgm")
        for src, dst in ((a, pa), (b, pb)):
            if tool([CONVERT, src + "[0]", "-alpha", "extract", "-depth", "16", dst])[0] != 0:
                return None
        return metric("PAE", pa, pb)


def composited_difference(a, b):
    """Largest channel difference of the two pictures laid over black: colour under alpha 0,
    which no one sees, does not count, and colour under partial alpha counts by its weight."""
    with tempfile.TemporaryDirectory() as t:
        pa, pb = os.path.join(t, "a.png"), os.path.join(t, "b.png")
        for src, dst in ((a, pa), (b, pb)):
            if tool([CONVERT, src + "[0]", "-background", "black", "-alpha", "remove", "-depth", "16", dst])[0] != 0:
                return None
        return metric("PAE", pa, pb)


def at8_difference(a, b, alpha):
    """Colour, alpha and over-black differences of the two pictures each rounded to 8 bits."""
    with tempfile.TemporaryDirectory() as t:
        pa, pb = os.path.join(t, "a.png"), os.path.join(t, "b.png")
        for src, dst in ((a, pa), (b, pb)):
            if tool([CONVERT, src + "[0]", "-depth", "8", dst])[0] != 0:
                return None
        r = {"max_diff": metric("PAE", pa, pb, ["-alpha", "off"])}
        if alpha:
            r["alpha_diff"] = alpha_difference(pa, pb)
            r["over_black"] = composited_difference(pa, pb)
        return r


# Why two files differ, from what examine() found. Exact alpha and kept depth are the engine's
# intended changes; the report counts each cause so that every difference is accounted for.
def within(x, n):
    """A fraction of full scale at most n 8-bit levels (ImageMagick prints six digits)."""
    return x is not None and x * 255 <= n + 0.005


def spread(x):
    """An 8-bit difference as a bucket, so that the causes can be counted."""
    for n in (1, 2, 4, 8, 16):
        if within(x, n):
            return "<= %d level%s" % (n, "s" if n > 1 else "")
    return "> 16 levels"


def cause(d):
    a, b = d["a"], d["b"]
    meta = bool(d["blocks"] or d["tags"])
    if "error" in a or "error" in b:
        return "unreadable"
    if a["type"] != b["type"]:
        return "other type"
    if "max_diff" not in d:
        return "other size"
    if d["max_diff"] is None or d.get("alpha_diff") is None:
        return "not compared"
    if d["max_diff"] == 0 and d["alpha_diff"] == 0:
        return "metadata only" if meta else "same pixels, other bytes"
    alpha = a["alpha"] or b["alpha"]
    at8 = d.get("at8")
    if a["depth"] != b["depth"] or a["channels"] != b["channels"]:
        why = "depth %d>%d" % (a["depth"], b["depth"]) if a["depth"] != b["depth"] else "channels %s>%s" % (a["channels"], b["channels"])
        if at8 and at8["max_diff"] is not None:
            if within(at8["max_diff"], 1) and (not alpha or within(at8.get("alpha_diff"), 1)):
                why += ", same at 8 bits (1 level)"
            elif alpha and within(at8.get("alpha_diff"), 1) and within(at8.get("over_black"), 2):
                why += ", colour under alpha at 8 bits"
            else:
                why += ", at 8 bits %s" % spread(max(at8["max_diff"], at8.get("alpha_diff") or 0))
    elif alpha and d["alpha_diff"] == 0 and within(d.get("over_black"), 2):
        why = "colour under alpha (over black <= 2 levels)"
    elif alpha and d["alpha_diff"] == 0:
        why = "colour under alpha, over black %s" % spread(d.get("over_black"))
    else:
        why = "pixels %s" % spread(max(d["max_diff"], d["alpha_diff"]))
    return why + (" + metadata" if meta else "")


def block_sizes(paths):
    if not paths:
        return {}
    args = ["exiftool", "-j", "-b", "-q", "-q"] + ["-" + b for b in BLOCKS] + paths
    rc, out, _ = tool(args)
    result = {}
    try:
        records = json.loads(out) if out.strip() else []
    except json.JSONDecodeError:
        records = []
    for rec in records:
        sizes = {}
        for b in BLOCKS:
            v = rec.get(b)
            if v is None:
                continue
            if isinstance(v, str) and v.startswith("base64:"):
                sizes[b] = len(base64.b64decode(v[7:]))
            else:
                sizes[b] = len(str(v).encode())
        result[rec.get("SourceFile")] = sizes
    return result


def tags(paths):
    if not paths:
        return {}
    rc, out, _ = tool(["exiftool", "-j", "-a", "-G1", "-n", "-q", "-q"] + paths)
    try:
        records = json.loads(out) if out.strip() else []
    except json.JSONDecodeError:
        records = []
    return {r.get("SourceFile"): {k: v for k, v in r.items()
                                  if k != "SourceFile" and k.split(":")[0] not in FILE_GROUPS and k not in LAYOUT_TAGS}
            for r in records}


def examine(pairs):
    """Pixels and metadata of each (relpath, a, b)."""
    details = []
    paths = [p for _, a, b in pairs for p in (a, b)]
    sizes, tagset = block_sizes(paths), tags(paths)
    for rel, a, b in pairs:
        d = {"path": rel, "a": probe(a), "b": probe(b), "bytes": [os.path.getsize(a), os.path.getsize(b)]}
        pa, pb = d["a"], d["b"]
        if "error" not in pa and "error" not in pb and (pa["width"], pa["height"]) == (pb["width"], pb["height"]):
            alpha = pa["alpha"] or pb["alpha"]
            d["max_diff"] = metric("PAE", a, b, ["-alpha", "off"])
            d["psnr"] = metric("PSNR", a, b, ["-alpha", "off"])
            d["alpha_diff"] = alpha_difference(a, b) if alpha else 0.0
            if alpha:
                d["over_black"] = composited_difference(a, b)
            if max(pa["depth"], pb["depth"]) > 8:
                # above 8 bits the fractions above are read at 16 bits; the same pictures rounded
                # to 8 bits tell a kept depth (one level at most) from another picture
                d["at8"] = at8_difference(a, b, alpha)
        sa, sb = sizes.get(a, {}), sizes.get(b, {})
        d["blocks"] = {k: [sa.get(k), sb.get(k)] for k in BLOCKS if sa.get(k) != sb.get(k)}
        ta, tb = tagset.get(a, {}), tagset.get(b, {})
        d["tags"] = sorted(k for k in set(ta) | set(tb) if ta.get(k) != tb.get(k))
        d["cause"] = cause(d)
        details.append(d)
    return details


TAKEN = re.compile(r"^out: (<run>/in/.*) Rename failed!$")


def failed_lines(lines):
    return [l for l in lines if TAKEN.match(l) or l.startswith("err: ")]


def drawn_names(sides):
    """The sources that one side renamed and the other refused, with only "the output exists" as the
    reason, and whose renamed file on the other side is the only one of its kind in excess."""
    draws = set()
    for s, other in (("A", "B"), ("B", "A")):
        for line in sides[s]["lines"]:
            m = TAKEN.match(line)
            if not m:
                continue
            path = m.group(1)
            reasons = [l for l in sides[s]["lines"] if l.startswith("err: ") and (": " + path + ": ") in l]
            taken = reasons and all(l.endswith(": The output exists and was not replaced") for l in reasons)
            if taken and ("out: " + path + " Renamed!") in sides[other]["lines"]:
                draws.add(path)
    return draws


def draw_prefixes(draws):
    return [p for d in draws for p in ("out: " + d + " ", "err: " + OWN + d + ": ")]


def compare_run(name, rundir, detail):
    masked = "random" in name
    sides = {}
    for s in ("A", "B"):
        d = os.path.join(rundir, s)
        root = os.path.join(d, "in") if os.path.isdir(os.path.join(d, "in")) else os.path.join(d, "out")
        try:
            rc = open(os.path.join(d, "rc")).read().strip()
        except FileNotFoundError:
            rc = "?"
        sides[s] = {"files": listing(root), "lines": read_lines(d, masked), "rc": rc}
    fa, fb = sides["A"]["files"], sides["B"]["files"]
    row = {"run": name, "files": [len(fa), len(fb)], "rc": [sides["A"]["rc"], sides["B"]["rc"]]}
    la, lb = sides["A"]["lines"], sides["B"]["lines"]
    row["lines_same"] = la == lb
    if la != lb:
        i = next((i for i, (x, y) in enumerate(zip(la, lb)) if x != y), min(len(la), len(lb)))
        row["line_diff"] = [i + 1, la[i] if i < len(la) else "(none)", lb[i] if i < len(lb) else "(none)"]
    if masked:
        # A random name already taken fails that file by design (three characters: two of 175
        # pictures in one folder draw the same name in about one run of four), so a file renamed
        # on one side and refused as taken on the other is a draw, not a difference: it is left
        # out, its lines and the exit status of a side whose only failures are such draws with it.
        draws = drawn_names(sides)
        if draws:
            row["draws"] = sorted(draws)
            for s, other in (("A", "B"), ("B", "A")):
                side = sides[s]
                side["lines"] = [l for l in side["lines"] if not any(l.startswith(p) for p in draw_prefixes(draws))]
                for p in draws:
                    rel = os.path.relpath(p, "<run>/in")
                    if rel in side["files"] and rel not in sides[other]["files"]:
                        # the file kept its name here; on the other side it is one of the random names
                        h = digest(side["files"].pop(rel))
                        twin = next((r for r, q in sorted(sides[other]["files"].items())
                                     if os.path.dirname(r) == os.path.dirname(rel) and RANDOM_PART.search(r) and digest(q) == h), None)
                        if twin:
                            del sides[other]["files"][twin]
            for s, other in (("A", "B"), ("B", "A")):
                if sides[s]["rc"] == "1" and sides[other]["rc"] == "0" and not failed_lines(sides[s]["lines"]):
                    sides[s]["rc"] = "0"
            fa, fb = sides["A"]["files"], sides["B"]["files"]
            row["files"], row["rc"] = [len(fa), len(fb)], [sides["A"]["rc"], sides["B"]["rc"]]
            la, lb = sides["A"]["lines"], sides["B"]["lines"]
            row["lines_same"] = la == lb
            row.pop("line_diff", None)
            if la != lb:
                i = next((i for i, (x, y) in enumerate(zip(la, lb)) if x != y), min(len(la), len(lb)))
                row["line_diff"] = [i + 1, la[i] if i < len(la) else "(none)", lb[i] if i < len(lb) else "(none)"]
        # names and contents as multisets: which random name a file got cannot be paired
        ka = collections.Counter((RANDOM_PART.sub("r_???", r), digest(p)) for r, p in fa.items())
        kb = collections.Counter((RANDOM_PART.sub("r_???", r), digest(p)) for r, p in fb.items())
        na = collections.Counter(k[0] for k in ka.elements())
        nb = collections.Counter(k[0] for k in kb.elements())
        row["only"] = [sorted((na - nb).elements())[:5], sorted((nb - na).elements())[:5]]
        row["only_n"] = [sum((na - nb).values()), sum((nb - na).values())]
        row["identical"] = sum((ka & kb).values())
        row["differ"] = max(len(fa), len(fb)) - row["identical"]
        row["differ_paths"], row["details"] = [], []
        row["unstable"], row["unstable_paths"], row["unstable_details"] = 0, [], []
        return row
    only_a, only_b = sorted(set(fa) - set(fb)), sorted(set(fb) - set(fa))
    row["only"], row["only_n"] = [only_a[:5], only_b[:5]], [len(only_a), len(only_b)]
    same, differ = 0, []
    for rel in sorted(set(fa) & set(fb)):
        if filecmp.cmp(fa[rel], fb[rel], shallow=False):
            same += 1
        else:
            differ.append(rel)
    unstable = [r for r in differ if UNSTABLE and UNSTABLE.search(r)]
    differ = [r for r in differ if r not in unstable]
    row["identical"], row["differ"], row["differ_paths"] = same, len(differ), differ
    row["unstable"], row["unstable_paths"] = len(unstable), unstable
    row["details"] = examine([(r, fa[r], fb[r]) for r in differ[:detail]])
    row["unstable_details"] = examine([(r, fa[r], fb[r]) for r in unstable[:2]])
    return row


# ---------------------------------------------------------------- the report
def levels(x):
    """A fraction of full scale as 8-bit levels."""
    if x is None:
        return "?"
    v = x * 255
    return "%d" % v if abs(v - round(v)) < 1e-6 else "%.2f" % v


def levels16(x):
    """A fraction of full scale as 16-bit levels."""
    return "?" if x is None else "%d" % round(x * 65535)


def deep_text(d):
    """Above 8 bits: the colour and alpha differences in 16-bit levels, then in 8-bit levels of the
    two pictures rounded to 8 bits."""
    at8 = d.get("at8")
    if "max_diff" not in d or at8 is None:
        return "-"
    text = "16-bit: colour %s, alpha %s; at 8 bits: colour %s" % (
        levels16(d["max_diff"]), levels16(d.get("alpha_diff")), levels(at8["max_diff"]))
    if "alpha_diff" in at8:
        text += ", alpha %s, over black %s" % (levels(at8["alpha_diff"]), levels(at8["over_black"]))
    return text


def crash_text(rc):
    """"A crashed (signal 11)" where a side was ended by a signal (the shell's exit status 128 + N)."""
    parts = ["%s crashed (signal %d)" % (side, int(v) - 128) for side, v in zip("AB", rc) if v.isdigit() and int(v) > 128]
    return ", ".join(parts)


def job_of(run):
    return run.split(".")[0]


def summary(rows, md_path):
    """One row a job setting: its runs, how many are identical, and the differing files by cause
    (of those examined). Also written as a Markdown table for a closing note."""
    jobs = collections.OrderedDict()
    for r in rows:
        j = jobs.setdefault(job_of(r["run"]), {"runs": 0, "same": 0, "files": 0, "differ": 0, "examined": 0,
                                              "causes": collections.Counter(), "other": collections.Counter(),
                                              "where": set()})
        j["runs"] += 1
        if r.get("missing"):
            j["other"]["not run"] += 1
            continue
        j["files"] += r["files"][1]
        names_ok, lines_ok, rc_ok = r["only_n"] == [0, 0], r["lines_same"], r["rc"][0] == r["rc"][1]
        if names_ok and lines_ok and rc_ok and r["differ"] == 0:
            j["same"] += 1
            continue
        j["where"].add(".".join(r["run"].split(".")[1:]))
        if not names_ok:
            j["other"]["other names"] += 1
        if not lines_ok:
            j["other"]["other lines"] += 1
        if not rc_ok:
            j["other"][crash_text(r["rc"]) or "other status"] += 1
        j["differ"] += r["differ"]
        j["examined"] += len(r["details"])
        for d in r["details"]:
            j["causes"][d.get("cause") or cause(d)] += 1
    head = "| job setting | runs identical | files | differing files | causes (of the files examined) | runs that differ |"
    out = [head, "|---|---:|---:|---:|---|---|"]
    for name, j in jobs.items():
        causes = "; ".join("%d %s" % (n, c) for c, n in j["causes"].most_common())
        if j["examined"] < j["differ"]:
            causes += " (%d of %d examined)" % (j["examined"], j["differ"])
        causes = "; ".join(([causes] if causes else []) + ["%s: %d runs" % kv for kv in j["other"].items()])
        out.append("| %s | %d/%d | %d | %d | %s | %s |" % (name, j["same"], j["runs"], j["files"], j["differ"],
                                                          causes or "identical", ", ".join(sorted(j["where"])) or "-"))
    with open(md_path, "w") as f:
        f.write("\n".join(out) + "\n")
    return out


def meta_text(d):
    parts = ["%s %s>%s" % (k.replace("_Profile", ""), "-" if a is None else a, "-" if b is None else b)
             for k, (a, b) in d["blocks"].items()]
    if d["tags"]:
        parts.append("%d tags (%s)" % (len(d["tags"]), ", ".join(d["tags"][:3]) + (", ..." if len(d["tags"]) > 3 else "")))
    return "; ".join(parts) or "same"


def pic_text(p):
    if "error" in p:
        return "unreadable"
    return "%s %dx%d %d-bit %s" % (p["type"], p["width"], p["height"], p["depth"], p["channels"])


def report(directory, tsv):
    order = [l.split("|")[0] for l in open(os.path.join(directory, "runs.txt")) if l.strip()]
    rows = []
    for name in order:
        p = os.path.join(directory, name + ".json")
        rows.append(json.load(open(p)) if os.path.exists(p) else {"run": name, "missing": True})
    header = open(os.path.join(directory, "header.txt")).read().rstrip("\n")
    print(header)
    fmt = "%-34s %11s %7s %6s %5s %9s %6s %8s %7s %8s %6s  %s"
    print(fmt % ("run", "files A/B", "names", "lines", "rc", "identical", "differ", "unstable", "max d", "min PSNR", "alpha", "metadata"))
    bad = collections.Counter()
    examined, worst_d, worst_psnr, alpha_files, meta_files, total_files = [], 0.0, float("inf"), 0, 0, 0
    unstable_total, unstable_seen = 0, []
    for r in rows:
        if r.get("missing"):
            print(fmt % (r["run"], "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "not run"))
            bad["missing"] += 1
            continue
        total_files += r["files"][1]
        names = "ok" if r["only_n"] == [0, 0] else "-%d+%d" % tuple(r["only_n"])
        lines = "ok" if r["lines_same"] else "DIFF"
        rc = r["rc"][0] if r["rc"][0] == r["rc"][1] else "%s/%s" % tuple(r["rc"])
        ds = r["details"]
        diffs = [d["max_diff"] for d in ds if d.get("max_diff") is not None]
        psnrs = [d["psnr"] for d in ds if d.get("psnr") is not None]
        alphas = sum(1 for d in ds if d.get("alpha_diff"))
        metas = sum(1 for d in ds if d["blocks"] or d["tags"])
        sized = sum(1 for d in ds if "max_diff" not in d)
        note = "; ".join(([("%d of another size or unreadable" % sized)] if sized else []) +
                         ([("%d of %d examined" % (len(ds), r["differ"]))] if r["differ"] > len(ds) else []) +
                         ([("%d random names drawn twice, left out" % len(r["draws"]))] if r.get("draws") else []))
        unstable_total += r["unstable"]
        for d in r["unstable_details"]:
            unstable_seen.append((r["run"], d))
        print(fmt % (r["run"], "%d/%d" % tuple(r["files"]), names, lines, rc, r["identical"], r["differ"], r["unstable"] or "-",
                     levels(max(diffs)) if diffs else "-", ("%.1f" % min(psnrs)) if psnrs else "-",
                     str(alphas) if ds else "-", (("%d files" % metas) if ds else "-") + ("  " + note if note else "")))
        bad["names"] += names != "ok"
        bad["lines"] += lines != "ok" or r["rc"][0] != r["rc"][1]
        bad["files"] += r["differ"] > 0
        for d in ds:
            examined.append((r["run"], d))
        worst_d = max([worst_d] + diffs)
        worst_psnr = min([worst_psnr] + psnrs)
        alpha_files += alphas
        meta_files += metas
    unexamined = [(r["run"], p) for r in rows if not r.get("missing") for p in r["differ_paths"][len(r["details"]):]]
    with open(tsv, "w") as f:
        f.write("run\tpath\tA\tB\tbytes A\tbytes B\tmax diff (8-bit levels)\tPSNR dB\talpha diff\tover black diff\tmetadata"
                "\tabove 8 bits\tcause\n")
        for run, d in examined + unstable_seen:
            if (run, d) in unstable_seen:
                run += " (unstable)"
            f.write("\t".join([run, d["path"], pic_text(d["a"]), pic_text(d["b"]), str(d["bytes"][0]), str(d["bytes"][1]),
                               levels(d["max_diff"]) if "max_diff" in d else "-",
                               ("%.2f" % d["psnr"]) if d.get("psnr") is not None else "-",
                               levels(d["alpha_diff"]) if d.get("alpha_diff") is not None else "-",
                               levels(d["over_black"]) if "over_black" in d else "-", meta_text(d),
                               deep_text(d), d.get("cause") or cause(d)]) + "\n")
        for run, path in unexamined:
            f.write("\t".join([run, path] + ["-"] * 10 + ["not examined"]) + "\n")
    if examined:
        print("\nfirst differing files (all in %s):" % tsv)
        for run, d in examined[:30]:
            pix = ("max d %s, PSNR %s, alpha d %s%s" % (levels(d["max_diff"]), "%.1f" % d["psnr"] if d.get("psnr") is not None else "?",
                                                        levels(d.get("alpha_diff")),
                                                        (", over black d %s" % levels(d["over_black"])) if "over_black" in d else "")) \
                if "max_diff" in d else \
                "A %s, B %s" % (pic_text(d["a"]), pic_text(d["b"]))
            deep = deep_text(d)
            print("  %s %s: %s%s; %d>%d bytes; metadata %s; cause: %s" % (
                run, d["path"], pix, "" if deep == "-" else " (" + deep + ")", d["bytes"][0], d["bytes"][1], meta_text(d),
                d.get("cause") or cause(d)))
    for r in [r for r in rows if not r.get("missing") and not r["lines_same"]][:5]:
        print("  %s: first different line %d:\n    A %s\n    B %s" % (r["run"], *r["line_diff"]))
    for r in rows:
        if not r.get("missing") and r["only_n"] != [0, 0]:
            print("  %s: only in A %s, only in B %s" % (r["run"], r["only"][0], r["only"][1]))
            break
    if unstable_seen:
        print("\nunstable inputs, not counted (%d files; UNSTABLE=%s):" % (unstable_total, UNSTABLE.pattern))
        for run, d in unstable_seen[:4]:
            print("  %s %s: max d %s, alpha d %s" % (run, d["path"], levels(d.get("max_diff")), levels(d.get("alpha_diff"))))
    crashed = [r for r in rows if not r.get("missing") and crash_text(r["rc"])]
    if crashed:
        print("\nCRASHED: %d runs: %s" % (len(crashed), ", ".join("%s (%s)" % (r["run"], crash_text(r["rc"])) for r in crashed[:8])))
    table = summary(rows, re.sub(r"\.tsv$", "", tsv) + ".summary.md")
    print("\nby job setting (also in %s):" % (re.sub(r"\.tsv$", "", tsv) + ".summary.md"))
    print("\n".join(table))
    n = len(rows)
    different = sum(1 for r in rows if r.get("missing") or r["only_n"] != [0, 0] or not r["lines_same"]
                    or r["rc"][0] != r["rc"][1] or r["differ"] > 0)
    if different == 0:
        draws = sum(len(r.get("draws", [])) for r in rows)
        extra = (" (%d outputs of unstable inputs not counted)" % unstable_total) if unstable_total else ""
        extra += (" (%d random names taken by a draw, left out)" % draws) if draws else ""
        print("verdict: identical: %d runs, %d output files byte for byte the same, the same names, result lines and exit status%s"
              % (n, total_files - unstable_total, extra))
        return 0
    files = sum(r.get("differ", 0) for r in rows)
    print("verdict: DIFFERENT: %d of %d runs (%d with other files: %d files, %d with other names, %d with other lines or status, %d not run%s);"
          " of %d files examined: largest channel difference %s/255, lowest PSNR %s dB, alpha differs in %d, metadata in %d"
          % (different, n, bad["files"], files, bad["names"], bad["lines"], bad["missing"],
             (", %d CRASHED" % len(crashed)) if crashed else "", len(examined), levels(worst_d),
             "%.1f" % worst_psnr if worst_psnr != float("inf") else "inf", alpha_files, meta_files))
    return 1


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "run":
        json.dump(compare_run(sys.argv[2], sys.argv[3], int(sys.argv[4])), sys.stdout)
        return 0
    if len(sys.argv) == 4 and sys.argv[1] == "report":
        return report(sys.argv[2], sys.argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
