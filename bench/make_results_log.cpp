// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a school's result log for the teacher's program to read: LINES lines in
// Windows-1251 with CR LF, as the test writes them, by students of 28 classes
// (5А to 11Г) of about 30 each, with Russian surnames and first names (a
// surname in its female form for a girl), counts 0 to 7 around a mean of 4, one
// test in twelve given up, now and then a class typed in small letters or with
// a blank ("8 б") and a line closed before registration. The same seed gives
// the same log. With RECORDS, attempts.csv beside it holds a record of every
// line, its attempt ending 37 s after the one before, on one of 16 machines.
//
//     make_results_log PATH LINES [SEED [RECORDS]]
#include "platform/sysutils/codepage.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const Surnames[] = {
    "Иванов",      "Смирнов",   "Кузнецов", "Попов",    "Васильев", "Петров",   "Соколов",
    "Михайлов",    "Новиков",   "Фёдоров",  "Морозов",  "Волков",   "Алексеев", "Лебедев",
    "Семёнов",     "Егоров",    "Павлов",   "Козлов",   "Степанов", "Николаев", "Орлов",
    "Андреев",     "Макаров",   "Никитин",  "Захаров",  "Зайцев",   "Соловьёв", "Борисов",
    "Яковлев",     "Григорьев", "Романов",  "Воробьёв", "Сергеев",  "Кузьмин",  "Фролов",
    "Александров", "Дмитриев",  "Королёв",  "Гусев",    "Киселёв",  "Ильин",    "Максимов"};
const char* const BoysNames[] = {"Александр", "Дмитрий", "Максим", "Сергей", "Андрей",
                                 "Алексей",   "Артём",   "Илья",   "Кирилл", "Михаил",
                                 "Никита",    "Матвей",  "Роман",  "Егор",   "Иван"};
const char* const GirlsNames[] = {"Анастасия", "Мария", "Анна",    "Виктория", "Екатерина",
                                  "Наталья",   "Дарья", "Алёна",   "Ксения",   "Полина",
                                  "Елизавета", "Софья", "Валерия", "Юлия",     "Ольга"};
const char* const Letters[] = {"А", "Б", "В", "Г"};
const char* const SmallLetters[] = {"а", "б", "в", "г"};

struct Student {
    std::string surname, name;
    int grade = 5, letter = 0;
};

template <typename T, std::size_t N> const T& Pick(const T (&from)[N], std::mt19937_64& random) {
    return from[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
}

std::vector<Student> School(std::mt19937_64& random) {
    std::vector<Student> students;
    for (int grade = 5; grade <= 11; ++grade)
        for (int letter = 0; letter < 4; ++letter)
            for (int i = 0; i < 30; ++i) {
                Student s;
                const bool girl = random() % 2 == 0;
                s.surname = Pick(Surnames, random);
                if (girl)
                    s.surname += "а";
                s.name = girl ? Pick(GirlsNames, random) : Pick(BoysNames, random);
                s.grade = grade;
                s.letter = letter;
                students.push_back(std::move(s));
            }
    return students;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_results_log PATH LINES [SEED]\n");
        return 2;
    }
    const long lines = std::atol(argv[2]);
    std::mt19937_64 random(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    const std::vector<Student> students = School(random);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::FILE* records = nullptr;
    if (argc > 4) {
        const std::string path = argv[1];
        const std::size_t slash = path.rfind('/');
        const std::string name =
            (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
            "attempts.csv";
        records = std::fopen(name.c_str(), "wb");
        if (records == nullptr) {
            std::perror(name.c_str());
            return 1;
        }
        std::fputs("\xEF\xBB\xBF"
                   "Строка;Текст строки;Начало;Конец;Секунд;Компьютер;Учётная запись;Фамилия;Имя;"
                   "Класс;Результат;Задание 1;Верно 1;Задание 2;Верно 2;Задание 3;Верно 3;"
                   "Задание 4;Верно 4;Задание 5;Верно 5;Задание 6;Верно 6;Задание 7;Верно 7\r\n",
                   records);
    }
    std::binomial_distribution<int> count(7, 0.57);
    std::uniform_int_distribution<std::size_t> who(0, students.size() - 1);
    for (long i = 0; i < lines; ++i) {
        std::string line;
        const unsigned roll = static_cast<unsigned>(random() % 1000);
        if (roll < 5) {
            line = "  -- test fail";
        } else {
            const Student& s = students[who(random)];
            std::string klass = std::to_string(s.grade);
            if (roll < 25)
                klass += std::string(" ") + SmallLetters[s.letter];
            else if (roll < 45)
                klass += SmallLetters[s.letter];
            else
                klass += Letters[s.letter];
            line = s.surname + ' ' + s.name + ' ' + klass + " -- " +
                   (roll % 12 == 0 ? std::string("test fail") : std::to_string(count(random)));
        }
        if (records != nullptr) {
            // From 2026-09-01 08:00 Moscow time on, one attempt ending every 37 s.
            const std::time_t end = 1788238800 + 37 * i + 3 * 3600;
            std::tm at{};
            ::gmtime_r(&end, &at);
            char time[32];
            std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S+03:00", &at);
            std::fprintf(records,
                         "%ld;%s;%s;%s;540;pc%ld;student;;;;;1;да;2;нет;3;да;4;да;1;нет;2;да;"
                         "3;да\r\n",
                         i + 1, line.c_str(), time, time, i % 16 + 1);
        }
        const std::string bytes = Utf8ToCp1251(line) + "\r\n";
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
            std::perror(argv[1]);
            return 1;
        }
    }
    if (records != nullptr && std::fclose(records) != 0)
        return 1;
    return std::fclose(out) == 0 ? 0 : 1;
}
