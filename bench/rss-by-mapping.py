#!/usr/bin/python3
"""Where a program's resident memory is at its peak (docs/performance.md).

    bench/rss-by-mapping.py [--cpus 0,1] -- build/qt/kelvorin --headless --script ... --size ...

Starts the command (under taskset when --cpus is given), reads /proc/PID/smaps every
0.2 s and, for the reading with the most resident memory, prints the resident MiB by
what is mapped: each library or file, the heap, anonymous memory, thread stacks. Linux
counts a page once per process however it is shared, so the groups add up to the peak.
"""
import argparse
import collections
import subprocess
import time


def read_smaps(pid):
    groups = collections.Counter()
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if not fields:
                    continue
                if not fields[0].endswith(":") or "-" in fields[0]:
                    # A mapping's header: address perms offset dev inode [path]
                    path = fields[5] if len(fields) > 5 else ""
                    name = path if path else "anonymous (malloc's arenas, driver buffers)"
                    if path.startswith("[stack"):
                        name = "[stack]"
                elif fields[0] == "Rss:":
                    groups[name] += int(fields[1])
    except (FileNotFoundError, ProcessLookupError):
        return None
    return groups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpus", default="")
    parser.add_argument("--top", type=int, default=15)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    command = (["taskset", "-c", args.cpus] if args.cpus else []) + args.command
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    peak, peak_at, start = collections.Counter(), 0.0, time.monotonic()
    threads = 0
    while process.poll() is None:
        groups = read_smaps(process.pid)
        if groups and sum(groups.values()) > sum(peak.values()):
            peak, peak_at = groups, time.monotonic() - start
            try:
                threads = len(__import__("os").listdir(f"/proc/{process.pid}/task"))
            except FileNotFoundError:
                pass
        time.sleep(0.2)
    total = sum(peak.values())
    print(f"peak {total / 1024:.1f} MiB at {peak_at:.1f} s, {threads} threads, exit {process.returncode}")
    print("| mapped | resident MiB | share |")
    print("|---|---:|---:|")
    for name, kib in peak.most_common(args.top):
        print(f"| {name} | {kib / 1024:.1f} | {100 * kib / total:.0f} % |")
    rest = total - sum(kib for _, kib in peak.most_common(args.top))
    print(f"| everything else | {rest / 1024:.1f} | {100 * rest / total:.0f} % |")


if __name__ == "__main__":
    main()
