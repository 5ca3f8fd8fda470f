#pragma once

// The sound and video files the music file list shows and the open-file dialog offers; they match in any
// letter case.
inline constexpr const char* kMediaPattern =
    "*.wav;*.mp3;*.mid;*.midi;*.rmi;*.wma;*.asf;*.wm;*.wmd;*.wmv;*.avi;*.mpg;*.mpeg;*.mpa;*.mpe;*.mp2;"
    "*.dvr-ms;*.snd;*.au;*.aif;*.aifc;*.aiff";
// The dialog's one filter: its description, "|" and the pattern.
inline constexpr const char* kMediaFilterDescription = "媒体文件（所有类型）";
