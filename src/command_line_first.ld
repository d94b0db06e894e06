/* Lays out the program's code so that a command-line run touches as few pages as it can.
 *
 * The kernel maps a program's file in windows of 64 KiB around each page a process touches.
 * Code that a run never executes costs nothing only when it lies apart from the code that it
 * does execute. So the set-up screen's code, ncurses under it, and the C++ runtime's demangler
 * and unwinder (reached only by a crash or a throw) go after the rest, into a section of their
 * own in the same segment. Nothing else changes: the program runs the same code either way.
 * A name that matches nothing (a fonview link, a shared ncurses) is simply passed over.
 */
SECTIONS
{
  .text.apart :
  {
    *libzeblo_screen.a:*(.text .text.*)
    *libncursesw.a:*(.text .text.*)
    *libtinfo.a:*(.text .text.*)
    *libstdc++.a:cp-demangle.o(.text .text.*)
    *libgcc_eh.a:*(.text .text.*)
  }
}
INSERT AFTER .fini;
