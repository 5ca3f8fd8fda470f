/*
 * Checks two things: how a list of needs, each a set of alternative element names, reduces to the
 * names reported missing, and that this machine's media backend lacks nothing and has a readable
 * General MIDI sound font.
 */
#include "platform/media_components.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(MediaComponents, ANeedIsMissingOnlyWhenNoneOfItsAlternativesExists) {
    const QList<QStringList> needs = {
        {QStringLiteral("audioconvert")},
        {QStringLiteral("belvora-no-such-decoder")},
        {QStringLiteral("belvora-no-such-parser"), QStringLiteral("wavparse")},
        {QStringLiteral("belvora-first-choice"), QStringLiteral("belvora-second-choice")},
        {},
    };
    // As expected here: audioconvert exists, so its need is met. The decoder need has no
    // alternative that exists, so it is reported. wavparse meets the parser need. A need with no
    // existing alternative reports only its first name. The empty need reports nothing.
    EXPECT_EQ(missingElementsAmong(needs), (QStringList{QStringLiteral("belvora-no-such-decoder"),
                                                        QStringLiteral("belvora-first-choice")}));
}

TEST(MediaComponents, ThisMachineHasEverythingThePlayerNeeds) {
    initMediaBackend();
    initMediaBackend(); // repeated calls are harmless
    EXPECT_EQ(missingMediaElements(), QStringList());
    const QString soundFont = generalMidiSoundFont();
    EXPECT_FALSE(soundFont.isEmpty()) << "no General MIDI sound font installed";
    // Checked only when a font was found, so a missing font fails once, on the line above, not
    // twice.
    EXPECT_TRUE(soundFont.isEmpty() || QFileInfo(soundFont).isReadable());
}
