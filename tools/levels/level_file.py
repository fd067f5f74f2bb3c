"""The part the level generators share: putting generated levels into a level file.

A level file keeps its hand-made levels at the head of its "levels" array and everything
around the array byte for byte; the generated levels follow the kept ones.
"""

import json
import sys

# The level start options, in the order the loader lists them; every level writes all.
OPTION_NAMES = ("useGenericTraffic", "frontCam", "rearCam", "rightIndicator", "leftIndicator",
                "engineThenSeatBelt", "onlySeatBeltAtStart", "hasParkingCutscene")


def options(**flags):
    """A level's "options": engine then belt unless told otherwise, nothing hidden."""
    out = {name: False for name in OPTION_NAMES}
    out["engineThenSeatBelt"] = True
    for name, value in flags.items():
        if name not in out:
            raise SystemExit("unknown level option %s" % name)
        out[name] = value
    return out


def options_line(flags):
    return '      "options": %s' % json.dumps(flags)


def splice(text, keep, level_texts, file_name):
    """`text` with the levels after the first `keep` replaced by `level_texts`."""
    start = text.index('"levels"')
    open_at = text.index("[", start)
    depth, kept, i = 0, 0, open_at + 1
    end_of_kept = None
    close_at = None
    while i < len(text):
        c = text[i]
        if c == '"':  # skip strings
            i += 1
            while text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                kept += 1
                if kept == keep:
                    end_of_kept = i + 1
        elif c == "]" and depth == 0:
            close_at = i
            break
        i += 1
    if end_of_kept is None or close_at is None:
        raise SystemExit("%s has fewer than %d levels" % (file_name, keep))
    return text[:end_of_kept] + ",\n" + ",\n".join(level_texts) + "\n  " + text[close_at:]


def write_or_check(level_file, keep, level_texts):
    """Writes the file, or with --check exits 1 when the committed file is stale."""
    text = level_file.read_text()
    out = splice(text, keep, level_texts, level_file.name)
    if "--check" in sys.argv[1:]:
        if out != text:
            print("%s is stale: run %s" % (level_file, sys.argv[0]))
            sys.exit(1)
        print("%s is up to date" % level_file)
        sys.exit(0)
    level_file.write_text(out)
    print("wrote %d levels after the first %d to %s" % (len(level_texts), keep, level_file))
