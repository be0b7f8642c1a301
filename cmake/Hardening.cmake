# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening Debian 12 builds its packages with (what dpkg-buildflags gives
# with hardening=+all): fortified libc calls, the strong stack protector, format
# string checks, a position-independent executable, and relocations made
# read-only at start-up (relro, now). The fortified calls need an optimising
# build, so a Debug build (the sanitizer run's) goes without them.
include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro -Wl,-z,now)
