/* Lays out the program so that a command-line run maps as little of its file as it can.
 *
 * On a fault the kernel maps up to 64 KiB of a file around the page touched, as far as the
 * mapping reaches, and all of it counts as memory the process holds. What a run never
 * executes or reads costs nothing only in a mapping of its own. So the code and read-only
 * data that a command-line run never reaches go into sections of their own, each behind a
 * page of unused address space: the linker gives each its own segment, and the kernel each
 * its own mapping. They hold:
 *   - the set-up screen, with ncurses under it;
 *   - code that only an error, the set-up screen or fonview reaches (functions marked cold,
 *     the set-up's report, UTF-8 and wildcard text handling);
 *   - the C++ runtime's throwing, unwinding and demangling, reached only by a throw or crash.
 * Of the program's own C++ files only their own functions and data move (zeblo::..., statics,
 * literals): a library template that a file instantiates, std::string's say, may be the one
 * copy that the linker keeps for every caller, the command line's too. The program runs the same
 * code either way. A name that matches nothing (a fonview link, a shared ncurses or C++
 * runtime) is passed over.
 */
SECTIONS
{
  . = ALIGN(CONSTANT (MAXPAGESIZE)) + CONSTANT (MAXPAGESIZE);
  .text.apart :
  {
    *(.text.unlikely .text.unlikely.*)
    *libzeblo_screen.a:*(.text .text._ZN5zeblo* .text._ZNK5zeblo* .text._ZL*)
    *libncursesw.a:*(.text .text.*)
    *libtinfo.a:*(.text .text.*)
    *libzeblo_core.a:setup_report.cpp.o(.text .text._ZN5zeblo* .text._ZNK5zeblo* .text._ZL*)
    *libzeblo_record.a:utf8.cpp.o(.text .text._ZN5zeblo* .text._ZNK5zeblo* .text._ZL*)
    *libzeblo_record.a:wildcard.cpp.o(.text .text._ZN5zeblo* .text._ZNK5zeblo* .text._ZL*)
    *libstdc++.a:cp-demangle.o(.text .text.*)
    *libstdc++.a:eh_personality.o(.text .text.*)
    *libstdc++.a:eh_throw.o(.text .text.*)
    *libstdc++.a:eh_catch.o(.text .text.*)
    *libstdc++.a:class_type_info.o(.text .text.*)
    *libstdc++.a:si_class_type_info.o(.text .text.*)
    *libstdc++.a:vterminate.o(.text .text.*)
    *libstdc++.a:functexcept.o(.text .text.*)
    *libstdc++.a:snprintf_lite.o(.text .text.*)
    *libstdc++.a:*stdexcept.o(.text .text.*)
    *libgcc_eh.a:*(.text .text.*)
  }
}
INSERT AFTER .fini;

SECTIONS
{
  . = ALIGN(CONSTANT (MAXPAGESIZE)) + CONSTANT (MAXPAGESIZE);
  .rodata.apart :
  {
    *libzeblo_screen.a:*(.rodata .rodata.str* .rodata.cst* .rodata._ZN5zeblo* .rodata._ZZN5zeblo* .rodata._ZL*)
    *libncursesw.a:*(.rodata .rodata.*)
    *libtinfo.a:*(.rodata .rodata.*)
    *libzeblo_core.a:setup_report.cpp.o(.rodata .rodata.str* .rodata.cst* .rodata._ZN5zeblo* .rodata._ZZN5zeblo* .rodata._ZL*)
    *libzeblo_record.a:utf8.cpp.o(.rodata .rodata.str* .rodata.cst* .rodata._ZN5zeblo* .rodata._ZZN5zeblo* .rodata._ZL*)
    *libstdc++.a:cp-demangle.o(.rodata .rodata.*)
    *libstdc++.a:eh_personality.o(.rodata .rodata.*)
    *libstdc++.a:vterminate.o(.rodata .rodata.*)
    *libstdc++.a:snprintf_lite.o(.rodata .rodata.*)
    *libgcc_eh.a:*(.rodata .rodata.*)
  }
}
INSERT AFTER .rodata;

/* The large tables last, after every small object of the program and its libraries, so that
 * the small ones share the pages they touch: a run pays for each page of zeroed data it
 * touches. */
SECTIONS
{
  .bss.tables (NOLOAD) :
  {
    *(.bss._ZN5zeblo10KORVANEDIRE .bss._ZN5zeblo4QDIRE .bss._ZZN5zeblo15transfer_bufferEvE6buffer)
  }
}
INSERT AFTER .bss;
