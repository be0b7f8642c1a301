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

# shellcheck source=tests/e2e/orca.sh
source "$(dirname "$0")/orca.sh"

start_session
start_orca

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
