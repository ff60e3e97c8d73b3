"""A new machine: its first start opens setup by itself; later starts show the logo and the key hint, wait 3 s for
hot keys and boot."""

from qmp import GLOBAL_VARIABLE, Machine, build_dir
from test_logo import ACCENT, HINT_GREY, count

LOADER = build_dir() / "firmware" / "LoaderB.efi"
SETUP_PASSWORDS = ("KYRLYNSetup", "c811fa38-42c8-4579-a9bb-60e94eddfb34")
PLATFORM_SETUP = ("Setup", "ec87d643-eba4-4bb5-a1e5-3f3e36b20da9")
LOGO_MODE_OFFSET = 80
DEFAULT_STORES = "4599d26f-1a11-49b8-b91f-858745cff824"


def test_the_first_start_opens_setup_and_later_ones_show_the_logo_and_wait_three_seconds(folder):
    with Machine(folder / "first", kernel=LOADER, new_machine=True) as first:
        first.wait_for_log(r"POST: the platform's notice opens setup")
        first.wait_for_log(r"POST: entering setup")
        first.wait_for_log(r"Setup: ready")
        assert "POST: hot-key wait 3 s" in first.log()
    passwords = first.variable(*SETUP_PASSWORDS)
    assert passwords is not None and len(passwords) == 81 and passwords[LOGO_MODE_OFFSET] == 1
    assert not any(passwords[:LOGO_MODE_OFFSET])
    assert len(first.variable(*PLATFORM_SETUP)) == 462
    assert first.variable("Timeout", GLOBAL_VARIABLE) == b"\x03\x00"
    stores = (build_dir() / "board" / "board_defaults.nvar").read_bytes()
    for name in ("StdDefaults", "MfgDefaults"):
        assert first.variable(name, DEFAULT_STORES) == stores

    with Machine(folder / "later", kernel=LOADER, vars_from=first.vars_file) as later:
        later.wait_for_log(r"POST: hot-key wait 3 s")
        width, height = later.width, later.height
        side = height * 4 // 10
        top, left = height * 382 // 1000 - side // 2, (width - side) // 2
        later.wait_for_screen(
            lambda image: count(image, ACCENT, left, top, left + side, top + side) > 100 and
            count(image, HINT_GREY, 0, height - 120, width, height - 60) > 20,
            what="the logo and the key hint")
        later.screendump("later-start")
        later.wait_for_log(r"POST: booting, ")
        log = later.log()
        assert "first start" not in log and "notice opens setup" not in log
        # Setup comes at most as the fallback of a boot run that found nothing to boot, never before it.
        assert "entering setup" not in log[:log.index("POST: booting, ")]
