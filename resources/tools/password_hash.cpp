// Prints a yescrypt verifier of a password read from standard input, for the master password setting
// ("password/master" in belvora.conf). Reading the password from standard input keeps it out of the shell's
// history and the process list.
#include "common/password_record.h"

#include <iostream>
#include <string>

int main() {
    std::string line;
    if (!std::getline(std::cin, line) || line.empty()) {
        std::cerr << "usage: password_hash < file-with-the-password\n";
        return 2;
    }
    const auto hash = makePasswordHash(QString::fromStdString(line));
    if (!hash) {
        std::cerr << "no hash could be made\n";
        return 1;
    }
    std::cout << hash->toStdString() << '\n';
    return 0;
}
