// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui_test_support.h"

#include "engine/state.h"
#include "platform/sysutils/codepage.h"
#include "ui/Main_Unit.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Builds the main window in a known state, drives it through its own widgets and reads the log
// back as raw bytes. RegisteredForm goes through ShownForm and Register; Answer then picks an
// option and presses OK inside WithBoxesClosed, which collects the boxes raised. TempDriveC sets
// an environment variable for the whole process, so it must outlive the presses under test, and
// two cannot overlap.
void ShowActive(TMain_Form& form) {
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qWarning("window did not become active");
}

std::unique_ptr<TMain_Form> ShownForm() {
    // TestState is global and outlives a window, so it is reset before the form is constructed.
    TestState = TTestState{};
    auto form = std::make_unique<TMain_Form>();
    ShowActive(*form);
    return form;
}

void Register(TMain_Form& form, const QString& surname) {
    form.SecondName_Edit->setText(surname);
    form.Name_Edit->setText("Пётр");
    form.Klass_Edit->setText("7А");
    form.Start_BitBtn->click();
}

std::unique_ptr<TMain_Form> RegisteredForm(const QString& surname) {
    auto form = ShownForm();
    Register(*form, surname);
    return form;
}

QRadioButton* Option(TMain_Form& form, int option) {
    QRadioButton* options[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3,
                               form.RadioButton4};
    return option >= 1 && option <= 4 ? options[option - 1] : nullptr;
}

QList<SeenBox> Answer(TMain_Form& form, int option) {
    // Option 0 gives nullptr, so OK is pressed with whatever was checked before.
    if (QRadioButton* button = Option(form, option))
        button->click();
    return WithBoxesClosed([&] { form.BitBtn1->click(); });
}

QList<SeenBox> WithBoxesClosed(const std::function<void()>& action) {
    // Must exist before action runs, because a modal box blocks inside action until something
    // closes it.
    BoxCloser closer;
    action();
    return closer.seen;
}

TempDriveC::TempDriveC() {
    qputenv("FIZTEST_DRIVE_C", dir_.path().toUtf8());
}

TempDriveC::~TempDriveC() {
    qunsetenv("FIZTEST_DRIVE_C");
}

bool TempDriveC::LogExists() const {
    return QFile::exists(LogPath());
}

QByteArray TempDriveC::Log() const {
    QFile file(LogPath());
    // A missing log and an empty one both read as empty; LogExists tells them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempDriveC::WriteLog(const QByteArray& bytes) const {
    // QFile creates the file but not its folder.
    QDir(dir_.path()).mkpath("result");
    QFile file(LogPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray Cp1251(const QString& text) {
    const std::string bytes = Utf8ToCp1251(text.toStdString());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
