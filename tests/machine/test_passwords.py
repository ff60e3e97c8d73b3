"""The setup passwords at POST: with both set, "Enter Password" comes before the logo; the user's password grants
the user level, and three wrong ones leave the machine booting nothing."""

import re
import struct

from qmp import Machine, build_dir
from test_boot_handover import write_variables
from test_logo import ACCENT
LOADER = build_dir() / "firmware" / "LoaderA.efi"

PASSWORDS = ("KYRLYNSetup", "c811fa38-42c8-4579-a9bb-60e94eddfb34")
FIELD_UNITS = 20
LOGO_MODE = 1


def multiplier():
    cache = (build_dir() / "CMakeCache.txt").read_text()
    return int(re.search(r"^SETUP_PASSWORD_MULTIPLIER:STRING=(\w+)$", cache, re.M).group(1), 0)


def encoded(password):
    units = [ord(c) for c in password.upper()] + [0] * (FIELD_UNITS - len(password))
    return struct.pack(f"<{FIELD_UNITS}H", *(unit ^ (j * multiplier()) & 0xFFFF for j, unit in enumerate(units, 1)))


def seeded(folder):
    with Machine(folder / "first", kernel=LOADER) as machine:
        machine.wait_for_log(r"POST: hand-over")
    image = bytearray(machine.vars_file.read_bytes())
    write_variables(image, {PASSWORDS: (7, encoded("user") + encoded("admin") + bytes([LOGO_MODE]))})
    path = folder / "seeded.fd"
    path.write_bytes(image)
    return path


def test_the_user_password_grants_the_user_level_and_three_wrong_ones_stop(folder):
    vars_from = seeded(folder)
    with Machine(folder / "user", kernel=LOADER, vars_from=vars_from) as machine:
        machine.wait_for_log(r"Passwords: prompt shown")
        # The prompt comes before the logo: nothing of the logo is on the screen yet; it follows the prompt.
        assert machine.screendump("prompt").count(ACCENT) == 0
        machine.type_text("User\n")
        machine.wait_for_log(r"Passwords: access level 1 granted; SystemAccess 1 \(Success\)")
        machine.wait_for_screen(lambda image: image.count(ACCENT) > 100, what="the logo after the prompt")
        machine.wait_for_log(r"POST: hand-over")
        # Setup's hot key during the wait does not open setup for the user level; the machine boots instead.
        machine.send_key("delete")
        machine.wait_for_log(r"POST: booting, ")
        log = machine.log()
        assert "entering setup" not in log and "setup is not built" not in log
    with Machine(folder / "wrong", kernel=LOADER, vars_from=vars_from) as machine:
        machine.wait_for_log(r"Passwords: prompt shown")
        for attempt in ("one\n", "\n", "two\n", "\n", "three\n"):
            machine.type_text(attempt)
        machine.wait_for_log(r"Passwords: every try failed")
        machine.type_text("admin\n")
        assert "POST: hand-over" not in machine.log()
        assert "access level" not in machine.log()
