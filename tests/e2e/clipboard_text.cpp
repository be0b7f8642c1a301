// The end-to-end tests' look at the X clipboard: "print" writes the text it holds
// (UTF-8, as it stands), "clear" leaves it without an owner, so that a later
// copy can be told from an earlier one.
#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    if (argc != 2 || (std::strcmp(argv[1], "print") != 0 && std::strcmp(argv[1], "clear") != 0)) {
        std::fprintf(stderr, "usage: %s print|clear\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (std::strcmp(argv[1], "clear") == 0) {
        clipboard->clear(QClipboard::Clipboard);
        return 0;
    }
    const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}
