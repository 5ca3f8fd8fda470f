// A sound that cannot be played must not hold up the day: its item ends at once, as if it had played.
#include "engine/form1.h"
#include "engine/next_item.h"

#include <QLabel>

void Form1::endFailedItem() {
    EndCurrentItem();
    // The line tells of the failure unless it already warns about the next row's own file.
    if (ui.Label5->text() == status.statusText) {
        setStatusLine(QString::fromUtf8(kUnplayableSoundText), 15);
    }
    followScheduleInGrid();
}
