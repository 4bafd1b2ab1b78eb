#!/usr/bin/env python3
"""The host on a terminal, as a person types at it (a pseudo-terminal), and the spreadsheet
export's errors as a script sees them.

usage: terminal_test.py <lorvane-host> <work dir> <case>
"""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import time

HOST, WORK, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
LOAD = "load protocol=DCOM alias=LORVANE user=ADMIN password=admin company=1"
LEFT, UP, EOF = "\x1b[D", "\x1b[A", "\x04"
# ASan builds start slowly; every wait is for a text, not for a time.
WAIT = 120


def fail(message, output=""):
    print("FAILED: " + message)
    if output:
        print("---- output ----")
        print(output)
    sys.exit(1)


def fresh_db(name):
    os.makedirs(WORK, exist_ok=True)
    db = os.path.join(WORK, name + ".db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(db + suffix):
            os.remove(db + suffix)
    return db


class Terminal:
    """lorvane-host on a pseudo-terminal: type lines, wait for texts."""

    def __init__(self, db):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(HOST, [HOST, "--db", db, "--demo"])
        self.output = ""
        self.mark = 0  # what wait() looks at starts here

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return None
        if not data:
            return None
        self.output += data.decode("utf-8", errors="replace")
        return True

    def wait(self, text, timeout=WAIT):
        end = time.time() + timeout
        while text not in self.output[self.mark:]:
            if time.time() > end or self.read(0.2) is None:
                fail("the terminal never showed " + repr(text), self.output)
        at = self.output.index(text, self.mark) + len(text)
        self.mark = at
        return at

    def type(self, keys):
        # The line editor takes the terminal over a moment after its prompt shows; what is
        # typed before that may be dropped.
        time.sleep(0.3)
        os.write(self.fd, keys.encode())

    def line(self, keys):
        self.type(keys + "\r")

    def ended(self, timeout=WAIT):
        end = time.time() + timeout
        while time.time() < end:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                while self.read(0.1):
                    pass
                return os.waitstatus_to_exitcode(status)
            self.read(0.2)
        os.kill(self.pid, signal.SIGKILL)
        fail("the host did not end", self.output)

    def end_of_input(self, wanted, what):
        # Ctrl-D at the prompt shown last: the host ends with the status wanted.
        self.type(EOF)
        status = self.ended()
        if status != wanted:
            fail("%s ended with %d" % (what, status), self.output)

    def lines(self):
        # The terminal ends its lines with CR LF; a CR left inside a line overwrote it.
        return self.output.split("\r\n")


def line_editing_and_history():
    t = Terminal(fresh_db("editing"))
    t.wait("lorvane> ")
    # A typing mistake mended with the arrow keys: "stae", back one, "t".
    t.line("stae" + LEFT + "t")
    t.wait("state inactive")
    t.wait("lorvane> ")
    # The up arrow brings the command back.
    t.line(UP)
    t.wait("state inactive")
    t.wait("lorvane> ")
    t.end_of_input(0, "leaving an idle host")
    if t.output.count("> state\r\n") < 2:
        fail("the edited line and the one from the history are not both 'state'", t.output)
    if "unknown command" in t.output:
        fail("an edited line reached the host garbled", t.output)


def dialogs_on_the_terminal():
    t = Terminal(fresh_db("dialogs"))
    t.wait("lorvane> ")
    t.line(LOAD)
    t.wait("handle ")
    t.wait("lorvane> ")
    # The spreadsheet export asks for the file name with a prompt of its own.
    t.line("click SpBExcel")
    start = t.wait("[Exportar]")
    prompt = t.wait("(empty line: cancel; \"cancel\" cancels)? ")
    if "lorvane> " in t.output[start:prompt] or "\r\n> " in t.output[start:prompt]:
        fail("the file name is asked with something like the command prompt", t.output)
    t.line("/nonexistent/dir/x")
    t.wait("lorvane> ")
    exported = t.output[prompt:t.mark]
    wanted = 'error "No se pudo escribir el archivo /nonexistent/dir/x.xlsx: la carpeta no existe"'
    if exported.count("x.xlsx") != 1 or wanted not in exported:
        fail("the failed export is not one clear error", exported)
    for raw in ("[ERROR]", "permissions", "error: "):
        if raw in exported:
            fail("the export printed " + raw, exported)

    # An inactive contract asks before it is edited; its text holds a CR.
    t.line("search cod_empl = 52987654")
    t.wait("rows 2")
    t.line("edit")
    question = t.wait("(empty line: OK)? ")
    shown = [l for l in t.lines() if "Contrato Inactivo" in l]
    if not shown or "\r" in shown[0] or "\\r Desea Continuar" not in shown[0]:
        fail("the question's CR is not shown escaped on its line", t.output)
    t.line("")  # the empty line gives what the prompt said
    t.wait("-> OK")
    # The novelty date question comes next; its default is Yes.
    t.wait("(empty line: Yes)? ")
    t.line("")
    t.wait("-> Yes")
    t.wait("lorvane> ")
    # The end of input with the contract in edit state asks; a second end leaves, saying so.
    t.type(EOF)
    t.wait("The contract has changes that are not saved.")
    t.wait("(empty line: Save)? ")
    t.end_of_input(2, "leaving an unsaved contract")
    t.output = t.output[question:]
    t.mark = 0
    t.wait('error "the input ended with the contract in edit state: its changes are not saved"')


def lookup_rows_on_the_terminal():
    t = Terminal(fresh_db("lookup"))
    t.wait("lorvane> ")
    t.line(LOAD)
    t.wait("handle ")
    t.wait("lorvane> ")
    t.line("search cod_empl = 79123456")
    t.wait("rows ")
    t.wait("lorvane> ")
    t.line("edit")
    t.wait("(empty line: Yes)? ")  # the novelty date asked before the edit
    t.line("")
    t.wait("lorvane> ")
    t.line('choose PageControl1 "C&ondiciones de Pago"')
    t.wait("lorvane> ")
    # The cost centre lookup shows its rows, not only where its grid stands.
    t.line("click ZPFldcod_ccos")
    start = t.wait("[ Lista de Valores]")
    prompt = t.wait("ask again)? ")
    shown = t.output[start:prompt].split("\r\n")
    header = [l for l in shown if l.strip().startswith("# | ")]
    rows = [l for l in shown if re.match(r"^  [> ] *\d+ \| ", l)]
    if len(header) != 1 or " | " not in header[0][header[0].index("#") + 4:]:
        fail("the lookup's grid has no header of its fields", t.output[start:prompt])
    if len(rows) < 2 or not rows[0].startswith("  > ") or any(r.startswith("  > ") for r in rows[1:]):
        fail("the lookup's rows are not listed with the first one current", t.output[start:prompt])
    # Typing the first letters of a name moves the lookup to it; the rows show where it stands.
    t.line("Campo=Descripción de Centro de Costo")
    t.wait("ask again)? ")
    t.line("Busqueda Incremental=log")
    moved = t.wait("ask again)? ")
    current = [l for l in t.output[prompt:moved].split("\r\n") if l.startswith("  > ")]
    if not current or "Logística" not in current[-1]:
        fail("the current row after the search is not Logística", t.output[prompt:moved])
    t.line("Aceptar")
    t.wait("lorvane> ")
    t.line("show cod_ccos")
    t.wait('cod_ccos = "500"')
    t.wait("lorvane> ")
    t.line("cancel")
    t.wait("lorvane> ")
    t.end_of_input(0, "leaving after the lookup")


def export_errors_in_a_script():
    db = fresh_db("export")
    folder = os.path.join(WORK, "folder.xlsx")
    os.makedirs(folder, exist_ok=True)
    written = os.path.join(WORK, "written.xlsx")
    if os.path.exists(written):
        os.remove(written)
    cases = [
        ("/nonexistent/dir/x", "/nonexistent/dir/x.xlsx: la carpeta no existe"),
        ("/etc/hostname/x", "/etc/hostname/x.xlsx: una parte de la ruta no es una carpeta"),
        (os.path.join(WORK, "folder"), folder + ": el nombre es el de una carpeta"),
    ]
    script = os.path.join(WORK, "export.script")
    with open(script, "w") as s:
        s.write(LOAD + "\n")
        for answer, _ in cases:
            s.write('pick "%s"\nclick SpBExcel\n' % answer)
        s.write('pick "%s"\nclick SpBExcel\nexpect-not "error \\""\n' % written[:-5])
    run = subprocess.run([HOST, "--db", db, "--demo", "--script", script],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    out, err = run.stdout.decode(), run.stderr.decode()
    if run.returncode != 0:
        fail("the script ended with %d" % run.returncode, out + err)
    for _, reason in cases:
        wanted = 'error "No se pudo escribir el archivo ' + reason + '"'
        if out.count(wanted) != 1:
            fail("missing, once: " + wanted, out)
    if "[ERROR]" in err or "[ERROR]" in out or "permissions" in out + err:
        fail("the spreadsheet writer's own output came through", out + err)
    if not os.path.isfile(written) or os.path.getsize(written) == 0:
        fail("a writable file was not written", out)
    if os.path.exists("/nonexistent"):
        fail("a folder was made")


CASES = {
    "line_editing_and_history": line_editing_and_history,
    "dialogs_on_the_terminal": dialogs_on_the_terminal,
    "export_errors_in_a_script": export_errors_in_a_script,
    "lookup_rows_on_the_terminal": lookup_rows_on_the_terminal,
}

if __name__ == "__main__":
    CASES[CASE]()
    print("ok")
