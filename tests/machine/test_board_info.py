"""The board's information as setup reads it: the disk on the chipset's first SATA port is found behind the
processor's bridge to the chipset and listed on the first storage line, for either processor that the board
carries."""

from qmp import Machine, build_dir

DISK_BYTES = 480_000_000_000


def disk_listed(folder, pair):
    loader = build_dir() / "firmware" / f"Loader{pair.upper()}.efi"
    with Machine(folder, kernel=loader, new_machine=True, processor=pair, disk_bytes=DISK_BYTES) as machine:
        machine.wait_for_log(r"Setup: ready")
        machine.wait_for_log(r"Setup: storage line 0: Orba SSD 480 \(480\.0GB\)")
        machine.screendump(f"setup-{pair}")
    assert "Setup: storage line 1" not in machine.log(), "one disk, one line"


def test_the_first_processors_chipset_disk_is_on_the_first_storage_line(folder):
    disk_listed(folder, "a")


def test_the_second_processors_chipset_disk_is_on_the_first_storage_line(folder):
    disk_listed(folder, "b")
