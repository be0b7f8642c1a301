# SPDX-License-Identifier: GPL-3.0-or-later
# Every function and object in a section of its own, and the sections nothing
# uses left out of the binaries: the program then carries no code it never
# calls, and the dynamic linker binds no symbol at start that only such code
# refers to. The relative relocations are stored packed (DT_RELR, glibc 2.36):
# a smaller file to map at start.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,-z,pack-relative-relocs)
