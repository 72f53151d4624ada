#!/usr/bin/python3
"""The example controller against the headless program: every wafer of LP1 back in its
own slot, processed, through aligner, load lock and a process module, no interlock raised.

    controller-run.py KELVORIN CONTROLLER WORKDIR CLOCK pipe|tcp [A=1|B=2]

Runs `CONTROLLER --exec "KELVORIN --headless --commands - --clock CLOCK --events ..."`
(pipe), or the same program behind socat listening on a free loopback port and the
controller connecting with --host and --port (tcp); the variables of the last argument
go to the program alone (the sanitizers' preload). Checks the controller's exit code and
last line, then the tool's event log the run wrote.
"""

import json
import os
import re
import shlex
import socket
import subprocess
import sys


def fail(why, out=""):
    print("FAILED: " + why)
    if out:
        print(out)
    sys.exit(1)


def main():
    kelvorin, controller, workdir, clock, link = sys.argv[1:6]
    program_env = [v for v in (sys.argv[6] if len(sys.argv) > 6 else "").split("|") if v]
    os.makedirs(workdir, exist_ok=True)
    events_file = os.path.join(workdir, "events.jsonl")
    if os.path.exists(events_file):
        os.remove(events_file)
    program = [kelvorin]
    if program_env:  # a launcher of its own: the variables hold colons, which socat's EXEC would split at
        program = [os.path.join(workdir, "kelvorin-env.sh")]
        with open(program[0], "w") as f:
            f.write("#!/bin/sh\nexec env %s %s \"$@\"\n" % (" ".join(shlex.quote(v) for v in program_env),
                                                           shlex.quote(kelvorin)))
        os.chmod(program[0], 0o755)
    tool = " ".join(shlex.quote(a) for a in program +
                    ["--headless", "--commands", "-", "--clock", clock, "--events", events_file])
    relay = None
    if link == "tcp":
        with socket.socket() as s:  # a free loopback port, taken by socat a moment later
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]
        # nodelay: with Nagle's algorithm each answer could wait ~40 ms for the ack of the
        # last, and the fast clock would run on meanwhile.
        relay = subprocess.Popen(["socat", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,nodelay" % port, "EXEC:" + tool],
                                 stderr=subprocess.PIPE, text=True)
        command = [sys.executable, controller, "--host", "127.0.0.1", "--port", str(port)]
    else:
        command = [sys.executable, controller, "--exec", tool]
    run = subprocess.run(command, capture_output=True, text=True, timeout=600)
    report = "--- stdout\n%s--- stderr\n%s" % (run.stdout, run.stderr)
    if relay:
        relay_error = relay.communicate(timeout=60)[1]
        if relay.returncode != 0 or relay_error:
            fail("socat exited %d" % relay.returncode, report + "--- socat\n" + relay_error)
    if run.returncode != 0:
        fail("the controller exited %d" % run.returncode, report)
    if run.stderr:
        fail("stderr is not empty", report)
    last = run.stdout.strip().splitlines()[-1]
    m = re.fullmatch(r"wafers per hour: (\d+\.\d)", last)
    if not m or float(m.group(1)) <= 0:
        fail("the last line is no wafers per hour: " + last, report)
    if "LP1: 1111111111111111111111111" not in run.stdout or "LP2: 1111111111111111111111111" not in run.stdout:
        fail("both FOUPs were not mapped full", report)

    events = [json.loads(line) for line in open(events_file)]
    for e in events:
        if e["event"] in ("interlock-raised", "added", "removed"):
            fail("the event log has " + json.dumps(e))
    road = {}
    for e in events:
        if e["event"] in ("pick", "place"):
            road.setdefault(e["wafer"], []).append((e["event"], e["from"], e["to"]))
    if sorted(road) != ["LP1-%02d" % s for s in range(1, 26)]:
        fail("the wafers handed over are " + " ".join(sorted(road)))
    for wafer, steps in road.items():
        pm = steps[5][2]
        want = [("pick", wafer, "ATM"), ("place", "ATM", "ALG"), ("pick", "ALG", "ATM"), ("place", "ATM", "L/L1"),
                ("pick", "L/L1", "VAC"), ("place", "VAC", pm), ("pick", pm, "VAC"), ("place", "VAC", "L/L1"),
                ("pick", "L/L1", "ATM"), ("place", "ATM", wafer)]
        if pm not in ("PM1", "PM2") or steps != want:
            fail("%s went %s" % (wafer, steps))
    modules = {steps[5][2] for steps in road.values()}
    if modules != {"PM1", "PM2"}:
        fail("the wafers went through " + " ".join(sorted(modules)) + " only: the robots did not share the work")
    print("ok: " + last)


if __name__ == "__main__":
    main()
