"""The forms engine on the machine: the setup driver's probe build, called by the boot manager once every controller
is connected, parses every form set that the firmware's own drivers publish, reads their stores, calls their drivers
back, saves, and follows a package list that comes and goes. Beside it the test driver's form (a two-byte store
behind a numeric question with a callback and a no-submit-if) logs what reaches its driver."""

import re

from qmp import Machine, build_dir

NAME = "SetupUiFormsProbe"
TEST_STORE_CONFIG = "GUID=523f1d6a479e0c4b8d21c5f0a7b3e916&NAME=" + "".join(
    f"{ord(unit):04x}" for unit in "KestrelonTestStore")
PLATFORM_SETUP_CLASS = "93039971-8545-4B04-B45E-32EB8326040E"
DRIVER_HEALTH_CLASS = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"
# The board's own form set holds the setup's tabs; every other setup form set is an outside one.
MAIN_FORM_SET = "7B59104A-C00D-4158-87FF-F04D6396A915"
ENGINE_LISTS_UNFILLED = ("BootOrder", "DriverOrder", "LegacyDevOrder", "BootOptionDelete", "DriverOptionDelete",
                         "BootManager", "BootNowCount", "LegacyDeviceCount", "DriverManager",
                         "DrvHealthCtrlCnt")
FORM_SET_LINE = rf"{NAME}: form set (\S+) of class (\S+) of list ([0-9a-f]+) \"([^\"]*)\": (\d+) pages, (\d+) controls"


def probe_log(folder):
    """The debug log of one whole run of the probe."""
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderFormsProbe.efi") as machine:
        machine.wait_for_log(rf"{NAME}: started; watching for the consoles")
        machine.wait_for_log(rf"{NAME}: forms probe done")
        return machine.log()


def between(log, begin, end):
    """The lines of the log from the line that holds `begin` to the line that holds `end`."""
    start = log.index(begin)
    return log[start:log.index(end, start)]


def test_every_form_set_of_the_firmware_is_parsed(folder):
    log = probe_log(folder)

    assert f"{NAME}: did not start" not in log
    listed = re.findall(rf"{NAME}: package list ([0-9a-f]+) holds forms", log)
    counted = re.search(rf"{NAME}: the HII Database holds (\d+) package lists with forms", log)
    assert counted and int(counted.group(1)) == len(listed) > 0

    parse = re.search(rf"{NAME}: parsed (\w+) \((\d+) form sets from their forms\), cache built (\w+)", log)
    assert parse, log
    assert parse.group(1) == "Success" and parse.group(3) == "Success"

    form_sets = re.findall(FORM_SET_LINE, log)
    # Every package list with forms holds a form set; each setup form set is parsed into pages of its own, and the
    # others (such as the file explorer's) are left out.
    assert sorted(entry[2] for entry in form_sets) == sorted(listed)
    setup_form_sets = [entry for entry in form_sets if entry[1] in (PLATFORM_SETUP_CLASS, DRIVER_HEALTH_CLASS)]
    outside = [entry for entry in setup_form_sets if entry[0] != MAIN_FORM_SET]
    assert int(parse.group(2)) == len(outside) > 0
    for guid, kind, _, title, pages, controls in form_sets:
        if kind in (PLATFORM_SETUP_CLASS, DRIVER_HEALTH_CLASS):
            assert int(pages) >= 1 and int(controls) >= 1, f"form set {guid} \"{title}\" has no page"
        else:
            assert int(pages) == 0, f"form set {guid} \"{title}\" of class {kind} was parsed"

    # Every store that a form set declared is read.
    stores = re.findall(
        rf"{NAME}: store after FORM_OPEN (\d+) \"([^\"]*)\" (\S+) of list ([0-9a-f]+): (\d+) bytes declared, read (\w+)",
        log)
    assert stores
    # The stores are read through their own drivers, once their forms are open, and nothing but one store fails.
    # The platform driver's form declares its store as "MainFormState", but the driver knows that store by another
    # name: it refuses every request that names "MainFormState" (as a range or whole), and asked with no request it
    # answers for "PlatformConfig" under the same GUID. A browser names a store as its form declares it, so the
    # store reads as not found, before and after FORM_OPEN alike. The board's fan controller keeps its profile in a
    # UEFI variable that exists only once the profile has been chosen, which on a new machine it has not.
    # The board's main form set names the engine's lists and orders too: the orders of a machine without options and
    # the counts that only the POST hand-over and setup's pages fill, which this run never reaches.
    failed = [(store[1], store[5]) for store in stores if store[5] != "Success"]
    unfilled = {(name, "Not") for name in ENGINE_LISTS_UNFILLED}
    assert set(failed) <= {("MainFormState", "Not"), ("KestrelonFanProfile", "Not")} | unfilled, failed
    assert len(failed) == len(set(failed)), failed
    assert re.search(rf"{NAME}: unread store \d+ asked with no request: Success, \d+ units answered: "
                     rf"GUID=1cc53572800cab4c87ac3b084a6304b1&NAME=" + "".join(f"{ord(c):04x}" for c in "PlatformConfig"),
                     log)
    assert sum(store[5] == "Success" for store in stores) > len(stores) // 2, stores
    assert {store[3] for store in stores} <= set(listed)



def test_the_boards_main_form_set_is_published_and_parsed(folder):
    log = probe_log(folder)
    assert re.search(r"board: main form set published, \d+ bytes", log), log
    main = [entry for entry in re.findall(FORM_SET_LINE, log) if entry[0] == MAIN_FORM_SET]
    assert len(main) == 1, main
    _, kind, _, title, pages, controls = main[0]
    # The root form, its eight tabs and their twenty sub-forms, with the forms' controls and the template rows.
    assert kind == PLATFORM_SETUP_CLASS and title == "Kestrelon Setup"
    assert int(pages) == 29 and int(controls) > 150, main
    # The live readings come from the board's driver, and its callback questions hear FORM_OPEN and RETRIEVE.
    assert re.search(rf"{NAME}: store after FORM_OPEN \d+ \"MonitorReadings\" \S+ of list [0-9a-f]+: 20 bytes "
                     rf"declared, read Success", log), log
    for question in ("3001", "3002", "3003"):
        assert re.search(rf"board: callback FORM_OPEN for question {question}", log)
        assert re.search(rf"board: callback RETRIEVE for question {question}", log)


def test_drivers_are_called_back_and_a_save_reaches_them(folder):
    log = probe_log(folder)
    callbacks = re.findall(rf"{NAME}: callback (\d+) to the driver of list ([0-9a-f]+) for question [0-9a-f]+: (\w+)", log)
    listed = set(re.findall(rf"{NAME}: package list ([0-9a-f]+) holds forms", log))
    # FORM_OPEN (3) and RETRIEVE (2) reach the driver of every setup form set that has callback questions.
    opened = {entry[1] for entry in callbacks if entry[0] == "3"}
    retrieved = {entry[1] for entry in callbacks if entry[0] == "2"}
    assert len(opened) >= 8 and opened <= listed and retrieved == opened, callbacks
    assert "TestForms: callback FORM_OPEN question 2001 type 9 value 0" in log
    assert "TestForms: callback RETRIEVE question 2001 type 1 value 0" in log

    # In CHANGING the driver has the new value while the browser's copy still holds the old one; CHANGED follows.
    first = between(log, "TestForms: callback CHANGING question 2001 type 1 value 201",
                    f"{NAME}: cached test value 01 02: Success")
    assert "TestForms: browser copy Success: OFFSET=0&WIDTH=2&VALUE=0000" in first
    assert "TestForms: callback CHANGED question 2001 type 1 value 201" in first

    # Saved, the store set to 01 02 reaches its driver as the value text 0201.
    save = between(log, f"{NAME}: test save begins", f"{NAME}: test save ends: Success")
    routed = re.findall(r"TestForms: RouteConfig (\S+)", save)
    assert len(routed) == 1 and routed[0].startswith(TEST_STORE_CONFIG), routed
    assert routed[0].endswith("&OFFSET=0&WIDTH=2&VALUE=0201")
    assert "TestForms: store now 01 02: Success" in save

    # A value that the driver rewrites in CHANGING is what CHANGED and the cache get.
    rewrite = between(log, "TestForms: callback CHANGING question 2001 type 1 value 505", f"{NAME}: cached test value")
    assert "TestForms: browser copy Success: OFFSET=0&WIDTH=2&VALUE=0201" in rewrite
    assert "TestForms: callback CHANGED question 2001 type 1 value 606" in rewrite
    assert f"{NAME}: cached test value 06 06: Success" in log

    # With the no-submit-if true, the save is refused and nothing is written to any driver.
    refused = between(log, f"{NAME}: refused save begins", f"{NAME}: refused save ends: Aborted")
    assert "RouteConfig" not in refused

    # A question of one of the firmware's own stores, changed in the cache and saved, reaches its driver, which
    # takes it. That driver's answers afterwards still give the old value: it keeps its configuration without the
    # change, which is its own affair.
    changed = re.search(rf"{NAME}: firmware store \"HTTP_BOOT_CONFIG_IFR_NVDATA\" question \w+ at \d+: was (\w+), set (\w+), "
                        r"saved (\w+), routed (\w+) \((\w+)\)", log)
    assert changed, log
    assert changed.group(1) != changed.group(2)
    assert changed.group(3) == "Success" and changed.group(5) == "routed" and changed.group(4) == changed.group(2)


def test_a_package_list_that_comes_and_goes_changes_the_pages(folder):
    log = probe_log(folder)
    steps = {step: (status, turn, int(pages), int(total), int(count), read) for step, status, turn, pages, total, count, read in
             re.findall(rf"{NAME}: package list (\w+): (\w+), turn (\w+): (\d+) pages of the list, (\d+) pages in all, "
                        r"DynamicPageCount (\d+) \((\w+)\)", log)}
    assert set(steps) == {"before", "added", "updated", "removed"}, steps
    _, _, _, total, count, read = steps["before"]
    assert read == "Success"
    assert steps["added"] == ("Success", "Success", 1, total + 1, count + 1, "Success")
    assert steps["updated"] == ("Success", "Success", 2, total + 2, count + 1, "Success")
    assert steps["removed"] == ("Success", "Success", 0, total, count, "Success")
