#pragma once

#include <QProcessEnvironment>
#include <QStringList>
#include <utility>
#include <vector>

// What GStreamer's automatic output may choose from. Tests of a machine without a sound card rank out
// every audio sink it would try besides the sound server's (a sound card's, another server's), so that
// the sound server is the only output there is, whatever the machine that runs them has.

// The factory names of the audio sinks that the automatic output would try, the sound server's left out.
QStringList otherAutomaticAudioOutputs();

// For a client process: the sound server is its only output.
void addNoSoundCardEnvironment(QProcessEnvironment& env);

// The same for this process while the object lives.
class OnlySoundServerOutput {
public:
    OnlySoundServerOutput();
    ~OnlySoundServerOutput();
    OnlySoundServerOutput(const OnlySoundServerOutput&) = delete;
    OnlySoundServerOutput& operator=(const OnlySoundServerOutput&) = delete;

private:
    std::vector<std::pair<QString, unsigned>> ranks_; // the ranks to give back
};
