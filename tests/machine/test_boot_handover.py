"""Booting through the hand-over: BootNext is used once and deleted, then the options of BootOrder run in order,
each with BootCurrent naming it and its own optional data, up to the first inactive one."""

import re
import struct

from qmp import Machine, build_dir, write_variables
from test_boot import GLOBAL_VARIABLE, boot_options, boot_target, loader

END_NODE = bytes([0x7F, 0xFF, 4, 0])
FILE_NODE = (4, 4)
TARGETS = ("ONE", "TWO", "OFF", "NEXT")


def file_node(path):
    text = (path + "\0").encode("utf-16-le")
    return struct.pack("<BBH", *FILE_NODE, 4 + len(text)) + text


def option_bytes(attributes, description, path, optional=b""):
    text = (description + "\0").encode("utf-16-le")
    return struct.pack("<IH", attributes, len(path)) + text + path + optional


def test_boot_next_once_then_the_boot_order_with_boot_current_and_optional_data(folder):
    files = {"EFI/BOOT/BOOTX64.EFI": boot_target(), **{f"EFI/TARGETS/{name}.EFI": boot_target() for name in TARGETS}}
    # The first start makes the stick's option, and with it the path of the stick.
    with Machine(folder / "first", kernel=loader(), usb_files=files) as machine:
        machine.wait_for_log(r"loader: boot options ready")
    disk = next(path for _, description, path in boot_options(machine.variables()).values()
                if description == "Disk 1")
    stick = disk[:disk.index(file_node("\\EFI\\BOOT\\BOOTX64.EFI"))]

    def target(number, attributes, name, optional=b""):
        path = stick + file_node(f"\\EFI\\TARGETS\\{name}.EFI") + END_NODE
        return (f"Boot{number:04X}", GLOBAL_VARIABLE), (7, option_bytes(attributes, name, path, optional))

    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, dict([
        target(0x10, 1, "ONE"), target(0x11, 1, "TWO", b"\x01\x02"), target(0x12, 0, "OFF"), target(0x13, 1, "NEXT"),
        (("BootOrder", GLOBAL_VARIABLE), (7, struct.pack("<3H", 0x11, 0x12, 0x10))),
        (("BootNext", GLOBAL_VARIABLE), (7, struct.pack("<H", 0x13))),
    ]))
    seeded = folder / "seeded.fd"
    seeded.write_bytes(image)

    with Machine(folder / "second", kernel=loader(), usb_files=files, vars_from=seeded) as machine:
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\NEXT\.EFI ran as Boot0013 with optional data \[\]")
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\TWO\.EFI ran as Boot0011 with optional data \[0102\]")
        machine.wait_for_log(r"boot target: \\EFI\\TARGETS\\ONE\.EFI ran as Boot0010 with optional data \[\]")
    runs = re.findall(r"boot target: \\EFI\\TARGETS\\(\w+)\.EFI ran as (Boot\w{4})", machine.log())
    assert runs[:3] == [("NEXT", "Boot0013"), ("TWO", "Boot0011"), ("ONE", "Boot0010")]
    # BootNext is taken once; the option itself may come round again where the rebuilt boot order names it.
    assert machine.log().count("POST: BootNext ") == 1
    assert "OFF" not in [name for name, _ in runs]
    assert machine.variable("BootNext", GLOBAL_VARIABLE) is None
