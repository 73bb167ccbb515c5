#!/usr/bin/env bash
# Makes the sample sounds of the sample route, next to this script:
#   routeset.wav     route-set chime, two falling tones
#   keyclick.wav     key click of the keypad and the digit lists
#   step.mp3         stepping chime
#   preannounce.mid  chime before an announcement, four rising notes
# Needs sox and, for the MP3, its MP3 format (Debian: sox libsox-fmt-mp3).
# No dither (-D), so every run writes the same bytes.
set -euo pipefail

OUT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# tone FILE SECONDS HERTZ OCTAVE_HERTZ: a sine with a soft octave above,
# struck at once and dying away over the whole length.
tone() {
  sox -D -n -r 48000 -c 1 -b 16 "$1" synth "$2" sine "$3" sine "$4" \
    remix 1v0.8,2v0.2 fade l 0.004 "$2" "$2" gain -n -6
}

tone "$TMP/ping.wav" 0.45 1318.51 2637.02
tone "$TMP/pong.wav" 0.9 1046.50 2093.00
sox -D "$TMP/ping.wav" "$TMP/pong.wav" "$OUT/routeset.wav"

sox -D -n -r 48000 -c 1 -b 16 "$OUT/keyclick.wav" synth 0.03 sine 2400 \
  fade q 0.001 0.03 0.028 gain -n -8

tone "$TMP/step.wav" 0.7 880 1760
sox -D "$TMP/step.wav" -r 44100 -C 128 "$OUT/step.mp3"

# A Standard MIDI File written byte by byte: format 0, one track, 480 ticks
# per quarter note at 120 beats per minute, so 240 ticks are 250 ms.
bytes() { printf "$(printf '\\x%s' "$@")"; }
{
  bytes 00 FF 51 03 07 A1 20   # tempo: 500000 us per quarter note
  bytes 00 C0 0B               # program: vibraphone
  bytes 00 90 43 64            # G4 on
  bytes 81 70 90 47 64         # 240 ticks later B4 on
  bytes 81 70 90 4A 64         # D5 on
  bytes 81 70 90 4F 64         # G5 on
  bytes 87 40 80 43 40         # 960 ticks later all four off
  bytes 00 80 47 40
  bytes 00 80 4A 40
  bytes 00 80 4F 40
  bytes 00 FF 2F 00            # end of track
} >"$TMP/track"
size=$(wc -c <"$TMP/track")
{
  bytes 4D 54 68 64 00 00 00 06 00 00 00 01 01 E0   # MThd
  bytes 4D 54 72 6B                                 # MTrk
  bytes "$(printf '%02X' $((size >> 24 & 255)))" "$(printf '%02X' $((size >> 16 & 255)))" \
        "$(printf '%02X' $((size >> 8 & 255)))" "$(printf '%02X' $((size & 255)))"
  cat "$TMP/track"
} >"$OUT/preannounce.mid"
