#pragma once

#include "platform/process_launcher.h"

#include <vector>

// Records what would have been started and starts nothing.
class FakeProcessLauncher : public ProcessLauncher {
public:
    struct Launch {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString& program, const QStringList& arguments) override {
        launches.push_back({program, arguments});
        return succeed;
    }
    std::vector<Launch> launches;
    bool succeed = true;
};
