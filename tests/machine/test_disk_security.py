"""The board's lockable disk at POST: with a user password set it comes up locked, refuses every transfer, and the
engine's prompt unlocks it with that password, after which the disk serves the drivers above it."""

import hashlib
import struct

from qmp import Machine, build_dir
from test_boot_handover import write_variables

LOADER = build_dir() / "firmware" / "LoaderA.efi"
DISK_SECURITY = ("KestrelonDiskSecurity", "5c1e3a7d-94b2-4e0f-a8d3-61f7b20c9e45")
NV_BOOT = 3
AREA_VERSION = 1
PASSWORD_LENGTH = 32
SALT = bytes(range(16))


def security_area(user_password):
    padded = user_password.upper().encode("ascii").ljust(PASSWORD_LENGTH, b"\0")
    digest = hashlib.sha256(SALT + padded).digest()
    return struct.pack("<4B", AREA_VERSION, 1, 1, 0) + SALT + digest + bytes(32)


def locked_disk_vars(folder, password):
    with Machine(folder / "first", kernel=LOADER) as machine:
        machine.wait_for_log(r"Lockable disk: started unlocked")
        machine.wait_for_log(r"POST: hand-over")
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, {DISK_SECURITY: (NV_BOOT, security_area(password))})
    path = folder / "locked.fd"
    path.write_bytes(image)
    return path


def test_the_locked_disk_is_unlocked_at_post(folder):
    vars_from = locked_disk_vars(folder, "Kestrel")
    with Machine(folder / "locked", kernel=LOADER, vars_from=vars_from) as machine:
        machine.wait_for_log(r"Lockable disk: started locked")
        machine.wait_for_log(r"Disk security: prompt shown for a locked disk")
        machine.screendump("prompt")
        machine.type_text("wrong\n")
        machine.wait_for_log(r"Lockable disk: wrong password \(1 of 5\)")
        machine.type_text("\n")
        machine.type_text("kestrel\n")
        machine.wait_for_log(r"Lockable disk: unlocked with the user password")
        machine.wait_for_log(r"Disk security: disk unlocked with the user password")
        # Connecting the disk again lets the drivers above it read it, which they could not before.
        machine.wait_for_log(r"Lockable disk: first transfer served")
        machine.wait_for_log(r"POST: hand-over")
        log = machine.log()
    assert log.index("a transfer was refused, the disk is locked") < log.index("unlocked with the user password")
    assert "the disk stays locked" not in log


def test_wrong_passwords_leave_the_disk_locked_and_post_goes_on(folder):
    vars_from = locked_disk_vars(folder, "Kestrel")
    with Machine(folder / "wrong", kernel=LOADER, vars_from=vars_from) as machine:
        machine.wait_for_log(r"Disk security: prompt shown for a locked disk")
        for attempt in ("one\n", "\n", "two\n", "\n", "three\n"):
            machine.type_text(attempt)
        # The master prompt follows, with two attempts left of five.
        machine.wait_for_log(r"asking for the master password")
        machine.screendump("master prompt")
        for attempt in ("four\n", "\n", "five\n"):
            machine.type_text(attempt)
        machine.wait_for_log(r"Disk security: the disk stays locked")
        machine.type_text("\n")
        machine.wait_for_log(r"POST: hand-over")
        assert "first transfer served" not in machine.log()
