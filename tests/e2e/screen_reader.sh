#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A whole test by keyboard alone with the Orca screen reader running, checked by
# what Orca would speak (its debug log; no synthesizer is needed):
#
# - the OK button's description on the registration screen, "начать тест";
# - every task's heading and question as its screen appears, with the picture
#   described in words for tasks 1 and 2, whether the focus moves to the first
#   option or was on it already (Space, then Enter, keeps it there);
# - every raised score, and the end of the test with the final score;
# - options chosen by the arrow keys and by Space score 7 of 7.
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "$0")/lib.sh" "$1"

for tool in dbus-daemon dbus-send /usr/bin/orca; do
    command -v "$tool" >/dev/null ||
        { echo "missing tool: $tool (tools/install-deps --test installs it)" >&2; exit 2; }
done

start_session

# The session bus, on which the accessibility bus (at-spi-bus-launcher) is
# started when Orca or the program first asks for it.
start_session_bus
export DBUS_SESSION_BUS_ADDRESS=$E2E_BUS
# Speech goes nowhere: no speech server is started for Orca.
export SPEECHD_ADDRESS="unix_socket:$E2E_TMP/no-speech-server"

# Orca as installed, but with its debug log written line by line, so that what
# it would speak can be waited for while the test goes on; and started even
# while another Orca runs: its launcher refuses to start while any process of
# this account on the machine is named orca (another test's, another tree's),
# though this one serves a session of its own.
orca_log="$E2E_TMP/orca.log"
cat >"$E2E_TMP/orca-line-buffered.py" <<'EOF'
import builtins, runpy, sys
real_open = builtins.open
def open_line_buffered(file, mode="r", *args, **kwargs):
    if mode == "w" and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return real_open(file, mode, *args, **kwargs)
builtins.open = open_line_buffered
sys.argv[0] = "/usr/bin/orca"
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
EOF
# Orca's own interpreter, the one its first line names.
orca_python=$(sed -n '1s/^#! *//p' /usr/bin/orca)
"$orca_python" "$E2E_TMP/orca-line-buffered.py" --user-prefs "$E2E_TMP/orca-prefs" \
    --debug-file "$orca_log" >"$E2E_TMP/orca.out" 2>&1 </dev/null &
E2E_PIDS+=($!)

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
orca_wait=$((SECONDS + 60))
until orca_listens; do
    [ "$SECONDS" -lt "$orca_wait" ] || fail "timed out after 60s waiting for Orca to listen;
its output: $(tail -n 20 "$E2E_TMP/orca.out")
the end of its log: $(tail -n 20 "$orca_log")"
    sleep 0.1
done

# said TEXT: Orca has said TEXT, alone or within a longer utterance.
said() { grep -F -- "SPEECH OUTPUT: " "$orca_log" | grep -qF -- "$1"; }
expect_said() {
    local end=$((SECONDS + 20))
    until said "$1"; do
        [ "$SECONDS" -lt "$end" ] || fail "Orca never said \"$1\"; it said:
$(sed -n "s/^.*SPEECH OUTPUT: '\(.*\)'.*$/\1/p" "$orca_log")"
        sleep 0.1
    done
}

# Qt serves a screen reader that the accessibility bus reports as running.
drive=$(new_drive)
start_app "$drive"

fill_registration
keys Tab
expect_said "начать тест"
keys Return

# What each task's screen says first: the score when the answer before raised
# it, the heading, the question, the picture in words; and at the end the end.
picture1="Рисунок: Слева на нити висит тело неправильной формы."
picture2="Рисунок: Сосуд с водой, плотность воды 1000 кг/м³."
announced=(""
    "Задача №1. В какой сосуд надо опустить тело, чтобы жидкость выталкивала его с наибольшей силой? $picture1"
    "Правильных ответов: 1. Задание № 2. Какое из этих тел всплывет? $picture2"
    "Правильных ответов: 2. Задание № 3. Определите архимедову силу, действующую на опущенную в машинное масло деталь объемом 4000 см. куб."
    "Правильных ответов: 3. Задание № 4. Бетонная плита массой 4,4 т имеет объем 2 м. куб. Какая необходима сила, чтобы удержать эту плиту в воде?"
    "Правильных ответов: 4. Задание № 5. Деревянный шар при погружении в воду вытеснил 0,5 л воды. Какова масса шара?"
    "Правильных ответов: 5. Задание № 6. При погрузке на судно 400 т груза его осадка увеличилась на 40 см. определите площадь горизонтального сечения судна."
    "Правильных ответов: 6. Задание № 7. Снаряжение воздушного шара (оболочка, сетка, корзина), объем которого 1600м3, весит 4500 Н. Какой подъемной силой обладает этот шар при наполнении его водородом?"
    "Тест окончен. Правильных ответов: 7.")

# choose OPTION: the focus is on option 1; Space checks it, each arrow press
# moves on and checks the option it reaches.
choose() {
    if [ "$1" -eq 1 ]; then
        keys space
    else
        local i
        for ((i = 1; i < $1; i++)); do keys Down; done
    fi
}
for task in 1 2 3 4 5 6 7; do
    expect_said "${announced[$task]}"
    choose "$(right_option "$task")"
    settle
    keys Return
done
expect_said "${announced[8]}"

cp1251_line "Иванов Пётр 7А -- 7" >"$E2E_TMP/expected"
expect_log "$drive" "$E2E_TMP/expected"
keys Return
expect_exit 0
echo "PASS ($E2E_NAME)"
