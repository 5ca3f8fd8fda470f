#pragma once

#include <QString>
#include <atomic>
#include <string>

// Same declarations as GStreamer's own headers, so users of the player need not include them.
typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstPad GstPad;
typedef struct _GstObject GstObject;
typedef struct _GstMessage GstMessage;

// One playbin with the program's audio chain (balance and volume in front of the output), a silent
// video sink and its bus. The player keeps two: one that plays and one that gets the next medium
// ready, so that a bell starts from a file that was opened and decoded before its second.
struct PlaybinDeck {
    GstElement* playbin = nullptr;
    GstElement* panorama = nullptr;
    GstElement* volume = nullptr;
    GstBus* bus = nullptr;
    GstPad* entry = nullptr;           // where decoded sound enters the audio chain
    GstElement* automatic = nullptr;   // the automatic output inside the chain, or none
    unsigned long hold = 0;            // the probe that holds the sound at the entry, 0 when none
    std::atomic<bool>* held = nullptr; // set once sound waits at the hold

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

// Holds decoded sound at the entry of the audio chain, so that a medium can be opened, typed and
// decoded ahead while the output is not yet set up: a sound output that waited prepared at PAUSED
// would start late by as long as it waited. Releasing lets the sound on into the output.
void holdAtEntry(PlaybinDeck& deck);
void releaseEntry(PlaybinDeck& deck);
bool soundWaitsAtEntry(const PlaybinDeck& deck);

// True when the deck's automatic output, once set up, found no sound device or server it could
// open and took a sink that discards the sound instead: the medium would seem to play and nobody
// would hear it. Checked at any moment from the thread that changes the deck's state.
bool outputFellBack(const PlaybinDeck& deck);
// True for what a sound output posts: the automatic output's report of its fallback, and the errors
// of a device or server sink (closed, gone away, refused).
bool comesFromSoundOutput(GstObject* source);

// The URI of a local file for playbin, made by GStreamer from the path (never joined as a string); null,
// with the reason in error when given, for a path that cannot be one. Free it with g_free.
char* mediumUri(const QString& path, QString* error);
// The text of an error or a warning message; its debugging details go to the debug log.
QString messageText(GstMessage* message);

// Releases every message waiting on the bus.
void drainBus(GstBus* bus);
// Plays a moment of silence through the chain of the audio output named (see makePlaybinDeck) and
// waits for its end, at most a few seconds.
void playSilenceThrough(const QString& audioSink);
