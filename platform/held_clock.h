#pragma once

#include "platform/clock.h"

#include <optional>

// A clock whose reading can be held: while it is held, every reading gives that one moment, so that a
// tick which needs the weekday, the second of the day and the date in several places sees one time.
class HeldClock : public Clock {
public:
    explicit HeldClock(const Clock& source) : source_(source) {}
    QDateTime now() const override { return held_ ? *held_ : source_.now(); }

    // Holds one reading for the guard's life. A hold inside a hold keeps the outer reading.
    class Hold {
    public:
        explicit Hold(HeldClock& clock) : clock_(clock), outer_(clock.held_.has_value()) {
            if (!outer_) {
                clock_.held_ = clock_.source_.now();
            }
        }
        ~Hold() {
            if (!outer_) {
                clock_.held_.reset();
            }
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HeldClock& clock_;
        bool outer_;
    };

    [[nodiscard]] Hold hold() { return Hold(*this); }

private:
    const Clock& source_;
    std::optional<QDateTime> held_;
};
