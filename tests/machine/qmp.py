"""Drives the reference board in QEMU from outside: start it, watch its debug log and screen, type and point, stop it,
then read what it left in its variables and on its USB stick.

Every wait is for a condition with a time limit; nothing here sleeps for a fixed time to let the machine catch up.
"""

import ctypes
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import uuid
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
MACHINE_ARGS = HERE / "machine_args.sh"

# Slow emulation on a busy machine: generous limits, since a wait ends as soon as its condition holds.
DEFAULT_WAIT = 120.0
DEFAULT_LIFETIME = 900.0
POLL_INTERVAL = 0.1
# What the graphical setup logs for each key that a turn of its loop takes.
KEY_TAKEN = "GUI: key taken"
USB_STICK_MIB = 64

# The tablet's absolute axes run from 0 to this, whatever the screen's size.
ABS_AXIS_MAX = 0x7FFF


class MachineError(AssertionError):
    """A condition that a test waited for did not come, or the machine broke down."""


def build_dir():
    return Path(os.environ.get("SETUPUI_BUILD_DIR", REPO / "build"))


def board_settings():
    """The shared constants of machine_args.sh, so that the tests and ./run agree on the screen and the firmware."""
    script = f'source "{MACHINE_ARGS}"; printf "%s\\n" "$MACHINE_FIRMWARE_VARS" "$MACHINE_WIDTH" "$MACHINE_HEIGHT"'
    vars_template, width, height = subprocess.run(
        ["bash", "-c", script], check=True, capture_output=True, text=True).stdout.split("\n")[:3]
    return Path(vars_template), int(width), int(height)


def qemu_command(vars_file, debug_log, kernel=None, usb=None, network=True, processor=None, boot_mode=None,
                 flash=None, capsule=None, disk=None, display=None):
    """`network` is True for the NIC's own closed network, False for no NIC, or a netdev to join it to. `processor`
    is "a" or "b" for the processor of that driver pair's family, None for QEMU's own. `boot_mode` is the boot mode
    that the board reports (0x12 flash update, 0x20 recovery), None for the firmware's own. `disk` is an image for
    the chipset's first SATA port; it needs a processor. `display` is a display device in place of the board's VGA."""
    options = [] if network else ["--no-network"]
    if display:
        options += ["--display", display]
    if processor:
        options += ["--processor", processor]
    if boot_mode is not None:
        options += ["--boot-mode", f"{boot_mode:#x}"]
    if isinstance(network, str):
        options += ["--netdev", network]
    if kernel:
        options += ["--kernel", str(kernel)]
    if usb:
        options += ["--usb", str(usb)]
    if flash:
        options += ["--flash", str(flash)]
    if capsule:
        options += ["--capsule", str(capsule)]
    if disk:
        options += ["--disk", str(disk)]
    script = f'source "{MACHINE_ARGS}"; machine_args "$@"'
    out = subprocess.run(["bash", "-c", script, "machine_args", *options, str(vars_file), str(debug_log)],
                         check=True, capture_output=True, text=True).stdout
    return out.splitlines()


def wait_until(condition, timeout, what):
    """Polls `condition` until it returns something true, and returns that; fails naming `what` after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise MachineError(f"gave up waiting for {what} after {timeout:.0f} s")
        time.sleep(POLL_INTERVAL)


def _die_with_parent():
    # QEMU must not outlive a test that was killed.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Machine:
    """One board in its own folder, so that several run side by side.

    with Machine(folder, kernel=build_dir() / "loader.efi", usb_files={"EFI/a.txt": b"hi"}) as machine:
        machine.wait_for_log(r"ready")
        machine.send_key("ret")
    machine.variable("Timeout", GLOBAL_VARIABLE)
    """

    def __init__(self, folder, kernel=None, usb_files=None, vars_from=None, lifetime=DEFAULT_LIFETIME, network=True,
                 qemu_args=(), new_machine=False, processor=None, boot_mode=None, flash_from=None, capsule=None,
                 disk_bytes=None, display=None, screen=None, brisk=False):
        """`display` replaces the board's VGA device (QEMU's device and options, see machine_args.sh); `screen` is
        then its width and height, which the tablet's positions are scaled against. The board opens setup on its
        Brisk page; a machine that has started before opens it on the Advanced page unless `brisk` is set."""
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)
        vars_template, self.width, self.height = board_settings()
        if screen:
            self.width, self.height = screen
        self.display = display
        self.vars_file = self.folder / "vars.fd"
        variables = bytearray(Path(vars_from or vars_template).read_bytes())
        # Without variables of its own a machine is one that has started before, unless the test wants a new one.
        if not vars_from and not new_machine:
            passwords = bytearray(SETUP_PASSWORDS_SIZE)
            passwords[SETUP_PASSWORDS_LOGO_MODE] = LOGO_SHOWN
            seeded = {SETUP_PASSWORDS: (SETUP_PASSWORDS_ATTRIBUTES, bytes(passwords))}
            if not brisk:
                setup = bytearray((build_dir() / "board" / "platform_setup.bin").read_bytes())
                setup[PLATFORM_SETUP_START_IN_BRISK] = 0
                seeded[PLATFORM_SETUP] = (PLATFORM_SETUP_ATTRIBUTES, bytes(setup))
            write_variables(variables, seeded)
        self.vars_file.write_bytes(bytes(variables))
        self.debug_log = self.folder / "debug.log"
        self.debug_log.write_bytes(b"")
        self.usb_image = self.folder / "usb.img"
        _make_fat_image(self.usb_image, usb_files or {})
        # The board's flash chip, a copy of the firmware image given, when the test wants one.
        self.flash_image = None
        if flash_from:
            self.flash_image = self.folder / "flash.img"
            self.flash_image.write_bytes(Path(flash_from).read_bytes())
        # A blank disk on the chipset's first SATA port, sparse, when the test wants one.
        self.disk_image = None
        if disk_bytes:
            self.disk_image = self.folder / "disk.img"
            with open(self.disk_image, "wb") as disk:
                disk.truncate(disk_bytes)
        self.kernel = kernel
        self.network = network
        self.pcap = self.folder / "net.pcap"
        self.qemu_args = list(qemu_args)
        self.processor = processor
        self.boot_mode = boot_mode
        self.capsule = capsule
        self.lifetime = lifetime
        self.events = []
        self._process = None
        self._qmp = None
        self._buffer = b""
        self._screens = 0
        self._watchdog = None
        self._socket_folder = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, kind, value, trace):
        if kind is None:
            self.quit()
        else:
            self.kill()

    # Life.

    def start(self):
        # A socket's path has a short limit, which a test's folder can pass.
        self._socket_folder = tempfile.mkdtemp(prefix="qmp-")
        socket_path = Path(self._socket_folder) / "qmp.sock"
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(str(socket_path))
        listener.listen(1)
        command = qemu_command(self.vars_file, self.debug_log, self.kernel, self.usb_image, self.network,
                               self.processor, self.boot_mode, self.flash_image, self.capsule, self.disk_image,
                               self.display)
        command += ["-display", "none", "-serial", f"file:{self.folder / 'serial.log'}",
                    "-chardev", f"socket,id=qmp,path={socket_path}", "-mon", "chardev=qmp,mode=control",
                    *self.qemu_args]
        if isinstance(self.network, str):
            # Every frame on a joined network is kept, for the test to read back with tshark.
            command += ["-object", f"filter-dump,id=dump,netdev=net0,file={self.pcap}"]
        (self.folder / "command.txt").write_text(" ".join(command) + "\n")
        with open(self.folder / "qemu.log", "wb") as qemu_log:
            self._process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=qemu_log,
                                             stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self._watchdog = threading.Timer(self.lifetime, self.kill)
        self._watchdog.daemon = True
        self._watchdog.start()

        listener.settimeout(POLL_INTERVAL)
        try:
            self._qmp = wait_until(lambda: self._accept(listener), 60, "QEMU to connect its monitor")
        finally:
            listener.close()
        greeting = self._receive(60)
        if "QMP" not in greeting:
            raise MachineError(f"unexpected monitor greeting {greeting}")
        self.command("qmp_capabilities")

    def _accept(self, listener):
        self._check_alive()
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            return None
        return connection

    def _check_alive(self):
        if self._process.poll() is not None:
            log = (self.folder / "qemu.log").read_text(errors="replace").strip()
            raise MachineError(f"QEMU exited with {self._process.returncode}: {log}")

    def running(self):
        return self._process is not None and self._process.poll() is None

    def quit(self, timeout=60):
        """Stops QEMU cleanly, so that the variables and the stick are complete on disk."""
        if self.running():
            try:
                self.command("quit")
            except (MachineError, OSError):
                pass
            try:
                self._process.wait(timeout)
            except subprocess.TimeoutExpired:
                self.kill()
        self._close()

    def kill(self):
        if self.running():
            self._process.kill()
            self._process.wait()
        self._close()

    def _close(self):
        if self._watchdog:
            self._watchdog.cancel()
        if self._qmp:
            self._qmp.close()
            self._qmp = None
        if self._socket_folder:
            shutil.rmtree(self._socket_folder, ignore_errors=True)
            self._socket_folder = None

    # The monitor.

    def command(self, name, timeout=60, **arguments):
        """Runs a QMP command and returns its result; events that arrive meanwhile are kept in `events`."""
        if not self._qmp:
            raise MachineError(f"{name}: the machine is not running")
        message = {"execute": name}
        if arguments:
            message["arguments"] = arguments
        self._qmp.sendall(json.dumps(message).encode() + b"\n")
        while True:
            reply = self._receive(timeout)
            if "event" in reply:
                self.events.append(reply)
            elif "error" in reply:
                raise MachineError(f"{name}: {reply['error'].get('desc', reply['error'])}")
            elif "return" in reply:
                return reply["return"]

    def _receive(self, timeout):
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise MachineError("the monitor did not answer")
            self._qmp.settimeout(remaining)
            try:
                chunk = self._qmp.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                raise MachineError("the monitor closed its connection")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(line)

    def status(self):
        """QEMU's run state: "running", "paused", "shutdown", ..."""
        return self.command("query-status")["status"]

    def wait_for_event(self, name, timeout=DEFAULT_WAIT):
        """Waits for a QMP event (SHUTDOWN, RESET, ...) and returns it."""

        def arrived():
            for event in self.events:
                if event["event"] == name:
                    return event
            self.command("query-status")
            return None

        return wait_until(arrived, timeout, f"the event {name}")

    def wait_for_exit(self, timeout=DEFAULT_WAIT):
        """Waits for the firmware to power the machine off by itself."""
        wait_until(lambda: not self.running(), timeout, "the machine to power off")
        self._close()

    # What the machine shows.

    def log(self):
        """What the drivers wrote to the debug port."""
        return self.debug_log.read_text(errors="replace")

    def serial(self):
        """What the firmware's console wrote to the serial port, terminal escapes left out."""
        text = (self.folder / "serial.log").read_text(errors="replace")
        return re.sub(r"\x1b\[[0-9;=?]*[A-Za-z]", "", text)

    def wait_for_log(self, pattern, timeout=DEFAULT_WAIT, after=0):
        """Waits until the debug log matches `pattern` and returns the match. `after` is a length of the log
        (`len(machine.log())` at some moment): only what came later counts, for a line that shows up again."""
        return self._wait_for_text(lambda: self.log()[after:], pattern, timeout, "the debug log")

    def wait_for_serial(self, pattern, timeout=DEFAULT_WAIT):
        """Waits until the serial console matches `pattern` and returns the match."""
        return self._wait_for_text(self.serial, pattern, timeout, "the serial console")

    def _wait_for_text(self, read, pattern, timeout, where):
        expression = re.compile(pattern, re.MULTILINE)

        def matched():
            found = expression.search(read())
            if not found:
                self._check_alive()
            return found

        return wait_until(matched, timeout, f"/{pattern}/ in {where}")

    def screendump(self, name=None):
        """The screen as it is now. It is kept in the machine's folder as a PNG for a person to look at."""
        self._screens += 1
        raw = self.folder / "screen.ppm"
        self.command("screendump", filename=str(raw))
        image = Image.from_ppm(raw.read_bytes())
        raw.unlink()
        image.save_png(self.folder / f"{name or f'screen-{self._screens:03}'}.png")
        return image

    def wait_for_screen(self, condition, timeout=DEFAULT_WAIT, what="the screen"):
        """Takes screendumps until `condition(image)` holds, and returns that image."""

        last = []

        def shown():
            image = self._peek()
            last[:] = [image]
            return image if condition(image) else None

        try:
            return wait_until(shown, timeout, what)
        except MachineError:
            # The screen that never matched is what a person needs to see.
            if last:
                last[0].save_png(self.folder / "gave-up.png")
            raise

    def _peek(self):
        raw = self.folder / "peek.ppm"
        self.command("screendump", filename=str(raw))
        image = Image.from_ppm(raw.read_bytes())
        raw.unlink()
        return image

    # Input.

    def send_key(self, *qcodes, hold_ms=50):
        """Presses keys together, by QEMU qcode: send_key("ctrl", "alt", "delete"), send_key("f10")."""
        keys = [{"type": "qcode", "data": code} for code in qcodes]
        self.command("send-key", keys=keys, **{"hold-time": hold_ms})

    def press(self, *qcodes, hold_ms=50):
        """Presses keys for the graphical setup and waits until a turn of its loop has taken them. It reads one key a
        turn and drops the rest of the queue, so a key sent before the previous one was taken may be lost."""
        taken = self.log().count(KEY_TAKEN)
        self.send_key(*qcodes, hold_ms=hold_ms)
        keys = "+".join(qcodes)
        wait_until(lambda: self.log().count(KEY_TAKEN) > taken, DEFAULT_WAIT, f"the setup to take {keys}")

    def press_text(self, text):
        """Types text into the graphical setup, one character a turn."""
        for character in text:
            self.press(*_QCODES_OF_CHARACTER[character])

    def type_text(self, text):
        for character in text:
            self.send_key(*_QCODES_OF_CHARACTER[character])

    def pointer_move(self, x, y):
        """Moves the tablet's pointer to screen pixel (x, y)."""
        self._tablet([_axis("x", x, self.width), _axis("y", y, self.height)])

    def click(self, x=None, y=None, button="left"):
        if x is not None:
            self.pointer_move(x, y)
        self._tablet([_button(button, True)])
        self._tablet([_button(button, False)])

    def button(self, button, down):
        """Presses or lets go of one tablet button ("left", "right", "middle"), for a test that looks in between."""
        self._tablet([_button(button, down)])

    def wheel(self, clicks):
        """Turns the wheel: positive is away from the user (up), negative towards (down)."""
        button = "wheel-up" if clicks > 0 else "wheel-down"
        for _ in range(abs(clicks)):
            self._tablet([_button(button, True)])
            self._tablet([_button(button, False)])

    def _tablet(self, events):
        # Events go to the display's console, and from there to the tablet bound to it, never to the PS/2 mouse.
        self.command("input-send-event", device="video", events=events)

    # What the machine left behind, read after it stopped.

    def variable(self, name, guid):
        """The data of a UEFI variable in the machine's variable store, or None. Read it after quit()."""
        found = self.variables().get((name, guid.lower()))
        return found.data if found else None

    def variables(self):
        self._require_stopped("variables")
        return parse_variable_store(self.vars_file.read_bytes())

    def usb_files(self):
        """Every file on the USB stick by its path ("EFI/BOOT/x.efi"), with its bytes. Read it after quit()."""
        self._require_stopped("the USB stick")
        return _read_fat_image(self.usb_image)

    def _require_stopped(self, what):
        if self.running():
            raise MachineError(f"{what} can only be read once the machine has stopped")


def _axis(axis, pixel, size):
    return {"type": "abs", "data": {"axis": axis, "value": round(pixel * ABS_AXIS_MAX / max(size - 1, 1))}}


def _button(button, down):
    return {"type": "btn", "data": {"button": button, "down": down}}


def _character_qcodes():
    table = {" ": ["spc"], "\n": ["ret"], "\t": ["tab"]}
    for letter in "abcdefghijklmnopqrstuvwxyz":
        table[letter] = [letter]
        table[letter.upper()] = ["shift", letter]
    for digit in "0123456789":
        table[digit] = [digit]
    plain = {"-": "minus", "=": "equal", "[": "bracket_left", "]": "bracket_right", ";": "semicolon",
             "'": "apostrophe", "`": "grave_accent", "\\": "backslash", ",": "comma", ".": "dot", "/": "slash"}
    shifted = {"!": "1", "@": "2", "#": "3", "$": "4", "%": "5", "^": "6", "&": "7", "*": "8", "(": "9", ")": "0",
               "_": "minus", "+": "equal", "{": "bracket_left", "}": "bracket_right", ":": "semicolon",
               '"': "apostrophe", "~": "grave_accent", "|": "backslash", "<": "comma", ">": "dot", "?": "slash"}
    table.update({character: [code] for character, code in plain.items()})
    table.update({character: ["shift", plain.get(key, key)] for character, key in shifted.items()})
    return table


_QCODES_OF_CHARACTER = _character_qcodes()


class Image:
    """A screendump: `pixel(x, y)` is an (r, g, b) tuple."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    @staticmethod
    def from_ppm(data):
        fields = []
        position = 0
        while len(fields) < 4:
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise MachineError(f"not an 8-bit binary PPM: {fields}")
        width, height = int(fields[1]), int(fields[2])
        rgb = data[position + 1:position + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise MachineError("the screendump is cut short")
        return Image(width, height, rgb)

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def crop(self, x, y, width, height):
        rows = [self.rgb[((y + row) * self.width + x) * 3:((y + row) * self.width + x + width) * 3]
                for row in range(height)]
        return Image(width, height, b"".join(rows))

    def colours(self):
        """How many pixels there are of each colour."""
        counts = {}
        for offset in range(0, len(self.rgb), 3):
            colour = self.rgb[offset:offset + 3]
            counts[colour] = counts.get(colour, 0) + 1
        return {tuple(colour): count for colour, count in counts.items()}

    def count(self, colour):
        """How many pixels have exactly this (r, g, b) colour."""
        return self.colours().get(tuple(colour), 0)

    def blank(self):
        """True when every pixel has one colour."""
        first = self.rgb[:3]
        return self.rgb == first * (self.width * self.height)

    def save_png(self, path):
        rows = b"".join(b"\x00" + self.rgb[row * self.width * 3:(row + 1) * self.width * 3] for row in range(self.height))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) +
                               chunk(b"IEND", b""))


# The variable store: a firmware volume whose header is followed by a store of variables, one after another.

GLOBAL_VARIABLE = "8be4df61-93ca-11d2-aa0d-00e098032b8c"

FV_SIGNATURE_OFFSET = 40
FV_HEADER_LENGTH_OFFSET = 48
AUTHENTICATED_STORE = "aaf32c78-947b-439a-a180-2e144ec37792"
PLAIN_STORE = "ddcf3616-3275-4164-98b6-fe85707ffe7d"
STORE_HEADER = struct.Struct("<16sIBBHI")
STORE_FORMATTED = 0x5A
VARIABLE_START = 0x55AA
# Both headers begin with the start mark, state, reserved byte and attributes.
AUTHENTICATED_HEADER = struct.Struct("<HBBIQ16sIII16s")
PLAIN_HEADER = struct.Struct("<HBBIII16s")
VARIABLE_ALIGNMENT = 4
STATE_DELETED = 0x3D

# What the board writes at a machine's first start and nobody deletes: with it, a machine counts as one that has
# started before, whose start does not open setup by itself.
SETUP_PASSWORDS = ("KYRLYNSetup", "c811fa38-42c8-4579-a9bb-60e94eddfb34")
SETUP_PASSWORDS_ATTRIBUTES = 0x7
SETUP_PASSWORDS_SIZE = 81
SETUP_PASSWORDS_LOGO_MODE = 80
LOGO_SHOWN = 1
# The platform's Setup variable as the board seeds it, and its byte that opens setup on the Brisk page.
PLATFORM_SETUP = ("Setup", "ec87d643-eba4-4bb5-a1e5-3f3e36b20da9")
PLATFORM_SETUP_ATTRIBUTES = 0x7
PLATFORM_SETUP_START_IN_BRISK = 457


def write_variables(image, variables):
    """Adds the variables to a variables volume as the firmware would, after deleting older copies of them."""
    store = struct.unpack_from("<H", image, FV_HEADER_LENGTH_OFFSET)[0]
    kind, size = STORE_HEADER.unpack_from(image, store)[:2]
    assert str(uuid.UUID(bytes_le=kind)) == AUTHENTICATED_STORE
    header = AUTHENTICATED_HEADER
    position = store + STORE_HEADER.size
    while struct.unpack_from("<H", image, position)[0] == VARIABLE_START:
        fields = header.unpack_from(image, position)
        name_start = position + header.size
        name = image[name_start:name_start + fields[-3]].decode("utf-16-le").rstrip("\0")
        if fields[1] == STATE_ADDED and (name, str(uuid.UUID(bytes_le=fields[-1]))) in variables:
            image[position + 2] = STATE_DELETED
        position = name_start + fields[-3] + fields[-2]
        position += -position % VARIABLE_ALIGNMENT
    for (name, guid), (attributes, data) in variables.items():
        encoded = (name + "\0").encode("utf-16-le")
        record = header.pack(VARIABLE_START, STATE_ADDED, 0, attributes, 0, bytes(16), 0, len(encoded),
                             len(data), uuid.UUID(guid).bytes_le) + encoded + data
        assert position + len(record) <= store + size and set(image[position:position + len(record)]) == {0xFF}
        image[position:position + len(record)] = record
        position += len(record)
        position += -position % VARIABLE_ALIGNMENT
# A variable's state only loses bits: it is written, then added, then marked for deletion, then deleted.
STATE_ADDED = 0x3F
STATE_ADDED_DELETING = 0x3E


class Variable:
    def __init__(self, name, guid, attributes, data):
        self.name = name
        self.guid = guid
        self.attributes = attributes
        self.data = data

    def __repr__(self):
        return f"Variable({self.name!r}, {self.guid}, attributes={self.attributes:#x}, {len(self.data)} bytes)"


def _guid(raw):
    first, second, third = struct.unpack_from("<IHH", raw)
    return f"{first:08x}-{second:04x}-{third:04x}-{raw[8:10].hex()}-{raw[10:16].hex()}"


def parse_variable_store(image):
    """The live variables of a variables volume, by (name, guid). A copy marked for deletion counts only while no
    newer copy was added, as when the firmware stopped in the middle of an update."""
    if image[FV_SIGNATURE_OFFSET:FV_SIGNATURE_OFFSET + 4] != b"_FVH":
        raise MachineError("the variables file is not a firmware volume")
    store = struct.unpack_from("<H", image, FV_HEADER_LENGTH_OFFSET)[0]
    kind, size, format_, _, _, _ = STORE_HEADER.unpack_from(image, store)
    if _guid(kind) not in (AUTHENTICATED_STORE, PLAIN_STORE) or format_ != STORE_FORMATTED:
        raise MachineError(f"unknown variable store {_guid(kind)}")
    header = AUTHENTICATED_HEADER if _guid(kind) == AUTHENTICATED_STORE else PLAIN_HEADER
    end = min(store + size, len(image))
    position = store + STORE_HEADER.size
    added, deleting = {}, {}
    while position + header.size <= end:
        fields = header.unpack_from(image, position)
        start, state, attributes = fields[0], fields[1], fields[3]
        if start != VARIABLE_START:
            break
        name_size, data_size, guid = fields[-3], fields[-2], _guid(fields[-1])
        name_start = position + header.size
        data_start = name_start + name_size
        if data_start + data_size > end:
            break
        name = image[name_start:data_start].decode("utf-16-le").rstrip("\0")
        variable = Variable(name, guid, attributes, image[data_start:data_start + data_size])
        if state == STATE_ADDED:
            added[(name, guid)] = variable
        elif state == STATE_ADDED_DELETING:
            deleting[(name, guid)] = variable
        position = data_start + data_size
        position += -position % VARIABLE_ALIGNMENT
    return {**deleting, **added}


# The USB stick: a FAT file system without a partition table.

def _mtools_environment():
    return {**os.environ, "MTOOLS_SKIP_CHECK": "1"}


def _make_fat_image(path, files):
    path.unlink(missing_ok=True)
    subprocess.run(["mkfs.fat", "-C", "-n", "SETUPUI", str(path), str(USB_STICK_MIB * 1024)], check=True,
                   capture_output=True)
    made = set()
    for name, content in sorted(files.items()):
        parts = Path(name).parts
        for depth in range(1, len(parts)):
            folder = "/".join(parts[:depth])
            if folder not in made:
                subprocess.run(["mmd", "-i", str(path), f"::{folder}"], check=True, capture_output=True,
                               env=_mtools_environment())
                made.add(folder)
        subprocess.run(["mcopy", "-i", str(path), "-", f"::{name}"], input=content, check=True, capture_output=True,
                       env=_mtools_environment())


def _read_fat_image(path):
    listing = subprocess.run(["mdir", "-i", str(path), "-/", "-b", "::"], check=True, capture_output=True, text=True,
                             env=_mtools_environment()).stdout.splitlines()
    files = {}
    for entry in listing:
        name = entry.removeprefix("::").lstrip("/")
        if not name or name.endswith("/"):
            continue
        content = subprocess.run(["mcopy", "-n", "-i", str(path), f"::{name}", "-"], capture_output=True,
                                 env=_mtools_environment())
        if content.returncode == 0:
            files[name] = content.stdout
    return files
