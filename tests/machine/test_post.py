"""The end of POST on the board: the loader hands it to the setup driver's post manager, which waits for the hot
keys and runs the boot options; with none to boot, it opens setup."""

from qmp import Machine, build_dir


def test_the_loader_hands_the_end_of_post_to_the_post_manager(folder):
    with Machine(folder, kernel=build_dir() / "firmware" / "LoaderA.efi") as machine:
        machine.wait_for_log(r"loader: handing the end of POST to the post manager")
        machine.wait_for_log(r"POST: hand-over")
        machine.wait_for_log(r"POST: hot-key wait \d+ s")
        machine.wait_for_log(r"POST: booting, 0 options in the boot run")
        machine.wait_for_log(r"POST: entering setup")
        machine.wait_for_log(r"Setup: ready")
