"""The update utility refuses what it must not flash, read from the USB drive on a recovery boot: a driver without the
build's signature, or altered after signing, never runs, a signed driver with a bad payload is not a proper firmware, and a chip that refuses the
write leaves the utility usable. The chip is untouched in every case."""

import subprocess

from qmp import Machine, build_dir

LOADER = build_dir() / "firmware" / "LoaderA.efi"
RUNNING = build_dir() / "firmware" / "Kestrelon-0219.img"
NEWER = build_dir() / "firmware" / "Kestrelon-0220.cap"
SIGNED_DRIVER = build_dir() / "firmware" / "FlashUpdate.signed.efi"
PACKER = build_dir() / "tools" / "capsule" / "capsule"
MARKED = build_dir() / "tests" / "firmware" / "capsule_check"
RECOVERY = 0x20
# The emulated machine checks the driver's signature and expands its volume slowly.
UPDATE_BOUND = 240
BAND = (0x1A, 0x1D, 0x20)
ACCENT = (0x1C, 0xEC, 0xFE)
# A point of the page's margin that a message box covers.
BOX_PROBE = (10, 450)
# What the marker driver inside the test capsules writes when it runs.
MARKER = "capsule-check: the carried driver runs"
NOT_UEFI = r'Flash: told "[^"]*": "Selected file is not a UEFI BIOS!"'
NOT_PROPER = r'Flash: told "[^"]*": "Selected file is not a proper BIOS!"'


def open_the_stick(machine):
    """From power-on to the stick's file list, with the focus on its first file."""
    machine.wait_for_log(r"POST: hot-key wait")
    machine.send_key("delete")
    machine.wait_for_log(r"Setup: ready", timeout=UPDATE_BOUND)
    machine.wait_for_screen(lambda screen: screen.pixel(10, 10) == BAND, what="the update page")
    # The page opens with the focus on its first control, the Internet button; Tab goes on to the drive list.
    machine.press("tab")
    machine.press("down")
    machine.wait_for_screen(lambda screen: screen.crop(40, 336, 230, 20).count(ACCENT) > 0,
                            what="the stick chosen in the drive list")
    machine.press("ret")
    machine.wait_for_log(r"Flash: fs1:\\ lists 1 files and 0 folders")


def read_the_file(machine, name):
    """Enter on the focused file and Yes to "read this file?"; gives the log's length before the question."""
    before = len(machine.log())
    machine.press("ret")
    machine.wait_for_log(rf"Flash: read this file\? fs1:\\{name}$", after=before)
    machine.press("ret")
    return before


def altered_capsule():
    """The marker driver, signed with the build's key and stored unpacked, with one byte of its code changed after
    signing."""
    capsule = bytearray((MARKED / "stored.cap").read_bytes())
    driver = (MARKED / "marker_signed.efi").read_bytes()
    at = capsule.find(driver)
    assert at > 0 and capsule.find(driver, at + 1) < 0
    capsule[at + len(driver) // 4] ^= 0x01
    return bytes(capsule)


def test_a_driver_without_the_builds_signature_never_runs_by_file(folder):
    capsules = {name: (MARKED / f"{name}.cap").read_bytes() for name in ("unsigned", "untrusted")}
    capsules["altered"] = altered_capsule()
    for name, capsule in capsules.items():
        with Machine(folder / name, kernel=LOADER, boot_mode=RECOVERY, flash_from=RUNNING, lifetime=600,
                     usb_files={f"{name.upper()}.CAP": capsule}) as machine:
            open_the_stick(machine)
            read_the_file(machine, f"{name.upper()}.CAP")
            machine.wait_for_log(r"Flash: the image's driver does not run: Security Violation", timeout=UPDATE_BOUND)
            machine.wait_for_log(NOT_UEFI)
            machine.screendump(f"{name}-refused")
            chip = machine.flash_image.read_bytes()
            log = machine.log()
        assert MARKER not in log, name
        assert chip == RUNNING.read_bytes(), name


def bad_payload_capsule(folder):
    """The board's signed driver with a newer image made for another board."""
    image = bytearray((build_dir() / "board" / "flash" / "Kestrelon-0220.img").read_bytes())
    model = image.find(b"Kestrelon")
    assert model > 0
    image[model:model + len(b"Kestrelon")] = b"Ospreyfin"
    (folder / "other-board.img").write_bytes(image)
    subprocess.run([PACKER, "--driver", SIGNED_DRIVER, "--flash-image", folder / "other-board.img",
                    folder / "other-board.cap"], check=True)
    return (folder / "other-board.cap").read_bytes()


def test_a_signed_driver_with_a_bad_payload_is_not_a_proper_firmware(folder):
    folder.mkdir(parents=True, exist_ok=True)
    capsule = bad_payload_capsule(folder)
    with Machine(folder, kernel=LOADER, boot_mode=RECOVERY, flash_from=RUNNING, lifetime=600,
                 usb_files={"OSPREY.CAP": capsule}) as machine:
        open_the_stick(machine)
        read_the_file(machine, "OSPREY.CAP")
        machine.wait_for_log(r"Flash update: The image is made for another board\.", timeout=UPDATE_BOUND)
        machine.wait_for_log(NOT_PROPER)
        machine.screendump("not-proper")
        chip = machine.flash_image.read_bytes()
    assert chip == RUNNING.read_bytes()


def test_a_failing_write_says_so_and_the_keys_work_again(folder):
    folder.mkdir(parents=True, exist_ok=True)
    chip = folder / "read-only-chip.img"
    chip.write_bytes(RUNNING.read_bytes())
    # The board's chip on a disk that refuses every write: verified, the image cannot be written.
    read_only_chip = ["-drive", f"if=none,id=flashchip,format=raw,readonly=on,file={chip}",
                      "-device", "virtio-blk-pci,drive=flashchip"]
    with Machine(folder, kernel=LOADER, boot_mode=RECOVERY, lifetime=900, qemu_args=read_only_chip,
                 usb_files={"KESTRELON-0220.CAP": NEWER.read_bytes()}) as machine:
        open_the_stick(machine)
        page_colour = machine.screendump().pixel(*BOX_PROBE)
        read_the_file(machine, "KESTRELON-0220.CAP")
        machine.wait_for_log(r"Flash: the image is Kestrelon 0220 of 12/01/2026", timeout=UPDATE_BOUND)
        machine.press("ret")  # "Do you really want to update BIOS?" Yes
        machine.wait_for_log(r'Flash: told "BIOS update failed!": "Writing the flash chip failed\."',
                             timeout=UPDATE_BOUND)
        machine.wait_for_screen(lambda screen: screen.pixel(*BOX_PROBE) != page_colour, what="the failure box")
        machine.screendump("update-failed")
        machine.press("ret")  # Ok
        machine.wait_for_screen(lambda screen: screen.pixel(*BOX_PROBE) == page_colour, what="the box gone")
        machine.screendump("after-the-box")
        # The input is unlocked: the page is back with the focus on its first control, Tab reaches the drive list,
        # the stick can be listed again and its file asked about again.
        listed = len(machine.log())
        machine.press("tab")
        machine.press("down")
        machine.press("ret")
        machine.wait_for_log(r"Flash: fs1:\\ lists 1 files and 0 folders", after=listed)
        asked = read_the_file(machine, "KESTRELON-0220.CAP")
        machine.wait_for_log(r"Flash: the image is Kestrelon 0220 of 12/01/2026", timeout=UPDATE_BOUND, after=asked)
        machine.screendump("asked-again")
        log = machine.log()
    assert "Flash: written; the machine resets" not in log
    assert chip.read_bytes() == RUNNING.read_bytes()
