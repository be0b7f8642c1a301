# shellcheck shell=bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Orca screen reader beside the program under test, for the scripts that
# check what it would speak: its debug log holds every utterance, and no speech
# synthesizer is needed. A script sources this file after lib.sh and calls
# start_orca once its X session runs, before it starts the program, which then
# serves Orca since the accessibility bus reports a screen reader running:
#
#     start_session
#     start_orca
#     start_app "$(new_drive)"
#     expect_said "начать тест"

for tool in dbus-daemon dbus-send /usr/bin/orca; do
    command -v "$tool" >/dev/null ||
        { echo "missing tool: $tool (tools/install-deps --test installs it)" >&2; exit 2; }
done

E2E_ORCA_LOG="$E2E_TMP/orca.log"

# Orca is ready once it listens for focus changes on the accessibility bus.
orca_listens() {
    local a11y
    a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || return 1
    [ -n "$a11y" ] &&
        dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry \
            /org/a11y/atspi/registry org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null |
        grep -q 'Object:StateChanged:Focused'
}

# start_orca: the session bus, on which the accessibility bus (at-spi-bus-launcher)
# is started when Orca or the program first asks for it, and Orca on it.
start_orca() {
    start_session_bus
    export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS
    # Speech goes nowhere: no speech server is started for Orca.
    export SPEECHD_ADDRESS="unix_socket:$E2E_TMP/no-speech-server"
    # Orca as installed, but with its debug log written line by line, so that
    # what it would speak can be waited for while the test goes on; and blind to
    # the Orcas of other tests, each on a bus of its own (Orca ends at start when
    # it finds another process of this account named orca, and names itself so).
    cat >"$E2E_TMP/orca-line-buffered.py" <<'EOF'
import builtins, runpy, subprocess, sys, types
real_open = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    if mode == "w" and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.modules["setproctitle"] = types.SimpleNamespace(setproctitle=lambda name: None)
real_popen = subprocess.Popen
def popen_without_other_orcas(command, *args, **kwargs):
    if isinstance(command, str) and command.startswith("pgrep ") and command.endswith(" orca"):
        command = "true"
    return real_popen(command, *args, **kwargs)
subprocess.Popen = popen_without_other_orcas
sys.argv[0] = "/usr/bin/orca"
runpy.run_path("/usr/bin/orca", run_name="__main__")
EOF
    # Orca's own interpreter, the one its first line names.
    local orca_python
    orca_python=$(sed -n '1s/^#! *//p' /usr/bin/orca)
    "$orca_python" "$E2E_TMP/orca-line-buffered.py" --user-prefs "$E2E_TMP/orca-prefs" \
        --debug-file "$E2E_ORCA_LOG" >"$E2E_TMP/orca.out" 2>&1 </dev/null &
    E2E_PIDS+=($!)
    wait_for 60 "Orca to listen" orca_listens
}

# keep_orca_log: Orca's whole debug log beside the failure's screenshot.
keep_orca_log() {
    [ -n "${E2E_ARTIFACTS:-}" ] || return 0
    mkdir -p "$E2E_ARTIFACTS" && cp "$E2E_ORCA_LOG" "$E2E_ARTIFACTS/$E2E_NAME-orca.log" &&
        echo "Orca's debug log: $E2E_ARTIFACTS/$E2E_NAME-orca.log" >&2
}

# said TEXT: Orca has said TEXT, alone or within a longer utterance.
said() { grep -F -- "SPEECH OUTPUT: " "$E2E_ORCA_LOG" | grep -qF -- "$1"; }
# utterances: how many Orca has made; said_since COUNT: Orca has said more than
# COUNT, and more than the key it echoes, and has been quiet for half a second
# since, so that all it says of a focus change is in its log.
utterances() { grep -cF -- "SPEECH OUTPUT: " "$E2E_ORCA_LOG" || true; }
said_since() {
    grep -F -- "SPEECH OUTPUT: " "$E2E_ORCA_LOG" | tail -n +"$(($1 + 1))" |
        grep -qvE "SPEECH OUTPUT: '[a-z]+'" || return 1
    [ "$(($(date +%s%N) - $(stat -c %.9Y "$E2E_ORCA_LOG" | tr -d .)))" -ge 500000000 ]
}
# expect_said TEXT: waits up to 20 s for Orca to say TEXT.
expect_said() {
    local end=$((SECONDS + 20))
    until said "$1"; do
        if [ "$SECONDS" -ge "$end" ]; then
            keep_orca_log
            fail "Orca never said \"$1\"; it said:
$(sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'.*$/\1/p" "$E2E_ORCA_LOG")"
        fi
        sleep 0.1
    done
}
