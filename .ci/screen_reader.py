#!/usr/bin/env python3
"""Both programs as a blind user meets them: Orca on the accessibility bus, the keyboard
only, and what Orca says checked in its own speech log, beside the names, roles and
states the accessibility tree shows. Runs inside the session of .ci/screen-reader-session.

    screen_reader.py orca LOG                the screen reader, its speech log written to LOG
    screen_reader.py check LOG SELVAN ZIMBRO [--record]
                                             the checks of both programs; with --record it only
                                             prints what was said and what the tree holds
"""

import json
import logging
import os
import re
import signal
import subprocess
import sys
import time

# How long Orca may take to say something after a key; generous, for a loaded machine.
SPEECH_WAIT = 10
# How long a program may take to show its window on the bus.
START_WAIT = 30


def run_orca(log_path):
    """Orca as its launcher starts it, with speech that goes nowhere but the log (no
    speech server to start or leave behind) and without the launcher's refusal to run
    while another Orca of the same user runs elsewhere on the machine. Orca 43 hands what
    it says to its "speech" logger; Orca 48 has none, and both write it to their debug log,
    which is where it is taken from."""
    from orca import debug, orca, settings

    debug.debugLevel = debug.LEVEL_INFO
    debug.debugFile = open(log_path + ".debug", "w")
    if hasattr(debug, "print_message"):
        speech_log = open(log_path, "a", encoding="utf-8")
        printed = debug.print_message

        def print_message(level, text, *arguments, **options):
            if isinstance(text, str) and text.startswith("SPEECH OUTPUT: "):
                speech_log.write(json.dumps(text, ensure_ascii=False) + "\n")
                speech_log.flush()
            return printed(level, text, *arguments, **options)

        debug.print_message = print_message
    else:
        class OneLine(logging.Formatter):
            def format(self, record):
                return json.dumps(record.getMessage(), ensure_ascii=False)

        handler = logging.FileHandler(log_path, encoding="utf-8")
        handler.setFormatter(OneLine())
        logging.getLogger("speech").addHandler(handler)
    if hasattr(orca, "getSettingsManager"):
        manager = orca.getSettingsManager()
    else:
        from orca import settings_manager
        manager = settings_manager.get_manager()
    prefs = os.path.join(os.environ["HOME"], "orca")
    os.makedirs(prefs, exist_ok=True)
    manager.activate(prefs, {"speechServerFactory": "", "enableSpeech": True, "enableBraille": False})
    settings.speechServerFactory = ""
    sys.exit(orca.main())


class Speech:
    """Orca's speech log, read from a mark on."""

    # A line of the log: the text in quotes, then perhaps the voice and its settings.
    LINE = re.compile(r"^SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?(?: (?:\{.*\}|ACSS\(.*\)|None))?\s*$", re.DOTALL)

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def utterances(self):
        try:
            with open(self.path, encoding="utf-8") as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            return []
        said = (self.LINE.match(json.loads(line)) for line in lines)
        return [match.group(1) for match in said if match]

    def mark(self):
        self.seen = len(self.utterances())

    def since_mark(self):
        return self.utterances()[self.seen:]

    def wait_for(self, patterns, seconds=SPEECH_WAIT):
        """Waits until each pattern has been found in something said since the mark; returns
        those that were not."""
        deadline = time.monotonic() + seconds
        while True:
            said = self.since_mark()
            missing = [p for p in patterns if not any(re.search(p, utterance) for utterance in said)]
            if not missing or time.monotonic() > deadline:
                return missing
            time.sleep(0.2)

    def settle(self, quiet=1.5, seconds=SPEECH_WAIT):
        """Waits until Orca has said nothing new for `quiet` seconds."""
        deadline = time.monotonic() + seconds
        count, since = len(self.since_mark()), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = len(self.since_mark())
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return self.since_mark()


def press(*names):
    subprocess.run(["xdotool", "key", "--delay", "200", *names], check=True, timeout=60)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "100", text], check=True, timeout=60)


class Step:
    """Keys as a user presses them, in order ("text:..." types the text), what Orca must say after
    them (regular expressions, each found in one utterance) and what it must not say (none found in
    any utterance)."""

    def __init__(self, what, keys=(), says=(), never=(), one_focused=False, once=()):
        self.what, self.keys, self.says, self.never, self.once = what, keys, says, never, once  # once: said, not twice
        self.one_focused = one_focused  # the tree then holds one focused object, and nothing hidden showing

    def run(self):
        for key in self.keys:
            if key.startswith("text:"):
                type_text(key[len("text:"):])
            else:
                press(key)


def item(text):
    """A list's item as it is said on its own: alone (Orca 43) or after the list's label, name and
    role (Orca 48)."""
    return rf"(?:^|combo box ){re.escape(text)}\.?$"


def combo(label):
    """A list said with its label, whatever comes between: Orca 48 says the item there too."""
    return rf"^{re.escape(label)}\b.*combo box"


# Said of an entry or a box only when the reader follows the wrong object or reads the wrong text.
STRAY = [r"Text unselected", r"List with \d+ items"]

SELVAN_STEPS = [
    Step("the window shows", says=[r"Trevian SELVAN frame", combo("величина"), r"\bпролет\b"]),
    Step("Down in the first list", keys=["Down"], says=[item("высота")]),
    Step("Up in the first list", keys=["Up"], says=[item("пролет")]),
    Step("Tab to the second list", keys=["Tab"], says=[combo("величина 2"), r"\bвысота\b"]),
    Step("Down twice in the second list", keys=["Down", "Down"], says=[item("длина дуги"), item("радиус изгиба")]),
    Step("Tab to the button", keys=["Tab"], says=[r"Считать! (?:push )?button"]),
    Step("Tab to the thickness list", keys=["Tab"], says=[combo("толщина / критический радиус"), r"4мм / 70см"]),
    Step("Down in the thickness list", keys=["Down"], says=[item("6мм / 105см")]),
    Step("Tab to the first entry", keys=["Tab"], says=[r"пролет text", r"^500\.00 selected", r"в сантиметрах"],
         never=[r"^500\.0 selected"]),
    Step("span typed", keys=["text:600"]),
    Step("Tab to the second entry", keys=["Tab"], says=[r"радиус изгиба text", r"^312\.50 selected"],
         never=STRAY),
    Step("radius typed", keys=["text:400"]),
    Step("back to the first entry", keys=["shift+Tab"], says=[r"пролет text", r"^600 selected"],
         never=STRAY + [r"^60 selected"]),
    Step("where am I in the first entry", keys=["KP_Enter"], says=[r"\b600\b"], never=[r"радиус изгиба selected"]),
    Step("back to the button", keys=["shift+Tab", "shift+Tab"], says=[r"Считать! (?:push )?button"], never=STRAY,
         one_focused=True),
    Step("Space on the button", keys=["space"], says=[r"длина дуги = 678\.45см, угол касательной = 48\.59 гр\."]),
    Step("Tab to the result", keys=["Tab"] * 4, says=[r"результат read only text", r"длина дуги = 678\.45см"]),
    Step("Down in the result", keys=["Down"], says=[r"высота дуги = 135\.42см"]),
    Step("Down to the last line", keys=["Down", "Down", "Down"], says=[r"угол касательной = 48\.59 гр\."]),
    Step("Tab to the sketch", keys=["Tab"],
         says=[r"эскиз арки image", r"пролет 600\.00см, радиус изгиба 400\.00см, высота 135\.42см"]),
    Step("an entry that is no number", keys=["Tab"] * 5 + ["text:6x", "shift+Tab", "shift+Tab", "space"],
         says=[r"пролет: не число, поле очищено"]),
    Step("the span typed back", keys=["Tab", "Tab", "text:600", "shift+Tab", "shift+Tab"],
         says=[r"Считать! (?:push )?button"]),
    Step("the second list on height", keys=["shift+Tab", "Up", "Up"], says=[item("высота")]),
    Step("the first list on height", keys=["shift+Tab", "Down"], says=[item("высота")]),
    Step("Space on the button with one kind twice", keys=["Tab", "Tab", "space"],
         says=[r"alert", r"По одному параметру считать нельзя!", r"OK (?:push )?button"]),
    Step("Enter on OK: back on the button", keys=["Return"], says=[r"Считать! (?:push )?button"]),
    Step("Tab after the alert", keys=["Tab"], says=[combo("толщина / критический радиус")]),
    Step("Down in the open list", keys=["alt+Down", "Down"], says=[r"8мм / 140см"]),
    Step("Enter in the open list", keys=["Return"], says=[combo("толщина / критический радиус"), r"8мм / 140см"],
         once=[r"8мм / 140см"], one_focused=True),
    Step("the About box", keys=["alt", "Right", "Down", "Return"], says=[r"О программе dialog"]),
    Step("Tab in the About box", keys=["Tab", "Tab", "Tab"],
         says=[r"арочный навес image", r"Trevian SELVAN", r"Версия", r"\."]),
]

# Selvan under a comma locale: the value read whole, the comma too.
SELVAN_COMMA_STEPS = [
    Step("the window shows", says=[r"Trevian SELVAN frame", r"combo box"]),
    Step("Tab to the first entry", keys=["Tab", "Tab", "Tab", "Tab"], says=[r"пролет text", r"^500,00 selected"]),
    Step("600,5 typed, Tab and back", keys=["text:600,5", "Tab", "shift+Tab"],
         says=[r"пролет text", r"^600,5 selected"], never=[r"^600, selected"]),
]

ZIMBRO_STEPS = [
    Step("the window shows", says=[r"Расчет арок frame", r"Рисунок арки image"]),
    Step("Tab to the first input", keys=["Tab"], says=[r"^a = text", r"^мм"]),
    Step("Tab twice to the empty angle", keys=["Tab", "Tab"], says=[r"^h = text", r"Угол запила = read only text"]),
    Step("back to the first input", keys=["shift+Tab", "shift+Tab"], says=[r"^a = text"], never=STRAY),
    Step("chord typed, Tab and back", keys=["text:1000", "Tab", "shift+Tab"], says=[r"^a = text", r"^1000 selected"],
         never=STRAY + [r"^100 selected"]),
    Step("Tab to the second input", keys=["Tab"], says=[r"^h = text"]),
    Step("height typed and Enter", keys=["text:250", "Return"], says=[r"Угол запила = 72 в градусах, L = 1159 мм"],
         never=[r"Что задано", r"List with"], one_focused=True),
    Step("BackSpace and where am I", keys=["BackSpace", "KP_Enter"], says=[r"^h = text", r"\b25\b"],
         never=[r"Что задано", r"List with"]),
    Step("the height typed back", keys=["text:0"]),
    Step("Tab to the angle", keys=["Tab"], says=[r"Угол запила = read only text", r"^72 selected"]),
    Step("Tab to the list", keys=["Tab"], says=[r"Что задано", r"^a, h"], one_focused=True),
    Step("Tab to the picture button", keys=["Tab"] * 6, says=[r"Формулы (?:push )?button"]),
    Step("Space: the formulas", keys=["space"], says=[r"Формулы расчета"]),
    Step("Tab to the formulas", keys=["Tab"], says=[r"Формулы расчета image", r"R = h / 2 \+ a² / \(8 · h\)"]),
    Step("back and Space: the drawing", keys=["shift+Tab", "space"], says=[r"Рисунок арки"]),
    Step("back to the second input", keys=["shift+Tab"] * 8, says=[r"^h = text", r"^250 selected"]),
    Step("height 0 and Enter", keys=["BackSpace", "text:0", "Return"],
         says=[r"alert", r"'h' не может быть равно нулю!", r"OK (?:push )?button"]),
    Step("Enter on OK: back in the input", keys=["Return"], says=[r"^h = text"]),
    Step("a digit after the alert", keys=["text:5"], says=[r"^5"]),
]


class Tree:
    """The program's accessibility tree as any screen reader sees it."""

    def __init__(self, pyatspi, names):
        self.pyatspi, self.names = pyatspi, names

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(index) for index in range(desktop.childCount)]
        for name in self.names:
            for app in apps:
                if app is not None and app.name == name:
                    return app
        return None

    def nodes(self):
        app = self.application()
        found, todo = [], [app] if app else []
        while todo:
            node = todo.pop()
            found.append(node)
            todo.extend(child for child in node if child is not None)
        return found

    def node(self, role, names):
        for node in self.nodes():
            if node.getRole() == role and node.name in names:
                return node
        return None

    def text_of(self, node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return None

    def states(self, node):
        state = node.getState()
        return {self.pyatspi.stateToString(s) for s in state.getStates()}

    def label_of(self, node):
        for relation in node.getRelationSet():
            if relation.getRelationType() == self.pyatspi.RELATION_LABELLED_BY:
                return relation.getTarget(0).name
        return None


class Checker:
    def __init__(self, record):
        self.record = record
        self.failures = 0

    def check(self, what, ok, detail):
        if self.record:
            print(f"    {what}: {detail}")
        elif ok:
            print(f"PASS {what}")
        else:
            print(f"FAIL {what}: {detail}")
            self.failures += 1


def check_tree(pyatspi, checker, program, file_name, expected):
    """expected: (role name, accessible name or a tuple of those accepted, {"text": ..., "label": ...,
    "description": ... (each a value or a tuple of those accepted),
    "has": {states}, "lacks": {states}})"""
    listed = Tree(pyatspi, [program]).application() is not None
    desktop = pyatspi.Registry.getDesktop(0)
    checker.check(f"{program}: listed as an application by its title", listed,
                  [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)])
    # A record shows the rest of the tree also when the program is listed by another name.
    tree = Tree(pyatspi, [program, file_name] if checker.record else [program])
    for role_name, names, wanted in expected:
        names = names if isinstance(names, tuple) else (names,)
        role = getattr(pyatspi, "ROLE_" + role_name.upper().replace(" ", "_"))
        node = tree.node(role, names)
        what = f"{program}: {role_name} '{names[0]}'"
        if node is None:
            seen = sorted({f"'{n.name}'" for n in tree.nodes() if n.getRole() == role})
            checker.check(what, False, f"not in the tree; its {role_name}s are {', '.join(seen)}")
            continue
        found = {"text": tree.text_of(node), "label": tree.label_of(node), "description": node.description}
        states = tree.states(node)
        wrong = [f"{key} {found[key]!r}, not {value!r}" for key, value in wanted.items()
                 if key in found and found[key] not in (value if isinstance(value, tuple) else (value,))]
        wrong += [f"lacks {state}" for state in wanted.get("has", set()) - states]
        wrong += [f"is {state}" for state in wanted.get("lacks", set()) & states]
        checker.check(what, not wrong, "; ".join(wrong) if not checker.record else
                      f"{found}, states {sorted(states)}")


SELVAN_TREE = [
    ("frame", "Trevian SELVAN", {}),
    # Before Qt 6.8 the lists are named by their label and show their item as text; from Qt 6.8 on Qt's own
    # list is named by its item, with no text, and Orca reads its label beside it.
    ("combo box", ("величина 1", "пролет"), {"text": ("пролет", None), "label": "величина"}),
    ("combo box", ("величина 2", "высота"), {"text": ("высота", None), "label": "величина 2"}),
    ("combo box", ("толщина / критический радиус", "4мм / 70см"),
     {"text": ("4мм / 70см", None), "label": "толщина / критический радиус"}),
    ("text", "пролет", {"text": "500.00", "description": "в сантиметрах", "has": {"editable"},
                        "lacks": {"read only"}}),
    ("text", "высота", {"text": "125.00", "description": "в сантиметрах", "has": {"editable"}}),
    ("image", "эскиз арки", {"description": "пролет 500.00см, радиус изгиба 312.50см, высота 125.00см, "
                                            "длина дуги 579.56см, угол касательной 53.13", "has": {"focusable"}}),
    ("text", "результат", {"text": "длина дуги = 579.56см\nвысота дуги = 125.00см\nпролет = 500.00см\n"
                                   "радиус изгиба = 312.50см\nугол касательной = 53.13 гр.",
                           "has": {"read only", "focusable", "multi line"}, "lacks": {"editable"}}),
    ("push button", "Считать!", {}),
    ("panel", "результат", {}),
]

SELVAN_COMMA_TREE = [
    ("text", "пролет", {"text": "500,00"}),
    ("text", "высота", {"text": "125,00"}),
]

ZIMBRO_TREE = [
    ("frame", "Расчет арок", {}),
    ("list", "Что задано:", {}),
    ("text", "a =", {"description": "мм", "has": {"editable"}, "lacks": {"read only"}}),
    ("text", "h =", {"description": "мм", "has": {"editable"}}),
    ("text", "Угол запила =", {"description": "в градусах", "has": {"read only"}, "lacks": {"editable"}}),
    ("text", "L =", {"description": "мм", "has": {"read only"}, "lacks": {"editable"}}),
    ("text", "R =", {"description": "мм", "has": {"read only"}, "lacks": {"editable"}}),
    ("text", "b =", {"description": "мм", "has": {"read only"}, "lacks": {"editable"}}),
    ("image", "Рисунок арки", {}),
    ("push button", "Формулы", {}),
]


class Program:
    """One program started in the session, stopped at the end whatever happens."""

    def __init__(self, command, folder, environment=None):
        self.process = subprocess.Popen(command, cwd=folder, env=dict(os.environ, **(environment or {})))

    def window(self):
        try:
            found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                                   capture_output=True, text=True, timeout=START_WAIT)
        except subprocess.TimeoutExpired:
            raise RuntimeError(f"its window did not show within {START_WAIT} s") from None
        return found.stdout.split()[-1]

    def focus(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window()], check=True, timeout=START_WAIT)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(timeout=10)


def run_program(pyatspi, speech, checker, title, command, steps, tree, environment=None, heading=None):
    print(f"--- {heading or title}")
    program = Program(command, os.path.dirname(command[0]), environment)
    try:
        speech.mark()
        program.focus()
        for step in steps:
            if step is not steps[0]:
                speech.mark()
            step.run()
            if checker.record:
                print(f"  {step.what}: {speech.settle()}")
            else:
                missing = speech.wait_for(step.says)
                said = speech.settle(quiet=0.5) if step.never or step.once else speech.since_mark()
                stray = [p for p in step.never if any(re.search(p, utterance) for utterance in said)]
                stray += [f"{p} (twice)" for p in step.once if sum(bool(re.search(p, u)) for u in said) > 1]
                checker.check(f"{title}: {step.what}", not missing and not stray,
                              f"not said: {missing}; said wrongly: {stray}; said: {said}")
            if step.one_focused:
                tree = Tree(pyatspi, [title])
                # A focused list's current item is focused with it.
                focused = [f"{node.getRoleName()} '{node.name}'" for node in tree.nodes()
                           if "focused" in tree.states(node)
                           and not (node.parent is not None and "focused" in tree.states(node.parent))]
                checker.check(f"{title}: {step.what}: one object focused", len(focused) == 1 or checker.record,
                              f"focused: {focused}")
                # Showing where its parent is not: an item of a closed list, say.
                hidden = [f"{node.getRoleName()} '{node.name}'" for node in tree.nodes()
                          if node.parent is not None and node.parent.getRole() != pyatspi.ROLE_APPLICATION
                          and "showing" in tree.states(node) and "showing" not in tree.states(node.parent)]
                checker.check(f"{title}: {step.what}: nothing hidden showing", not hidden or checker.record,
                              f"showing inside what is hidden: {hidden}")
            if step is steps[0]:
                check_tree(pyatspi, checker, title, os.path.basename(command[0]), tree)
    except (RuntimeError, subprocess.SubprocessError) as fault:
        checker.check(title, False, str(fault))
    finally:
        program.stop()


def check(log, selvan, zimbro, record):
    import pyatspi
    # Stopped from outside, the programs and Orca are stopped too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(124))
    speech = Speech(log)
    orca = subprocess.Popen(["/usr/bin/python3", os.path.abspath(__file__), "orca", log])
    checker = Checker(record)
    try:
        if speech.wait_for([r"Screen reader on"], START_WAIT):
            print(f"FAIL Orca did not start within {START_WAIT} s; see its log {log}.debug")
            return 1
        run_program(pyatspi, speech, checker, "Trevian SELVAN", [selvan], SELVAN_STEPS, SELVAN_TREE)
        # Qt reads the locale's name from the environment; the locale need not be installed.
        run_program(pyatspi, speech, checker, "Trevian SELVAN", [selvan], SELVAN_COMMA_STEPS, SELVAN_COMMA_TREE,
                    {"LC_ALL": "ru_RU.UTF-8"}, "Trevian SELVAN under a comma locale")
        run_program(pyatspi, speech, checker, "Расчет арок", [zimbro], ZIMBRO_STEPS, ZIMBRO_TREE)
    finally:
        orca.terminate()
        try:
            orca.wait(timeout=10)
        except subprocess.TimeoutExpired:
            orca.kill()
    if record:
        return 0
    if checker.failures:
        print(f"FAIL: {checker.failures} of the screen reader's checks failed")
        return 1
    print("All the screen reader's checks passed.")
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "orca":
        run_orca(sys.argv[2])
    sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4], "--record" in sys.argv[5:]))
