"""The update utility on the machine: a recovery boot opens it on the drives; the stick's newer capsule shows its
model and version, is written into the chip and the machine resets by itself; a flash-update boot does the same
with the capsule in memory, unasked."""

from qmp import Machine, build_dir
from test_update_refusals import open_the_stick

LOADER = build_dir() / "firmware" / "LoaderA.efi"
RUNNING = build_dir() / "firmware" / "Kestrelon-0219.img"
NEWER = build_dir() / "firmware" / "Kestrelon-0220.cap"
RECOVERY = 0x20
# The emulated machine checks the driver's signature and expands its volume slowly.
UPDATE_BOUND = 240


def test_a_recovery_boot_opens_the_utility_on_the_drives_capsules(folder):
    with Machine(folder, kernel=LOADER, boot_mode=RECOVERY, flash_from=RUNNING, lifetime=600,
                 usb_files={"KESTRELON-0220.CAP": NEWER.read_bytes(), "notes.txt": b"x"}) as machine:
        # The stick lists the capsule alone: the other file's name has no ".cap".
        open_the_stick(machine)
        assert "Flash: running Kestrelon 0219 of 06/10/2020" in machine.log()
        machine.screendump("update-page")
        machine.press("ret")  # the capsule
        machine.wait_for_log(r"Flash: read this file\?")
        machine.press("ret")  # Yes
        machine.wait_for_log(r"Flash: the image is Kestrelon 0220 of 12/01/2026", timeout=UPDATE_BOUND)
        machine.screendump("confirm")
        machine.press("ret")  # "Do you really want to update BIOS?" Yes
        written = machine.wait_for_log(r"Flash: written; the machine resets", timeout=UPDATE_BOUND).end()
        # Nobody presses a key: the machine resets by itself, and the utility and the Main page show the new firmware.
        machine.wait_for_log(r"Flash: running Kestrelon 0220 of 12/01/2026", timeout=UPDATE_BOUND)
        machine.wait_for_log(r"board: the Main page reads firmware 0220 of 12/01/2026", after=written)
        chip = machine.flash_image.read_bytes()
    assert chip[:8] == b"KSTRFLSH" and chip[24:28] == b"02\0\0" and chip[28:32] == b"20\0\0"


FLASH_UPDATE = 0x12


def test_a_flash_update_boot_writes_the_capsule_in_memory_unasked_and_resets(folder):
    newer = NEWER.read_bytes()
    with Machine(folder, kernel=LOADER, boot_mode=FLASH_UPDATE, flash_from=RUNNING, capsule=NEWER,
                 lifetime=900) as machine:
        machine.wait_for_log(r"Flash update: the chip holds Kestrelon 0219", timeout=UPDATE_BOUND)
        machine.wait_for_log(r"POST: hot-key wait", timeout=UPDATE_BOUND)
        machine.send_key("delete")
        machine.wait_for_log(rf"Flash: a capsule of {len(newer)} bytes in memory", timeout=UPDATE_BOUND)
        machine.wait_for_log(r"Flash: written; the machine resets", timeout=UPDATE_BOUND)
        machine.screendump("flashed")
        # Nobody presses a key: the machine resets by itself, and the chip reports the new firmware.
        machine.wait_for_log(r"Flash update: the chip holds Kestrelon 0220", timeout=UPDATE_BOUND)
        # The capsule was handed over once: the start after the update is a normal one.
        machine.wait_for_log(r"loader: the capsule was delivered before; a normal boot", timeout=UPDATE_BOUND)
        chip = machine.flash_image.read_bytes()
    assert chip[:8] == b"KSTRFLSH" and chip[24:28] == b"02\0\0" and chip[28:32] == b"20\0\0"
