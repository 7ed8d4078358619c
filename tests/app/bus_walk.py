"""Walks the windows of the real Ortamir10 as a screen reader reads them:
through the accessibility bus (AT-SPI over D-Bus), on a display and session
bus of its own.

    bus_walk.py PROGRAM

Starts Xvfb on a free display, a private D-Bus session with the AT-SPI bus
launcher, and the program from a copy in a private folder (a portable install,
with HOME and the XDG folders private too). Then it opens every dialog and
window of the program through the bus (menu items and buttons pressed by their
actions, text typed through the editable-text interface, the scheme's cells
clicked by the mouse at the places the bus gives) and checks in each:
every focusable object has a non-empty name, and a control that a label
labels is named by that label (a closed combo box is named by its chosen item
instead); every table names its columns; nothing reaches the bus with the role
"unknown". Some windows are asked more: the load-graph chooser's chart, the
scheme canvas and the scheme toolbar's arrows tell what they are and do, the
transformer record's fields are named by their whole labels, the source's
resistances by their modes, the line number tells its note "(до 9 символов)",
the VDT's radio buttons are named by their group, the refusals of values a
record cannot take (a U k of -5 %, 15 kV, a load change of 150 %) are read
out, and the report's and the
drawing's file dialogs are walked too, offering only the files they write. Every fault is printed; the exit code is 0 only when there is none.
Everything started is killed by its process group, and the private folder
removed, however the walk ends.
"""

import os
import shutil
import warnings
import signal
import socket
import subprocess
import sys
import tempfile
import time

LIMIT = 20.0  # seconds to wait for any one condition


def wait_for(condition, what, limit=LIMIT):
    deadline = time.monotonic() + limit
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise RuntimeError("timed out waiting for " + what)
        time.sleep(0.05)


class Processes:
    def __init__(self):
        self.started = []

    def start(self, args, **kw):
        p = subprocess.Popen(args, start_new_session=True, **kw)
        self.started.append(p)
        return p

    def stop_all(self):
        for p in reversed(self.started):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in reversed(self.started):
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                p.wait()


def read_line_from(fd, what):
    data = b""
    deadline = time.monotonic() + LIMIT
    while not data.endswith(b"\n"):
        if time.monotonic() > deadline:
            raise RuntimeError("no answer from " + what)
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(what + " ended without an answer")
        data += chunk
    return data.decode().strip()


def start_session(procs, root):
    env = dict(os.environ)
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        folder = os.path.join(root, name.lower())
        os.makedirs(folder, mode=0o700)
        env[name] = folder
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SESSION_MANAGER", None)

    r, w = os.pipe()
    procs.start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    os.close(w)
    display = read_line_from(r, "Xvfb")
    os.close(r)
    env["DISPLAY"] = ":" + display

    def display_ready():
        with socket.socket(socket.AF_UNIX) as s:
            try:
                s.connect("/tmp/.X11-unix/X" + display)
                return True
            except OSError:
                return False
    wait_for(display_ready, "the display :" + display)

    r, w = os.pipe()
    procs.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % w],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    os.close(w)
    env["DBUS_SESSION_BUS_ADDRESS"] = read_line_from(r, "dbus-daemon")
    os.close(r)

    procs.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)

    def bus_ready():
        return subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=env, capture_output=True).returncode == 0
    wait_for(bus_ready, "the accessibility bus")
    return env


# ---------------------------------------------------------------------------

faults = []


def fault(window, text):
    faults.append("%s: %s" % (window, text))


def main():
    program = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="ortamir-buswalk-")
    procs = Processes()
    try:
        env = start_session(procs, root)
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME",
                                                "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                                "XDG_RUNTIME_DIR")})
        install = os.path.join(root, "program")
        os.makedirs(install)
        copy = os.path.join(install, "Ortamir10")
        shutil.copy2(program, copy)
        env.update(QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env.pop("QT_QPA_PLATFORMTHEME", None)
        log = os.path.join(root, "program.log")
        with open(log, "wb") as out:
            program_process = procs.start([copy], env=env, cwd=root, stdout=out, stderr=subprocess.STDOUT)
        example = os.path.join(env["HOME"], "two_sources.o10")
        shutil.copy2(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                                  "two_sources.o10"), example)
        try:
            Walk(example).run()
        except RuntimeError as e:
            fault("the walk", str(e))
            if program_process.poll() is not None:
                fault("the program", "ended with %d" % program_process.returncode)
            with open(log, "rb") as f:
                fault("the program's output", f.read()[-2000:].decode(errors="replace"))
    finally:
        procs.stop_all()
        shutil.rmtree(root, ignore_errors=True)
    for f in faults:
        print(f)
    print("%d faults" % len(faults))
    return 1 if faults else 0


# ---------------------------------------------------------------------------

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
warnings.simplefilter("ignore", DeprecationWarning)
from gi.repository import Atspi, GLib  # noqa: E402

R = Atspi.Role
S = Atspi.StateType

# The record dialogs' fields by the catalogue window they belong to.
RECORD_FIELDS = {
    "Справочник проводов": ["Марка", "R", "X", "Доп. ток"],
    "Справочник трансформаторов": ["Марка", "S ном, кВА", "U k%", "dP k, Вт"],
    "Справочник ВДТ": ["Марка", "R", "X", "Доп. ток"],
}

# A value no such equipment has, typed into a new record (after a name and,
# for a transformer, its rated power): the refusal a screen reader hears.
RECORD_REFUSALS = {
    "Справочник проводов": ([("Марка", "АС-50"), ("R", "-0.6")], "«R»: введите число не меньше 0."),
    "Справочник трансформаторов": ([("Марка", "ТМ-63"), ("S ном, кВА", "63"), ("U k%", "-5")],
                                   "«U k%»: введите число больше 0."),
    "Справочник ВДТ": ([("Марка", "ВДТ-1"), ("X", "-1")], "«X»: введите число не меньше 0."),
}

# The source dialog's fields, each resistance with its mode.
SOURCE_FIELDS = ["Наименование", "Номинальное напряжение", "R (максимальный режим)", "X (максимальный режим)",
                 "R (минимальный режим)", "X (минимальный режим)"]

# Roles of the controls a user works with.
CONTROLS = {R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.TEXT, R.ENTRY,
            R.PASSWORD_TEXT, R.COMBO_BOX, R.SPIN_BUTTON, R.TABLE, R.TREE, R.TREE_TABLE, R.LIST,
            R.LIST_BOX, R.PAGE_TAB, R.SLIDER, R.SEPARATOR}


def children(obj):
    try:
        n = obj.get_child_count()
    except GLib.Error:
        return []
    out = []
    for i in range(n):
        try:
            c = obj.get_child_at_index(i)
        except GLib.Error:
            c = None
        if c is not None:
            out.append(c)
    return out


def states(obj):
    try:
        return obj.get_state_set()
    except GLib.Error:
        return None


def showing(obj):
    s = states(obj)
    return s is not None and s.contains(S.SHOWING)


def name(obj):
    try:
        obj.clear_cache()
        return obj.get_name() or ""
    except GLib.Error:
        return ""


def role(obj):
    try:
        return obj.get_role()
    except GLib.Error:
        return R.INVALID


def labels_of(obj):
    try:
        rels = obj.get_relation_set()
    except GLib.Error:
        return []
    out = []
    for rel in rels:
        if rel.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            for i in range(rel.get_n_targets()):
                out.append(name(rel.get_target(i)))
    return out


def walk(obj, depth=0):
    """Every showing object below obj (obj included), depth first."""
    if depth > 40 or not showing(obj):
        return
    yield obj
    # The items of lists, tables, trees and open menus are the user's data, not controls.
    if role(obj) in (R.LIST, R.LIST_BOX, R.TABLE, R.TREE, R.TREE_TABLE, R.MENU_BAR, R.MENU):
        return
    for c in children(obj):
        yield from walk(c, depth + 1)


def path(obj):
    """Where an object is: the roles and names of its parents."""
    steps = []
    p = obj
    for _ in range(6):
        try:
            p = p.get_parent()
        except GLib.Error:
            break
        if p is None:
            break
        steps.append("%s %r" % (p.get_role_name(), name(p)))
    return " < ".join(steps)


def plain(text):
    return text.replace("&", "").rstrip(":").strip()


def check_window(window, title):
    for obj in walk(window):
        r = role(obj)
        n = name(obj)
        if r == R.UNKNOWN:
            fault(title, "an object with the role \"unknown\" (%r in %s)" % (n, path(obj)))
        s = states(obj)
        if r not in CONTROLS:
            # Whatever Tab can land on needs a name (the load-graph chart and
            # the scheme canvas were two and one unnamed stops).
            if s is not None and s.contains(S.FOCUSABLE) and not n.strip():
                fault(title, "a focusable %s without a name (in %s)" % (obj.get_role_name(), path(obj)))
            continue
        if r != R.TABLE and not s.contains(S.FOCUSABLE):
            continue
        what = "%s %r" % (obj.get_role_name(), n)
        if not n.strip():
            fault(title, "a focusable %s without a name (labels %r, in %s)" % (obj.get_role_name(), labels_of(obj), path(obj)))
            continue
        labels = [plain(x) for x in labels_of(obj) if x]
        if r == R.COMBO_BOX:
            chosen = chosen_item(obj)
            if chosen is not None and chosen and n != chosen:
                fault(title, "%s does not tell its chosen item %r" % (what, chosen))
            elif chosen is None and plain(n) in labels and has_items(obj):
                fault(title, "%s is named by its label, not by its chosen item" % what)
            if not labels:
                fault(title, "%s has no label" % what)
        elif labels and plain(n) not in labels:
            fault(title, "%s is not named by its label %r" % (what, labels))
        if r == R.TABLE:
            check_table(obj, title, what)


def description(obj):
    try:
        return obj.get_description() or ""
    except GLib.Error:
        return ""


def chosen_item(combo):
    """The text the closed box shows: its edit's text, else the selected item of its list."""
    for c in children(combo):
        if role(c) in (R.TEXT, R.ENTRY):
            try:
                t = c.get_text_iface()
                return t.get_text(0, t.get_character_count()) if t else None
            except GLib.Error:
                return None
    for c in children(combo):
        if role(c) in (R.LIST, R.LIST_BOX, R.MENU):
            try:
                sel = c.get_selection_iface()
                if sel and sel.get_n_selected_children() > 0:
                    return name(sel.get_selected_child(0))
            except GLib.Error:
                return None
    return None


def has_items(combo):
    return any(role(c) in (R.LIST, R.LIST_BOX, R.MENU) and children(c) for c in children(combo))


def check_table(table, title, what):
    try:
        t = table.get_table_iface()
        columns = t.get_n_columns()
    except (GLib.Error, AttributeError):
        fault(title, "%s is no table" % what)
        return
    if columns < 1:
        fault(title, "%s has no columns" % what)
    for c in range(columns):
        header = ""
        try:
            cell = t.get_column_header(c)
            header = name(cell) if cell is not None else ""
            if not header:
                header = t.get_column_description(c) or ""
        except GLib.Error:
            pass
        if not header.strip():
            fault(title, "%s: column %d has no name" % (what, c + 1))


class Walk:
    def __init__(self, example):
        self.example = example
        Atspi.set_timeout(2000, 30000)
        try:
            self.app = wait_for(self.find_app, "the program on the bus", 60)
        except RuntimeError as e:
            apps = [(name(a), [name(w) for w in children(a)]) for a in children(Atspi.get_desktop(0))]
            raise RuntimeError("%s (on the bus: %r)" % (e, apps))

    def find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if "Ortamir" in name(app):
                if any(showing(w) for w in children(app)):
                    return app
        return None

    def windows(self):
        return [w for w in children(self.app) if showing(w)]

    def window_titled(self, title):
        for w in self.windows():
            if name(w) == title or (title.endswith("*") and name(w).startswith(title[:-1])):
                return w
        return None

    def find(self, root, role_, name_, within=None):
        for obj in walk(root):
            if role(obj) == role_ and (name(obj) == name_ or name_ in [plain(x) for x in labels_of(obj)]):
                if within is None or self.inside(obj, within):
                    return obj
        return None

    def inside(self, obj, group):
        p = obj
        for _ in range(40):
            try:
                p = p.get_parent()
            except GLib.Error:
                return False
            if p is None:
                return False
            if name(p) == group:
                return True
        return False

    def act(self, obj, action="Press"):
        """Runs the object's action; one that opens a modal window answers only
        when that closes, so the call's time-out is no failure."""
        a = obj.get_action_iface()
        names = [a.get_action_name(i) for i in range(a.get_n_actions())]
        index = 0
        for i, n in enumerate(names):
            if n.lower() in (action.lower(), "press", "click", "activate", "toggle"):
                index = i
                break
        try:
            a.do_action(index)
        except GLib.Error:
            pass

    def press(self, window, caption, within=None):
        button = wait_for(lambda: self.find(window, R.PUSH_BUTTON, caption, within),
                          "the button %r" % caption)
        self.act(button)

    def menu(self, menu, item):
        main = self.main()
        bar = wait_for(lambda: next((o for o in walk(main) if role(o) == R.MENU_BAR), None), "the menu bar")
        for m in children(bar):
            if name(m) == menu:
                # The bar's item holds its menu, which holds the items.
                for sub in children(m):
                    for i in children(sub):
                        if name(i) == item:
                            self.act(i, "Press")
                            return
        raise RuntimeError("no menu item %s / %s" % (menu, item))

    def main(self):
        return wait_for(lambda: next((w for w in self.windows() if role(w) == R.FRAME), None), "the main window")

    def dialog(self, title):
        try:
            return wait_for(lambda: self.window_titled(title), "the window %r" % title)
        except RuntimeError as e:
            raise RuntimeError("%s (shown: %r)" % (e, [name(w) for w in self.windows()]))

    def gone(self, title):
        wait_for(lambda: self.window_titled(title) is None, "the window %r to close" % title)

    def settle(self, window):
        # The controls of a window just shown come on the bus with it.
        wait_for(lambda: any(role(o) in CONTROLS for o in walk(window)),
                 "the controls of the window %r (%s)" % (name(window), window.get_role_name()))

    def type_into(self, window, field, text):
        obj = wait_for(lambda: self.find(window, R.TEXT, field), "the field %r" % field)
        obj.get_editable_text_iface().set_text_contents(text)

    def visit(self, title, close="Отмена", within=None):
        w = self.dialog(title)
        self.settle(w)
        check_window(w, title)
        if close:
            self.press(w, close, within)
            self.gone(title)
        return w

    def run(self):
        main = self.main()
        self.settle(main)
        check_window(main, "главное окно")

        # The catalogue windows, their record dialogs and the question before a delete.
        for item, title in (("Провода и кабели", "Справочник проводов"),
                            ("Трансформаторы", "Справочник трансформаторов"),
                            ("Вольтодобавочные трансформаторы", "Справочник ВДТ")):
            self.menu("Справочники", item)
            w = self.dialog(title)
            self.settle(w)
            check_window(w, title)
            self.press(w, "Создать")
            d = self.visit("Добавление", close=None)
            self.check_field_names(d, "Добавление (%s)" % title, RECORD_FIELDS[title])
            typed, refusal = RECORD_REFUSALS[title]
            for field, text in typed:
                self.type_into(d, field, text)
            self.press(d, "OK")
            self.visit_message("OK", refusal, over="Добавление")
            self.press(d, "Отмена")
            self.gone("Добавление")
            self.press(w, "Удалить")
            self.visit_message("Нет")
            self.press(w, "Закрыть")
            self.gone(title)

        # A source, a line and a section, so that every element dialog opens.
        self.press(self.main(), "Добавить", "Источники питания")
        w = self.visit("Источник питания", close=None)
        # The resistances by their modes, as their refusals name them (they
        # were read "R", "X", "R", "X").
        self.check_field_names(w, "Источник питания", SOURCE_FIELDS)
        self.type_into(w, "Наименование", "ПС Лесная")
        # A voltage of no network here is refused, as the calculation refuses it.
        self.type_into(w, "Номинальное напряжение", "15")
        self.press(w, "OK")
        self.visit_message("OK", "«Номинальное напряжение»: введите 6, 10, 20 или 35 кВ.",
                           over="Источник питания")
        self.type_into(w, "Номинальное напряжение", "10")
        self.press(w, "OK")
        self.gone("Источник питания")

        self.press(self.main(), "Создать", "Линии")
        w = self.visit("Линия", close=None)
        self.check_line_number_note(w)
        self.type_into(w, "Дистпетчерский номер линии", "101")
        self.press(w, "OK")
        self.gone("Линия")

        self.press(self.main(), "Добавить", "Описание линий")
        w = self.visit("Участок", close=None)
        # Its catalogue choosers: the wire catalogue to choose from, the load graphs.
        for field, title, close in (("Провод, кабель", "Справочник проводов", "Отменить"),
                                    ("Шифр графика нагрузок", "Графики нагрузок", "Отмена"),
                                    ("Марка трансформатора", "Справочник трансформаторов", "Отменить")):
            self.act(self.chooser_button(w, field))
            chooser = self.visit(title, close=None)
            if title == "Графики нагрузок":
                self.check_chart(chooser)
            self.press(chooser, close)
            self.gone(title)
        self.type_into(w, "Конец", "1-1")
        self.press(w, "OK")
        self.gone("Участок")
        # A second section (a VDT cannot stand on the line's head section).
        self.press(self.main(), "Добавить", "Описание линий")
        w = self.dialog("Участок")
        self.settle(w)
        self.type_into(w, "Начало", "1-1")
        self.type_into(w, "Конец", "1-2")
        self.press(w, "OK")
        self.gone("Участок")

        self.press(self.main(), "Вставить ВДТ", "Описание линий")
        w = self.visit("Участок", close=None)
        self.check_vdt_rise(w)
        self.press(w, "Отмена")
        self.gone("Участок")
        self.press(self.main(), "Добавить", "Режимы работы")
        w = self.visit("Режимы работы", close=None)
        # A load change and a position beyond what they take, each told its range.
        for field, text, refusal in (("Изменение нагрузки", "150",
                                      "«Изменение нагрузки»: введите целое число от 0 до 100 %."),
                                     ("X", "99999999999", "«X»: введите целое число от -1000000 до 1000000.")):
            self.type_into(w, field, text)
            self.press(w, "OK")
            self.visit_message("OK", refusal, over="Режимы работы")
            self.type_into(w, field, "0")
        self.press(w, "Отмена")
        self.gone("Режимы работы")

        self.walk_scheme_page()

        # About: no controls; a click closes it.
        self.menu("Помощь", "О программе")
        w = self.dialog("О программе")
        wait_for(lambda: children(w), "the contents of the window 'О программе'")
        check_window(w, "О программе")
        box = w.get_extents(Atspi.CoordType.SCREEN)
        Atspi.generate_mouse_event(box.x + box.width // 2, box.y + box.height // 2, "b1c")
        self.gone("О программе")

        # The question about unsaved changes before a new project.
        self.menu("Проект", "Новый проект")
        self.visit("Ortamir10", close="Отмена")

        # The project's open form, after the question about the unsaved
        # changes: it opens a project that can be calculated.
        self.menu("Проект", "Открыть проект")
        self.visit("Ortamir10", close="Нет")
        w = self.visit("Открыт*", close=None)
        self.type_into(w, "Имя файла", self.example)
        self.press(w, "Открыть")
        self.gone("Открыт*")
        wait_for(lambda: any("two_sources" in name(o) for o in walk(self.main())), "the example project to open")

        # The standard file dialogs of the drawing and of the report.
        # Each offers the files it writes: the report's offered "*.xlsx" too.
        for menu, item, title, offered in (("CAD", "Электрическая схема", "Вывод в CAD - Ortamir10",
                                            "CAD file (*.dxf)"),
                                           ("Расчёты", "Расчёт режима без ВДТ", "Сохранение отчета - Ortamir10",
                                            "Excel file (*.xls)")):
            self.menu(menu, item)
            w = self.visit(title, close=None)
            self.check_file_types(w, title, offered)
            self.press(w, "Отмена")
            self.gone(title)

    def walk_scheme_page(self):
        """The dialogs the scheme page opens by mouse: the element chooser on an
        empty cell, and from it a new branch point and a new load behind the
        line head (the line the walk made stands at cell 0, 0, its sections
        on the same cell)."""
        main = self.main()
        tab = wait_for(lambda: self.find(main, R.PAGE_TAB, "Схема"), "the page tab 'Схема'")
        self.act(tab)
        mode = wait_for(lambda: self.find(main, R.CHECK_BOX, "Режим создания схемы"),
                        "the check box 'Режим создания схемы'")
        check_window(main, "главное окно, страница \"Схема\"")
        self.check_scheme_page(main)
        self.act(mode)
        wait_for(lambda: states(mode).contains(S.CHECKED), "the scheme's creation mode")
        view = wait_for(lambda: self.scheme_viewport(main), "the scheme view")
        box = view.get_extents(Atspi.CoordType.SCREEN)
        if box.width < 450 or box.height < 450:
            raise RuntimeError("the scheme view is too small to click its cells (%dx%d)" % (box.width, box.height))

        def click(x, y):
            # The field is scrolled to its top left; a cell is 100 pixels.
            Atspi.generate_mouse_event(box.x + x, box.y + y, "b1c")

        # An empty cell: the chooser of a line's source.
        click(300, 200)
        self.visit("Элемент схемы")

        # The line head, then an empty cell: the chooser of what comes behind it.
        for kind, title, direction in (("Узел", "Узел", None), ("Нагрузка", "Нагрузка", "Вниз")):
            click(30, 6)
            click(300 if direction else 400, 300)
            w = self.dialog("Элемент схемы")
            self.settle(w)
            check_window(w, "Элемент схемы (%s)" % kind)
            choice = wait_for(lambda: self.find(w, R.RADIO_BUTTON, kind), "the choice %r" % kind)
            if not states(choice).contains(S.CHECKED):
                self.act(choice, "Toggle")
                wait_for(lambda: states(choice).contains(S.CHECKED), "the choice %r to be checked" % kind)
            self.press(w, direction or "OK")
            self.gone("Элемент схемы")
            d = self.visit(title, close=None)
            if direction:
                # The dialog's only combo box in the group of the place on the scheme.
                shown = self.find(d, R.COMBO_BOX, "Расположение на схеме")
                if shown is None or name(shown) != direction.lower():
                    fault(title, "the direction chosen by %r reads %r" % (direction, shown and name(shown)))
            self.press(d, "Отмена")
            self.gone(title)

        self.act(mode)
        wait_for(lambda: not states(mode).contains(S.CHECKED), "the scheme's creation mode to end")
        # Back to the data, where a mode is chosen for a calculation.
        self.act(wait_for(lambda: self.find(main, R.PAGE_TAB, "Данные"), "the page tab 'Данные'"))

    def check_field_names(self, window, title, expected):
        """The fields of a record dialog, in their order, by their whole labels."""
        names = [name(o) for o in walk(window) if role(o) == R.TEXT and states(o).contains(S.FOCUSABLE)]
        if names != expected:
            fault(title, "the fields read %r, not %r" % (names, expected))

    def check_line_number_note(self, window):
        """The note "(до 9 символов)" beside the line number is told with the
        field, as its description or a label of it."""
        field = wait_for(lambda: self.find(window, R.TEXT, "Дистпетчерский номер линии"),
                         "the field 'Дистпетчерский номер линии'")
        told = [description(field)] + labels_of(field)
        if not any("до 9 символов" in t for t in told):
            fault("Линия", "the line number does not tell \"(до 9 символов)\" (description and labels %r)" % told)

    def check_file_types(self, window, title, offered):
        """The file-type list of a standard file dialog offers exactly what is written."""
        lists = [o for o in walk(window) if role(o) == R.COMBO_BOX and "(*." in name(o)]
        if not lists:
            fault(title, "no list of file types")
            return
        for combo in lists:
            items = [name(i) for c in children(combo) if role(c) in (R.LIST, R.LIST_BOX, R.MENU)
                     for i in children(c)]
            if name(combo) != offered or any(i != offered for i in items):
                fault(title, "the file types read %r (items %r), not %r" % (name(combo), items, offered))

    def check_chart(self, window):
        """The load-graph chooser's chart: out of the Tab chain, named by its
        title and describing the graph it shows."""
        chart = next((o for o in walk(window) if name(o) == "График нагрузок"), None)
        if chart is None:
            fault("Графики нагрузок", "no object named \"График нагрузок\" (the chart)")
        elif "Коэффициенты" not in description(chart):
            fault("Графики нагрузок", "the chart does not describe its values (%r)" % description(chart))
        for obj in walk(window):
            if role(obj) in (R.FILLER, R.PANEL, R.UNKNOWN) and states(obj).contains(S.FOCUSABLE):
                fault("Графики нагрузок", "Tab stops on a %s %r" % (obj.get_role_name(), name(obj)))

    def check_vdt_rise(self, window):
        """The VDT's radio buttons "10" and "15" are read in their group."""
        group = "Увеличение напряжения, %"
        for caption in ("10", "15"):
            button = self.find(window, R.RADIO_BUTTON, caption)
            if button is None:
                fault("Участок (ВДТ)", "no radio button %r" % caption)
            elif not self.inside(button, group) and group not in [plain(x) for x in labels_of(button)]:
                fault("Участок (ВДТ)", "the radio button %r is not tied to %r (in %s)" % (caption, group, path(button)))

    def check_scheme_page(self, main):
        """The scheme canvas by name and how it is worked; the toolbar's arrows
        by what they do."""
        canvas = self.find(main, R.FILLER, "Схема сети") or next(
            (o for o in walk(main) if name(o) == "Схема сети"), None)
        if canvas is None:
            fault("страница \"Схема\"", "no object named \"Схема сети\" (the canvas)")
        elif "мыш" not in description(canvas):
            fault("страница \"Схема\"", "the canvas does not say it is worked by mouse (%r)" % description(canvas))
        for group, verb in (("Расширение поля", "Расширить поле"), ("Сдвиг элементов", "Сдвинуть элементы")):
            panel = next((o for o in walk(main) if name(o) == group), None)
            found = [name(o) for o in walk(panel) if role(o) == R.PUSH_BUTTON] if panel else []
            expected = [verb + " " + d for d in ("влево", "вверх", "вправо", "вниз")]
            if found != expected:
                fault("страница \"Схема\"", "the buttons of %r read %r, not %r" % (group, found, expected))

    def scheme_viewport(self, main):
        """The part of the scheme page's scroll area that shows the field: the
        scroll area's child beside its scroll bars."""
        def has_scroll_bar(obj):
            return any(role(c) == R.SCROLL_BAR for c in children(obj))
        for obj in walk(main):
            parts = children(obj)
            if role(obj) == R.FILLER and any(has_scroll_bar(c) for c in parts):
                return next((c for c in parts if not has_scroll_bar(c) and showing(c)), None)
        return None

    def chooser_button(self, window, field):
        """The button of a field that chooses from a catalogue."""
        edit = wait_for(lambda: self.find(window, R.TEXT, field), "the field %r" % field)
        for obj in walk(edit):
            if role(obj) == R.PUSH_BUTTON:
                return obj
        raise RuntimeError("the field %r has no button" % field)

    def visit_message(self, answer, says=None, over=None):
        """A message box: the window that is neither the main window nor another known one.
        With `says`, the text it must read; `over`: the title of the dialog that showed it,
        whose own buttons do not count."""
        known = {name(w) for w in self.windows()}
        box = wait_for(lambda: next((w for w in self.windows() if role(w) in (R.ALERT, R.DIALOG)
                                     and name(w) != over and self.find(w, R.PUSH_BUTTON, answer)), None),
                       "a message box with %r (shown: %r)" % (answer, known))
        title = name(box) or "окно сообщения"
        self.settle(box)
        check_window(box, title)
        if says is not None:
            heard = [name(o) for o in walk(box) if name(o)] + [description(box)]
            if not any(says in text for text in heard):
                fault(title, "the message reads %r, not %r" % (heard, says))
        self.act(self.find(box, R.PUSH_BUTTON, answer))
        wait_for(lambda: not showing(box), "the message box to close")


if __name__ == "__main__":
    sys.exit(main())
