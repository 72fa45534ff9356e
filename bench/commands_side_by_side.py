#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Times the headless commands of two zorve builds side by side, runs alternating, medians
# reported: big PNGs on one and all threads, a poster, the merge of its tiles, and the
# start-up of a 16 x 16 render against XaoS's -render where it is installed.
# Usage: commands_side_by_side.py OLD_ZORVE NEW_ZORVE [RUNS]
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SPIRAL = "-0.743643887037151,0.131825904205330,2e5"
POSTER = "-0.75,0,1.5"
TILES = 8


def timed(command, threads=None):
    env = dict(os.environ)
    if threads is not None:
        env["ZORVE_THREADS"] = str(threads)
    started = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - started
    if done.returncode != 0:
        sys.exit("failed: %s\n%s" % (" ".join(command), done.stderr.decode()))
    return seconds


def medians(commands, runs):
    """commands: name -> (command, threads); every run takes them in turn."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, (command, threads) in commands.items():
            times[name].append(timed(command, threads))
    return {name: statistics.median(values) for name, values in times.items()}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__ if __doc__ else "usage: commands_side_by_side.py OLD NEW [RUNS]")
    builds = {"today": sys.argv[1], "new": sys.argv[2]}
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    cores = os.cpu_count() or 1
    folder = tempfile.mkdtemp(prefix="zorve-side-by-side-")
    os.environ["HOME"] = folder
    os.environ["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    out = lambda name: os.path.join(folder, name)
    print("%d hardware threads, %d runs each, medians in seconds" % (cores, runs))

    spiral = {}
    counts = sorted({1, min(4, cores), min(8, cores), cores})
    for build, program in builds.items():
        for threads in counts:
            spiral["%s %d" % (build, threads)] = (
                [program, "--render", out(build + "-spiral.png"), "--size", "7680x4320",
                 "--location", SPIRAL, "--quiet"], threads)
    m = medians(spiral, runs)
    print("\n7680x4320 deep spiral PNG, seconds (speed-up over 1 thread of the same build)")
    print("  %-8s" % "threads" + "".join("%18d" % threads for threads in counts))
    for build in builds:
        one = m["%s 1" % build]
        print("  %-8s" % build + "".join(
            "%10.3f (%4.1fx)" % (m["%s %d" % (build, t)], one / m["%s %d" % (build, t)])
            for t in counts))

    poster = {}
    for build, program in builds.items():
        poster[build] = ([program, "--render", out(build + "-poster.png"), "--size",
                          "20000x15000", "--location", POSTER, "--quiet"], None)
    tiles = [out("tile%d.png" % k) for k in range(1, TILES + 1)]
    for k, tile in enumerate(tiles, 1):
        timed([builds["new"], "--render", tile, "--size", "20000x15000", "--location", POSTER,
               "--tile", "%d/%d" % (k, TILES), "--quiet"])
    for build, program in builds.items():
        poster[build + " merge"] = ([program, "--merge", out(build + "-merged.png")] + tiles +
                                    ["--quiet"], None)
    m = medians(poster, runs)
    print("\n20000x15000 poster PNG (%s), all threads   render    merge of %d tiles"
          % (POSTER, TILES))
    for build in builds:
        print("  %-40s %7.3f  %7.3f" % (build, m[build], m[build + " merge"]))
    print("  new / today: render %.2fx, merge %.2fx"
          % (m["new"] / m["today"], m["new merge"] / m["today merge"]))

    start = {}
    for build, program in builds.items():
        start[build] = ([program, "--render", out(build + "-small.png"), "--size", "16x16",
                         "--quiet"], None)
    xaos = shutil.which("xaos")
    if xaos:
        with open(out("tiny.xaf"), "w") as script:
            script.write("(initstate)\n(view -0.75 0 2.5 2.5)\n(usleep 1000000)\n")
        os.environ["QT_QPA_PLATFORM"] = "offscreen"
        start["xaos -render"] = ([xaos, "-render", out("tiny.xaf"), "-size", "16x16",
                                  "-basename", out("xaos"), "-renderframerate", "1"], None)
    else:
        print("\nSKIPPED: xaos is not installed (apt-get install xaos) for the start-up comparison")
    m = medians(start, runs * 8)
    print("\n--render 16x16, the whole process, ms")
    for name, seconds in m.items():
        print("  %-24s %7.2f" % (name, seconds * 1000))
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
