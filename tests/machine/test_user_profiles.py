"""The user-profile page on the board: the Tools tab's "Orba User Profile" row opens it, F2 saves the settings as a
profile on the USB stick, and Enter on that file loads it back into setup through the board's profile driver, so
that settings changed since (here by F5's defaults) are the profile's again and a save keeps them."""

from qmp import Machine, build_dir, wait_until
from test_logo import ACCENT
from test_setup_changes import (BOOT_NUMLOCK_OFFSET, NO_PAGE_SLIDE_OFFSET, NUMLOCK_ON, OPTIMIZED_DEFAULTS,
                                answer_ok, close_dialog, open_change_list, without_page_slide)
from test_seeds import PLATFORM_SETUP
from test_setup_doors import TOOLS, enter_setup, first_row_focused, open_tab_on_its_first_row, PAGE_LIST

LOADER = build_dir() / "firmware" / "LoaderA.efi"

PROFILE = "PROF1"
# The page's title, in the accent; a place where the pointer answers nothing.
TITLE = (47, 19, 200, 30)
AWAY = (300, 740)
# The board's profile: its mark, then the header, then the platform's Setup variable.
PROFILE_MAGIC = b"KSPF"
PROFILE_HEADER = 36
SETUP_SIZE = 462


def open_profile_page(machine):
    """Enter on the Tools tab's "Orba User Profile" row, below the flash utility, opens the page."""
    page = machine.screendump()
    if first_row_focused(page, TOOLS):
        machine.press("down")
        machine.wait_for_screen(lambda image: image.crop(*PAGE_LIST).colours() != page.crop(*PAGE_LIST).colours(),
                                what="the focus on the second row")
    opened = machine.log().count("Setup: the user-profile page is open")
    machine.press("ret")
    wait_until(lambda: machine.log().count("Setup: the user-profile page is open") > opened, 60, "the profile page")
    machine.pointer_move(*AWAY)
    machine.wait_for_screen(lambda image: image.crop(*TITLE).count(ACCENT) > 0, what="the user-profile page")


def leave_profile_page(machine, start):
    machine.press("esc")
    machine.press("ret")  # Yes, leave
    machine.wait_for_log(r"Setup: the user-profile page is closed", after=start)


def test_a_profile_saved_to_the_stick_restores_the_settings_after_f5_and_a_save(folder):
    # The stored settings differ from the defaults: NumLock on, and the page slide off.
    vars_from = without_page_slide(folder, {BOOT_NUMLOCK_OFFSET: NUMLOCK_ON})
    with Machine(folder / "profiles", kernel=LOADER, vars_from=vars_from, lifetime=900) as machine:
        enter_setup(machine)
        open_tab_on_its_first_row(machine, TOOLS, "tools")
        open_profile_page(machine)
        machine.screendump("profile-page")

        start = len(machine.log())
        machine.press("f2")
        machine.wait_for_log(r"GUI: key taken", after=start)
        machine.screendump("name-dialog")
        machine.press_text(PROFILE)
        machine.press("ret")
        machine.wait_for_log(rf"Setup: the profile fs\d+:\\{PROFILE}\.CMO was saved: Success", after=start)
        machine.screendump("saved")
        machine.press("ret")  # the message's Ok
        leave_profile_page(machine, start)

        # The defaults switch NumLock off and the page slide back on: the change list names them.
        answer_ok(machine, "f5", OPTIMIZED_DEFAULTS)
        defaults = open_change_list(machine)
        assert defaults >= 2
        machine.screendump("defaults-listed")
        close_dialog(machine)

        # The new file is the folder list's last row: Enter on it, and Yes, load it.
        open_profile_page(machine)
        start = len(machine.log())
        machine.press("end")
        machine.press("ret")
        machine.press("ret")  # Yes
        machine.wait_for_log(r"board: a user profile was offered: 0", after=start)
        machine.screendump("loaded")
        machine.press("ret")  # the message's Ok
        leave_profile_page(machine, start)

        # The profile's values are the stored ones again, so the change list no longer names them (what lies
        # outside the platform's Setup variable, such as the fan stores, keeps its defaults); a save keeps them.
        restored = open_change_list(machine)
        machine.screendump("restored-listed")
        assert restored <= defaults - 2
        machine.press("ret")
        wait_until(lambda: machine.log().count("POST: hand-over") >= 2, 240, "the reset")

    files = {path.upper(): data for path, data in machine.usb_files().items()}
    profile = files[f"{PROFILE}.CMO"]
    assert profile[:4] == PROFILE_MAGIC
    assert len(profile) == PROFILE_HEADER + SETUP_SIZE
    assert f"{PROFILE}.CMO.NEW" not in files
    # The settings that F5 had changed hold the profile's values after the save.
    setup = machine.variable(*PLATFORM_SETUP)
    for offset in (BOOT_NUMLOCK_OFFSET, NO_PAGE_SLIDE_OFFSET):
        assert setup[offset] == profile[PROFILE_HEADER + offset]
    assert setup[BOOT_NUMLOCK_OFFSET] == NUMLOCK_ON
    assert setup[NO_PAGE_SLIDE_OFFSET] == 1
