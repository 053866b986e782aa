#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# What a screen reader hears of kabo-en, through AT-SPI as orca gets it.
#   atspi_client.py listen FILE   appends one line per event to FILE:
#                                 "focus NAME", "caret NAME", "selection NAME",
#                                 "described NAME" (a new description),
#                                 "active NAME" (a window); "ready" once it listens
#   atspi_client.py dump          prints every object of kabo-en's windows:
#                                 "ROLE|NAME|STATES|TEXT"
#   atspi_client.py describe NAME prints the description of each object
#                                 named NAME, which a reader speaks with it
import sys

import pyatspi


def listen(path):
    out = open(path, "a", buffering=1, encoding="utf-8")

    def heard(event):
        try:
            name = event.source.name
        except Exception:
            return
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                out.write(f"focus {name}\n")
        elif event.type.startswith("window:activate"):
            out.write(f"active {name}\n")
        elif event.type.startswith("object:text-caret-moved"):
            out.write(f"caret {name}\n")
        elif event.type.startswith("object:text-selection-changed"):
            out.write(f"selection {name}\n")
        elif event.type.startswith("object:property-change:accessible-description"):
            out.write(f"described {name}\n")

    pyatspi.Registry.registerEventListener(
        heard, "object:state-changed:focused", "object:text-caret-moved", "object:text-selection-changed",
        "object:property-change:accessible-description", "window:activate")
    out.write("ready\n")
    pyatspi.Registry.start()


def objects():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != "kabo-en":
            continue
        stack = [app]
        while stack:
            obj = stack.pop()
            if obj is None:
                continue
            yield obj
            stack.extend(reversed([obj.getChildAtIndex(i) for i in range(obj.childCount)]))


def describe(name):
    for obj in objects():
        if obj.name == name:
            print(obj.description.replace("\n", "\\n"))


def dump():
    for obj in objects():
        states = sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())
        text = ""
        try:
            t = obj.queryText()
            text = t.getText(0, t.characterCount)
        except NotImplementedError:
            pass
        line = "|".join([obj.getRoleName(), obj.name, ",".join(states), text])
        print(line.replace("\n", "\\n"))


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    elif sys.argv[1] == "describe":
        describe(sys.argv[2])
    else:
        dump()
