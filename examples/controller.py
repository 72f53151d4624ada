#!/usr/bin/env python3
"""An example controller for Kelvorin's virtual tool (Python's standard library only).

It commands the tool as a host commands a real one: docks and maps both FOUPs, then
runs every wafer of one FOUP through the aligner, the load lock and a free process
module and back into its own slot, both robots working at once, and prints the wafers
per hour it reached on its last line. It exits 0 when every wafer of that FOUP is back
in its slot, processed; 1 when the tool refused or rejected a command, or a wafer ended
anywhere else.

    python3 examples/controller.py --host 127.0.0.1 --port 5555 [--foup LP1]
    python3 examples/controller.py --exec "kelvorin --headless --commands - --clock lockstep"
    python3 examples/controller.py --stdio      # the tool's answers on stdin, requests on stdout

On the lock-step clock it moves the clock itself (`step`) whenever it waits for the tool.
"""

import argparse
import json
import shlex
import socket
import subprocess
import sys
import time

# As long as the transfer animation keeps PM1's plasma on (steps 36 to 58, 253 ticks of 50 ms).
PROCESS_MS = 12650


class Link:
    """JSON Lines both ways: one request or answer a line."""

    def __init__(self, reader, writer):
        self.reader, self.writer = reader, writer

    def send(self, message):
        self.writer.write(json.dumps(message) + "\n")
        self.writer.flush()

    def receive(self):
        line = self.reader.readline()
        if not line:
            raise EOFError("the tool closed the link")
        return json.loads(line)


class Failed(Exception):
    pass


class Controller:
    def __init__(self, link, foup, process_ms, step_ms, verbose):
        self.link, self.foup, self.process_ms, self.step_ms = link, foup, process_ms, step_ms
        self.verbose = verbose
        self.next_id = 1
        self.pending = {}  # id -> what to do with its done
        self.time = 0  # the tool's virtual time, ms
        self.lockstep = False
        self.stepping = False
        self.events = []

    # -- talking to the tool ---------------------------------------------------

    def request(self, cmd, on_done=None, **fields):
        request_id = self.next_id
        self.next_id += 1
        self.pending[request_id] = (cmd, fields, on_done)
        self.link.send(dict(id=request_id, cmd=cmd, **fields))
        return request_id

    def pump(self):
        """One line from the tool: an event recorded, or an answer handled."""
        message = self.link.receive()
        self.time = message.get("time", self.time)
        if "event" in message:
            self.events.append(message)
            if self.verbose:
                print("  event", message["time"], message["message"], file=sys.stderr)
            if message["event"] == "interlock-raised":
                raise Failed("interlock raised: " + message["message"])
            return
        cmd, fields, on_done = self.pending.pop(message["id"])
        if message["reply"] != "done":
            why = message.get("message", "")
            raise Failed("%s %s was %s: %s" % (cmd, json.dumps(fields), message["reply"], why))
        if on_done:
            on_done(message)

    def call(self, cmd, **fields):
        """A request answered before anything else goes on."""
        answer = {}
        request_id = self.request(cmd, answer.update, **fields)
        while request_id in self.pending:
            self.wait()
        return answer

    def wait(self):
        """Waits for the tool; on the lock-step clock, moves the clock on to get there."""
        if self.lockstep and not self.stepping and len(self.pending) > 0:
            self.stepping = True
            self.request("step", lambda done: setattr(self, "stepping", False), ms=self.step_ms)
        self.pump()

    # -- the run -----------------------------------------------------------------

    def run(self):
        status = self.call("status")
        self.lockstep = status["clock"] == "lockstep"
        ports = ("LP1", "LP2")
        for port in ports:
            if not status["state"]["ports"][port]["docked"]:
                self.call("dock", port=port)
        maps = {port: self.call("map", port=port) for port in ports}
        for port in ports:
            slots = maps[port]["slots"]
            print("%s: %s" % (port, "".join("1" if s["state"] == "occupied" else "0" for s in slots) or "no FOUP"))
        todo = [s["slot"] for s in maps[self.foup]["slots"] if s["state"] == "occupied"]
        if not todo:
            raise Failed("%s holds no wafer to run" % self.foup)
        wafers = {s["slot"]: s["wafer"] for s in maps[self.foup]["slots"] if s["state"] == "occupied"}

        shop = Shop(self, todo)
        actors = [shop.atm(), shop.vac()]
        waiting = {}  # actor -> the id it waits for
        while not shop.finished():
            progressed = False
            for actor in actors:
                if actor in waiting and waiting[actor] in self.pending:
                    continue
                # An actor that was answered has moved on: the others look again.
                progressed |= waiting.pop(actor, None) is not None
                step = next(actor, None)
                if step is None or step == "idle":
                    continue
                cmd, fields, on_done = step
                waiting[actor] = self.request(cmd, on_done, **fields)
                progressed = True
            if not progressed:
                if not self.pending:
                    raise Failed("the run is stuck: nothing to do and nothing under way")
                self.wait()
        self.check(todo, wafers, shop)

    def check(self, todo, wafers, shop):
        state = self.call("status")["state"]
        at = {w["id"]: w for w in state["wafers"]}
        wrong = []
        for slot in todo:
            w = at.get(wafers[slot])
            where = "%s-%02d" % (self.foup, slot)
            if not w or w["at"] != where or w["processing"] != "processed":
                wrong.append("%s: %s" % (wafers[slot], "%s, %s" % (w["at"], w["processing"]) if w else "gone"))
        picks = sum(1 for e in self.events if e["event"] == "pick")
        places = sum(1 for e in self.events if e["event"] == "place")
        print("%d wafers of %s run: %d picks, %d places, %d ms of tool time" %
              (len(todo), self.foup, picks, places, shop.last_place - shop.first_pick))
        if wrong:
            raise Failed("not back in their slots, processed: " + "; ".join(wrong))
        hours = (shop.last_place - shop.first_pick) / 3600000.0
        print("wafers per hour: %.1f" % (len(todo) / hours))


class Shop:
    """Where each wafer is and who may use the load lock: the two robots' plans read it.

    The load lock has one stage and two doors, DV to the air and GV1 to the vacuum,
    never open together. A robot that is to put a wafer into it claims it first, so
    the other cannot fill it meanwhile; at most two wafers are inside the vacuum at
    once (one a module), so the VAC robot always has a module to take an incoming
    wafer to, and the load lock is free for a processed one to come out.
    """

    def __init__(self, controller, todo):
        self.c = controller
        self.todo = list(todo)  # slots still to start
        self.total = len(todo)
        self.back = 0
        self.aligner = None  # the slot of the wafer on the aligner, aligned
        self.loadlock = None  # (slot, processed)
        self.owner = None  # who holds the load lock
        self.modules = {"PM1": None, "PM2": None}  # slot and state ("processing", "processed")
        self.inside = 0  # wafers in the vacuum: in the load lock inbound, on the VAC arm, in a module
        self.valves = {"DV": "closed", "GV1": "closed", "GV3": "closed", "GV4": "closed"}
        self.first_pick = None
        self.last_place = 0

    def finished(self):
        return self.back == self.total

    # What the plans yield: (cmd, fields, on_done), or "idle" when there is nothing to do yet.
    def cmd(self, cmd, on_done=None, **fields):
        return (cmd, fields, on_done)

    def valve(self, name, action):
        target = "open" if action == "open" else "closed"
        if self.valves[name] == target:
            return []

        def done(answer):
            self.valves[name] = answer["state"]
        return [self.cmd("valve", done, valve=name, action=action)]

    def gate(self, pm):
        return "GV3" if pm == "PM1" else "GV4"

    def atm(self):
        foup = self.c.foup
        while not self.finished():
            ll = self.loadlock
            if ll and ll[1] and self.owner is None:
                # A processed wafer out of the load lock and home to its slot.
                slot = ll[0]
                self.owner = "ATM"
                yield from self.valve("GV1", "close")
                yield from self.valve("DV", "open")
                yield self.cmd("pick", robot="ATM", station="L/L1")
                self.loadlock = None
                yield from self.valve("DV", "close")
                self.owner = None

                def home(answer):
                    self.back += 1
                    self.last_place = answer["end"]
                yield self.cmd("place", home, robot="ATM", station=foup, slot=slot)
            elif self.aligner and not ll and self.owner is None and self.inside < 2:
                # The aligned wafer into the load lock, on its way to a module.
                slot = self.aligner
                self.owner = "ATM"
                self.inside += 1
                yield self.cmd("pick", robot="ATM", station="ALG")
                self.aligner = None
                yield from self.valve("GV1", "close")
                yield from self.valve("DV", "open")
                yield self.cmd("place", robot="ATM", station="L/L1")
                self.loadlock = (slot, False)
                yield from self.valve("DV", "close")
                self.owner = None
            elif not self.aligner and self.todo:
                slot = self.todo.pop(0)

                def first(answer):
                    if self.first_pick is None:
                        self.first_pick = answer["start"]
                yield self.cmd("pick", first, robot="ATM", station=foup, slot=slot)
                yield self.cmd("place", robot="ATM", station="ALG")
                yield self.cmd("align")
                self.aligner = slot
            else:
                yield "idle"

    def vac(self):
        while not self.finished():
            ll = self.loadlock
            done = [pm for pm, m in self.modules.items() if m and m[1] == "processed"]
            free = [pm for pm, m in self.modules.items() if m is None]
            if done and not ll and self.owner is None:
                # A processed wafer out of its module into the load lock.
                pm = done[0]
                slot = self.modules[pm][0]
                self.owner = "VAC"
                yield from self.valve(self.gate(pm), "open")
                yield self.cmd("pins", pm=pm, position="up")
                yield self.cmd("pick", robot="VAC", station=pm)
                self.modules[pm] = None
                yield self.cmd("pins", pm=pm, position="down")
                yield from self.valve(self.gate(pm), "close")
                yield from self.valve("DV", "close")
                yield from self.valve("GV1", "open")
                yield self.cmd("place", robot="VAC", station="L/L1")
                self.inside -= 1
                self.loadlock = (slot, True)
                yield from self.valve("GV1", "close")
                self.owner = None
            elif ll and not ll[1] and free and self.owner is None:
                # An incoming wafer from the load lock into a free module, and processed there.
                pm = free[0]
                slot = ll[0]
                self.owner = "VAC"
                yield from self.valve("DV", "close")
                yield from self.valve("GV1", "open")
                yield self.cmd("pick", robot="VAC", station="L/L1")
                self.loadlock = None
                yield from self.valve("GV1", "close")
                self.owner = None
                self.modules[pm] = (slot, "arriving")
                yield from self.valve(self.gate(pm), "open")
                yield self.cmd("pins", pm=pm, position="up")
                yield self.cmd("place", robot="VAC", station=pm)
                yield self.cmd("pins", pm=pm, position="down")
                yield from self.valve(self.gate(pm), "close")

                def processed(answer, pm=pm, slot=slot):
                    self.modules[pm] = (slot, "processed")
                self.modules[pm] = (slot, "processing")
                # The process runs on the module; the robot goes on meanwhile.
                self.c.request("plasma", processed, pm=pm, action="on", ms=self.c.process_ms)
            else:
                yield "idle"


def connect(host, port, seconds=10):
    """A connection to the tool, waiting a while for it to come up."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            connection = socket.create_connection((host, port), timeout=seconds)
            connection.settimeout(None)  # the tool answers when its work is done, however long that takes
            return connection
        except ConnectionRefusedError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", help="the tool's address (TCP, JSON Lines)")
    parser.add_argument("--port", type=int, help="the tool's port")
    parser.add_argument("--exec", dest="command", help="start the tool with this command line and talk on its stdin/stdout")
    parser.add_argument("--stdio", action="store_true", help="read the tool's answers on stdin, write requests on stdout")
    parser.add_argument("--foup", default="LP1", choices=("LP1", "LP2"), help="the FOUP to run (default LP1)")
    parser.add_argument("--process-ms", type=int, default=PROCESS_MS, help="process time in each module, ms (default %d)" % PROCESS_MS)
    parser.add_argument("--step-ms", type=int, default=50, help="lock-step clock: how far each step moves it, ms (default 50)")
    parser.add_argument("--verbose", action="store_true", help="tell every event of the tool on stderr")
    args = parser.parse_args()

    tool = None
    if args.command:
        tool = subprocess.Popen(shlex.split(args.command), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        link = Link(tool.stdout, tool.stdin)
        out = sys.stdout
    elif args.stdio:
        link = Link(sys.stdin, sys.stdout)
        out = sys.stderr  # stdout carries the requests
    elif args.host and args.port:
        connection = connect(args.host, args.port)
        connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        # One file each way: a text file read and written in turn drops what it had read ahead.
        link = Link(connection.makefile("r", encoding="utf-8", newline="\n"),
                    connection.makefile("w", encoding="utf-8", newline="\n"))
        out = sys.stdout
    else:
        parser.error("give --host and --port, --exec COMMAND or --stdio")

    sys.stdout = out
    code = 0
    controller = Controller(link, args.foup, args.process_ms, args.step_ms, args.verbose)
    try:
        controller.run()
    except (Failed, EOFError) as e:
        print("controller: %s" % e, file=sys.stderr)
        code = 1
    try:
        controller.request("quit")
        while controller.pending:
            controller.pump()
    except (EOFError, OSError, Failed):
        pass
    if tool:
        tool.stdin.close()
        code = code or (1 if tool.wait() != 0 else 0)
    return code


if __name__ == "__main__":
    sys.exit(main())
