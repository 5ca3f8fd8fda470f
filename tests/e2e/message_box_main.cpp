// Shows one warning box with an OK button exactly as the programs show theirs, so that a whole-program test
// can hold what a program's box shows on the screen against the box of the text it must hold.
//   message_box <title> <text>
#include "platform/messages.h"

#include <QApplication>
#include <QStyleFactory>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: message_box <title> <text>\n", stderr);
        return 2;
    }
    // The programs' own style, which sets how the box is drawn.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QtMessages messages;
    messages.show({QString::fromUtf8(argv[2]), QString::fromUtf8(argv[1]), MessageIcon::Warning,
                   MessageButtons::Ok, MessageAnswer::Ok});
    return 0;
}
