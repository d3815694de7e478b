#!/usr/bin/env python3
"""How the water looks from afar: a frame of `wavelle --snapshot` against the undisturbed picture.

Both are averaged over blocks of 8x8 pixels. The block difference is the mean over the three
channels of |frame block - picture block| (0..255); the figures are its mean over all blocks and
the share of white blocks (every channel's block mean at least 240). Calm water gives 0 and the
white of the picture itself (the beach's sun); busy water that stays water gives a few tens at
most; water that has run away shows bands of white over much of the screen.

  water_look.py compare FRAME.bmp PICTURE.bmp
  water_look.py run WAVELLE OUT_DIR FRAMES [SETTING=VALUE]...
  water_look.py survey WAVELLE OUT_DIR FRAMES[,FRAMES...] [JOBS]
  water_look.py check WAVELLE OUT_DIR

`run` measures one setting at FRAMES frames (seed 7, the beach; settings as stored values, e.g.
wDecay=1), `survey` every combination of the drops and the damping at 10 frames a second with
the centre drops, `check` the worst settings at 3,000 and 30,000 frames against the limits below
(exit status 1 when they are passed). The stored settings of the user are never read: every run
has a settings folder of its own in OUT_DIR.
"""
import itertools
import os
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BLOCK = 8
WHITE = 240
# Limits of `check`: the busiest normal settings reach a mean block difference of about 30 and
# the sun's 1 % of white blocks.
MAX_MEAN_DIFFERENCE = 36.0
MAX_WHITE_SHARE = 3.0

# The settings of the runaway: many drops at fixed points, weak damping, ten frames a second.
WORST = ["wLight=0", "wFrameRate=4", "wSmooth=0", "wDecay=1", "eBPS=2", "eRandom=0",
         "eCenter=1", "eCorner=1"]


def read_bmp(path):
    """The pixels of a 24-bit bottom-up BMP as rows of (r, g, b) bytes, top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 54 or data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits != 24 or width <= 0 or height <= 0:
        raise ValueError(f"{path}: not a bottom-up 24-bit picture")
    row_bytes = (width * 3 + 3) & ~3
    if offset + row_bytes * height > len(data):
        raise ValueError(f"{path}: cut short")
    rows = [data[offset + (height - 1 - y) * row_bytes:][:width * 3] for y in range(height)]
    return width, height, rows


def block_means(width, height, rows):
    """Per 8x8 block the mean of red, green and blue."""
    means = []
    for by in range(0, height - BLOCK + 1, BLOCK):
        for bx in range(0, width - BLOCK + 1, BLOCK):
            s = [0, 0, 0]
            for y in range(by, by + BLOCK):
                row = rows[y]
                for x in range(bx, bx + BLOCK):
                    b, g, r = row[3 * x], row[3 * x + 1], row[3 * x + 2]
                    s[0] += r
                    s[1] += g
                    s[2] += b
            means.append([v / (BLOCK * BLOCK) for v in s])
    return means


def compare(frame_path, picture_path):
    """(mean block difference, % of white blocks) of a frame against the picture."""
    fw, fh, frows = read_bmp(frame_path)
    pw, ph, prows = read_bmp(picture_path)
    if (fw, fh) != (pw, ph):
        raise ValueError("the frame and the picture differ in size")
    frame = block_means(fw, fh, frows)
    picture = block_means(pw, ph, prows)
    diff = sum(sum(abs(a - b) for a, b in zip(f, p)) / 3 for f, p in zip(frame, picture))
    white = sum(1 for f in frame if min(f) >= WHITE)
    return diff / len(frame), 100.0 * white / len(frame)


# Stored setting -> the program's option for one run.
OPTIONS = {"wLight": "--light", "wFrameRate": "--speed", "wSmooth": "--smooth",
           "wDecay": "--force", "eBPS": "--drops"}
SWITCHES = {"eRandom": "random", "eCenter": "center", "eCorner": "corner"}


def arguments(settings):
    args = ["--background", "beach"]
    for item in settings:
        key, value = item.split("=", 1)
        if key in OPTIONS:
            args += [OPTIONS[key], value]
        elif key in SWITCHES:
            args.append(("--" if value != "0" else "--no-") + SWITCHES[key])
        else:
            raise ValueError(f"unknown setting {key}")
    return args


def snapshot(wavelle, out_dir, name, frames, args):
    path = os.path.join(out_dir, name + ".bmp")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(out_dir, "config"),
               HOME=os.path.join(out_dir, "home"))
    env.pop("DISPLAY", None)
    done = subprocess.run([wavelle, "--snapshot", path, "--frames", str(frames), "--seed", "7"]
                          + args, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{name}: wavelle failed: {done.stderr.strip()}")
    return path


def picture(wavelle, out_dir):
    """The beach without water: one frame, no drops (the first frame places none)."""
    return snapshot(wavelle, out_dir, "picture", 1,
                    arguments(["eRandom=0", "eCenter=0", "eCorner=0"]))


def measure(wavelle, out_dir, frames, settings):
    name = "_".join(s.replace("=", "") for s in settings) + f"_{frames}"
    frame = snapshot(wavelle, out_dir, name, frames, arguments(settings))
    result = compare(frame, os.path.join(out_dir, "picture.bmp"))
    os.remove(frame)
    return result


def prepare(out_dir):
    for sub in ("config", "home"):
        os.makedirs(os.path.join(out_dir, sub), exist_ok=True)


def main(argv):
    if len(argv) >= 3 and argv[0] == "compare":
        diff, white = compare(argv[1], argv[2])
        print(f"mean block difference {diff:.1f}, white blocks {white:.1f} %")
        return 0
    if len(argv) >= 3 and argv[0] in ("run", "survey", "check"):
        wavelle, out_dir = argv[1], argv[2]
        prepare(out_dir)
        picture(wavelle, out_dir)
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    if argv[0] == "run" and len(argv) >= 4:
        diff, white = measure(wavelle, out_dir, int(argv[3]), argv[4:])
        print(f"mean block difference {diff:.1f}, white blocks {white:.1f} %")
        return 0
    if argv[0] == "survey" and len(argv) >= 4:
        frame_counts = [int(f) for f in argv[3].split(",")]
        jobs = int(argv[4]) if len(argv) > 4 else 6
        combos = [["wLight=0", "wFrameRate=4", "wSmooth=0", f"wDecay={d}", f"eBPS={b}",
                   f"eRandom={r}", "eCenter=1", f"eCorner={c}"]
                  for d, b, r, c in itertools.product(range(5), range(5), (0, 1), (0, 1))]
        work = [(c, n) for c in combos for n in frame_counts]
        with ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(lambda w: measure(wavelle, out_dir, w[1], w[0]), work))
        print("wDecay eBPS eRandom eCorner frames diff white%")
        for (c, n), (diff, white) in zip(work, results):
            values = [s.split("=")[1] for s in (c[3], c[4], c[5], c[7])]
            print(" ".join(values), n, f"{diff:.1f}", f"{white:.1f}")
        return 0
    if argv[0] == "check":
        failed = False
        with ThreadPoolExecutor(2) as pool:
            results = list(pool.map(lambda n: measure(wavelle, out_dir, n, WORST), (3000, 30000)))
        for frames, (diff, white) in zip((3000, 30000), results):
            ok = diff <= MAX_MEAN_DIFFERENCE and white <= MAX_WHITE_SHARE
            failed |= not ok
            print(f"{'ok' if ok else 'FAIL'}: {frames} frames: mean block difference {diff:.1f}"
                  f" (at most {MAX_MEAN_DIFFERENCE}), white blocks {white:.1f} %"
                  f" (at most {MAX_WHITE_SHARE} %)")
        return 1 if failed else 0
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
