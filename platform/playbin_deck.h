#pragma once

#include <QString>
#include <string>

// Same declarations as GStreamer's own headers, so users of the player need not include them.
typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

// One playbin with the program's audio chain (the balance stage in front of the output), a silent
// video sink and its bus. The player keeps two: one that plays and one that gets the next medium
// ready, so that a bell starts from a file that was opened and decoded before its second.
struct PlaybinDeck {
    GstElement* playbin = nullptr;
    GstElement* panorama = nullptr;
    GstBus* bus = nullptr;

    bool usable() const { return playbin != nullptr; }
};

// audioSink: gst-launch description of the final output. soundFont must outlive the deck: the
// streaming threads read it whenever a MIDI synthesiser is plugged. An unusable deck (no playbin)
// comes back when GStreamer lacks playbin.
PlaybinDeck makePlaybinDeck(const QString& audioSink, const std::string* soundFont, int volume);
// Takes the deck down completely and releases everything it holds.
void releasePlaybinDeck(PlaybinDeck& deck);

void setDeckVolume(const PlaybinDeck& deck, int volume);
void setDeckBalance(const PlaybinDeck& deck, int balance);

// Releases every message waiting on the bus.
void drainBus(GstBus* bus);
