"""The setup driver on the board: the loader dispatches it from the board volume, and it registers its strings,
reads its compiled setup data from its own file, starts, sees the consoles arrive and takes the end of POST, in both
builds."""

from qmp import Machine, build_dir


def starts_from_the_volume(folder, pair, name):
    with Machine(folder, kernel=build_dir() / "firmware" / f"Loader{pair}.efi") as machine:
        machine.wait_for_log(r"loader: published the board volume")
        machine.wait_for_log(rf"{name}: registered its string packages: \"Setup is starting\"")
        machine.wait_for_log(
            rf"{name}: compiled setup data: 2 pages, 1 controls, 55 variables, 2 form sets, 11 special records")
        machine.wait_for_log(rf"{name}: the consoles have arrived")
        machine.wait_for_log(rf"{name}: started; watching for the consoles")
        machine.wait_for_log(r"loader: handing the end of POST to the post manager")
        # With no disk there is nothing to boot, and the hand-over opens setup.
        machine.wait_for_log(r"POST: entering setup")
        machine.wait_for_log(r"Setup: ready")
        assert f"{name}: did not start" not in machine.log()


def test_first_build_starts_from_the_volume(folder):
    starts_from_the_volume(folder, "A", "SetupUi")


def test_second_build_starts_from_the_volume(folder):
    starts_from_the_volume(folder, "B", "SetupUiB")
