#!/usr/bin/python3
"""The virtual tool's figures (docs/performance.md, "The virtual tool"); never run by CTest.

    /usr/bin/python3 bench/vtool_bench.py build/qt/kelvorin [--quick]

1. Answers per second on the lock-step clock, headless: command files of one kind each,
   run through the program at two sizes, the difference of their wall times from start
   to exit against the difference of their answers.
2. Answer latency on the real-time clock through a pipe: `status` and a valve that is
   already open (answered at once), request written to answer read.
3. The example controller on the lock-step and the fast clock: the wafers per hour it
   reached in tool time against the transfer's 132, and the wall time the run took.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CONTROLLER = os.path.join(HERE, "..", "examples", "controller.py")
TRANSFER_WPH = 132.0  # 2 wafers in the transfer's cycle of 1091 ticks of 50 ms


def run_file(kelvorin, lines, clock="lockstep"):
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
        f.write("\n".join(json.dumps(line) for line in lines) + "\n")
        name = f.name
    start = time.perf_counter()
    out = subprocess.run([kelvorin, "--headless", "--commands", name, "--clock", clock],
                         capture_output=True, text=True, check=True).stdout
    took = time.perf_counter() - start
    os.unlink(name)
    answers = sum(1 for line in out.splitlines() if line.startswith('{"reply"'))
    return took, answers


def kinds(n):
    """Command files of one kind, each of about n answers."""
    out = {
        "status (the whole state, at once)": [{"id": i, "cmd": "status"} for i in range(n)],
        "map (a FOUP's slot map, at once)": [{"id": i, "cmd": "map", "port": "LP1"} for i in range(n)],
        "error (an unknown field)": [{"id": i, "cmd": "status", "verbose": True} for i in range(n)],
        "step 0 (the state after)": [{"id": i, "cmd": "step", "ms": 0} for i in range(n)],
    }
    # A valve opened and closed, each followed by the step that lets it arrive: the tool
    # changes twice a pair, and each change is drawn.
    valves = []
    for i in range(n // 40):
        valves += [{"id": "o%d" % i, "cmd": "valve", "valve": "GV3", "action": "open"},
                   {"id": "so%d" % i, "cmd": "step", "ms": 200},
                   {"id": "c%d" % i, "cmd": "valve", "valve": "GV3", "action": "close"},
                   {"id": "sc%d" % i, "cmd": "step", "ms": 200}]
    out["valve and step 200 (each change drawn)"] = valves
    # The VAC robot between the load lock and PM2 (350 ms), each move stepped to its end.
    moves = []
    for i in range(n // 80):
        moves += [{"id": "m%d" % i, "cmd": "move", "robot": "VAC", "station": "PM2" if i % 2 else "L/L1"},
                  {"id": "s%d" % i, "cmd": "step", "ms": 400}]
    out["move and step 400 (the robot drawn every 50 ms)"] = moves
    return out


def answers_per_second(kelvorin, n):
    """Each kind run at two sizes: the difference is the answers alone, without the
    program's start and end; the fastest of three runs of each."""
    quit_only = [{"id": "q", "cmd": "quit"}]
    small, large = kinds(n), kinds(2 * n)
    rows = []
    for name in small:
        t1, a1 = min(run_file(kelvorin, small[name] + quit_only) for _ in range(3))
        t2, a2 = min(run_file(kelvorin, large[name] + quit_only) for _ in range(3))
        rows.append((name, a2 - a1, t2 - t1, (a2 - a1) / max(t2 - t1, 1e-9)))
    base = min(run_file(kelvorin, quit_only)[0] for _ in range(3))
    return base, rows


def latency(kelvorin, n):
    tool = subprocess.Popen([kelvorin, "--headless", "--commands", "-", "--clock", "realtime"],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(request):
        start = time.perf_counter()
        tool.stdin.write(json.dumps(request) + "\n")
        tool.stdin.flush()
        while True:
            answer = json.loads(tool.stdout.readline())
            if answer.get("id") == request["id"]:
                return (time.perf_counter() - start) * 1000.0

    ask({"id": "warm", "cmd": "status"})
    ask({"id": "open", "cmd": "valve", "valve": "GV4", "action": "open"})  # answered when it has arrived
    rows = []
    for name, request in (("status", {"cmd": "status"}),
                          ("valve already open", {"cmd": "valve", "valve": "GV4", "action": "open"})):
        times = sorted(ask(dict(request, id=i)) for i in range(n))
        rows.append((name, n, statistics.median(times), times[int(0.99 * (n - 1))]))
    tool.stdin.write('{"id": "q", "cmd": "quit"}\n')
    tool.stdin.close()
    tool.wait()
    return rows


def controller(kelvorin, clock):
    start = time.perf_counter()
    run = subprocess.run([sys.executable, CONTROLLER, "--exec",
                          "%s --headless --commands - --clock %s" % (kelvorin, clock)],
                         capture_output=True, text=True, check=True)
    took = time.perf_counter() - start
    lines = run.stdout.strip().splitlines()
    wph = float(lines[-1].split(":")[1])
    tool_ms = int(lines[-2].split(",")[-1].split()[0])
    return wph, tool_ms, took


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    kelvorin = sys.argv[1]
    quick = "--quick" in sys.argv
    n = 1000 if quick else 10000

    base, rows = answers_per_second(kelvorin, n)
    print("Program start and end alone: %.0f ms\n" % (base * 1000))
    print("| requests (lock-step, headless) | answers more | wall s more | answers per second |")
    print("|---|---:|---:|---:|")
    for name, answers, took, rate in rows:
        print("| %s | %d | %.3f | %.0f |" % (name, answers, took, rate))

    print("\n| answered at once (real time, through a pipe) | requests | median ms | p99 ms |")
    print("|---|---:|---:|---:|")
    for name, count, median, p99 in latency(kelvorin, 200 if quick else 2000):
        print("| %s | %d | %.3f | %.3f |" % (name, count, median, p99))

    print("\n| the example controller, LP1's 25 wafers | wafers per hour (tool time) | against the transfer's 132 | tool time s | wall s | tool time / wall |")
    print("|---|---:|---:|---:|---:|---:|")
    for clock in ("lockstep", "fast"):
        wph, tool_ms, took = controller(kelvorin, clock)
        print("| %s | %.1f | %.2f | %.1f | %.1f | %.1f |" % (clock, wph, wph / TRANSFER_WPH, tool_ms / 1000.0, took,
                                                           tool_ms / 1000.0 / took))


if __name__ == "__main__":
    main()
