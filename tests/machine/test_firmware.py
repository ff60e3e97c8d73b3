"""The board with the firmware alone: what these tests see is what every other machine test relies on."""

from qmp import GLOBAL_VARIABLE, Machine

SHELL_PROMPT = r"Shell> $"


def full_size(machine):
    return lambda image: (image.width, image.height) == (machine.width, machine.height) and not image.blank()


def test_draws_its_screen_and_runs(folder):
    with Machine(folder) as machine:
        screen = machine.wait_for_screen(full_size(machine), what="the firmware's screen at the board's resolution")
        assert len(screen.colours()) > 2, "the screen shows no picture"
        assert machine.status() == "running"


def test_keys_reach_it_and_what_it_writes_reaches_the_stick(folder):
    # Without a NIC, so that the firmware goes to its shell without trying to boot over the network first.
    with Machine(folder, usb_files={"notes/given.txt": b"from the test\n"}, network=False) as machine:
        machine.wait_for_serial(SHELL_PROMPT)
        machine.type_text("echo typed >a fs0:\\typed.txt\n")
        machine.wait_for_serial(r"typed\.txt\r?\n[\s\S]*" + SHELL_PROMPT)
        machine.type_text("reset -s\n")
        machine.wait_for_exit()

    files = machine.usb_files()
    assert files["notes/given.txt"] == b"from the test\n"
    assert files["typed.txt"].strip() == b"typed", files["typed.txt"]
    boot_order = machine.variable("BootOrder", GLOBAL_VARIABLE)
    assert boot_order and len(boot_order) % 2 == 0, boot_order
    assert machine.variable("NoSuchVariable", GLOBAL_VARIABLE) is None
