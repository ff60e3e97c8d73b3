"""The forms engine on the machine: the setup driver's probe build, called by the boot manager once every controller
is connected, parses every form set that the firmware's own drivers publish and reads their stores."""

import re

from qmp import Machine, build_dir

NAME = "SetupUiFormsProbe"
PLATFORM_SETUP_CLASS = "93039971-8545-4B04-B45E-32EB8326040E"
DRIVER_HEALTH_CLASS = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"


def test_every_form_set_of_the_firmware_is_parsed(folder):
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderFormsProbe.efi") as machine:
        machine.wait_for_log(rf"{NAME}: started; watching for the consoles")
        machine.wait_for_log(rf"{NAME}: forms probe done")
        log = machine.log()

    assert f"{NAME}: did not start" not in log
    listed = re.findall(rf"{NAME}: package list ([0-9a-f]+) holds forms", log)
    counted = re.search(rf"{NAME}: the HII Database holds (\d+) package lists with forms", log)
    assert counted and int(counted.group(1)) == len(listed) > 0

    parse = re.search(rf"{NAME}: parsed (\w+) \((\d+) form sets from their forms\), cache built (\w+)", log)
    assert parse, log
    assert parse.group(1) == "Success" and parse.group(3) == "Success"

    form_sets = re.findall(
        rf"{NAME}: form set (\S+) of class (\S+) of list ([0-9a-f]+) \"([^\"]*)\": (\d+) pages, (\d+) controls", log)
    # Every package list with forms holds a form set; each setup form set is parsed into pages of its own, and the
    # others (such as the file explorer's) are left out.
    assert sorted(entry[2] for entry in form_sets) == sorted(listed)
    setup_form_sets = [entry for entry in form_sets if entry[1] in (PLATFORM_SETUP_CLASS, DRIVER_HEALTH_CLASS)]
    assert int(parse.group(2)) == len(setup_form_sets) > 0
    for guid, kind, _, title, pages, controls in form_sets:
        if kind in (PLATFORM_SETUP_CLASS, DRIVER_HEALTH_CLASS):
            assert int(pages) >= 1 and int(controls) >= 1, f"form set {guid} \"{title}\" has no page"
        else:
            assert int(pages) == 0, f"form set {guid} \"{title}\" of class {kind} was parsed"

    # Every store that a form set declared is read.
    stores = re.findall(rf"{NAME}: store (\d+) \"([^\"]*)\" (\S+) of list ([0-9a-f]+): (\d+) bytes declared, read (\w+)",
                        log)
    assert stores
    # The stores are read through their own drivers; a store that its driver keeps no value for reads as not found,
    # and nothing else fails.
    assert {store[5] for store in stores} <= {"Success", "Not"}, stores
    assert sum(store[5] == "Success" for store in stores) > len(stores) // 2, stores
    assert {store[3] for store in stores} <= set(listed)
