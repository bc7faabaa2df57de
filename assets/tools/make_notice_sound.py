#!/usr/bin/env python3
"""Makes the notice clip: a soft two-note chime of just under one second.

Synthesizes the chime as 16-bit stereo PCM, encodes it with `lame` as
constant-bitrate MPEG-1 Layer III and wraps the frames in a RIFF/WAVE
container (format tag 0x0055 with the MPEG Layer III extension, a fact chunk
and a data chunk). Needs only the standard library and the lame program.

    python3 assets/tools/make_notice_sound.py assets/data/notice.wav
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
BITRATE = 192000
SECONDS = 0.95
PEAK = 0.7  # about -3 dBFS, leaves headroom for the encoder

# (start in seconds, fundamental in Hz, pan -1 left .. 1 right)
NOTES = [(0.00, 783.99, -0.3), (0.14, 1046.50, 0.3)]  # G5 then C6
# Bell-like colour: (frequency ratio, amplitude, decay per second)
PARTIALS = [(1.0, 1.0, 4.5), (2.0, 0.32, 7.0), (3.0, 0.12, 10.0), (4.16, 0.05, 14.0)]
ATTACK = 0.004
FADE_OUT = 0.08

ENCODER_DELAY = 576  # lame's own delay before the first source sample
DECODER_DELAY = 529  # the usual Layer III synthesis delay


def note_sample(t, freq):
    if t < 0:
        return 0.0
    attack = min(1.0, t / ATTACK)
    return attack * sum(a * math.exp(-d * t) * math.sin(2 * math.pi * freq * r * t)
                        for r, a, d in PARTIALS)


def synthesize():
    count = int(RATE * SECONDS)
    left, right = [], []
    for i in range(count):
        t = i / RATE
        tail = min(1.0, (SECONDS - t) / FADE_OUT)
        l = r = 0.0
        for start, freq, pan in NOTES:
            s = note_sample(t - start, freq) * tail
            l += s * math.sqrt((1 - pan) / 2)
            r += s * math.sqrt((1 + pan) / 2)
        left.append(l)
        right.append(r)
    scale = PEAK * 32767 / max(max(map(abs, left)), max(map(abs, right)))
    frames = bytearray()
    for l, r in zip(left, right):
        frames += struct.pack('<hh', round(l * scale), round(r * scale))
    return count, bytes(frames)


def encode(pcm):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, 'chime.wav')
        mp3_path = os.path.join(tmp, 'chime.mp3')
        with wave.open(wav_path, 'wb') as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm)
        # -t: no Xing/LAME info frame, so the data chunk holds audio frames only.
        subprocess.run(['lame', '--quiet', '-t', '--cbr', '-b', str(BITRATE // 1000), '-q', '2',
                        '--noreplaygain', '-m', 'j', wav_path, mp3_path], check=True)
        with open(mp3_path, 'rb') as f:
            data = f.read()
    if data[:2] != b'\xff\xfb':
        sys.exit('lame did not write a bare MPEG-1 Layer III frame stream')
    return data


def chunk(tag, body):
    padded = body + (b'\0' if len(body) % 2 else b'')
    return tag + struct.pack('<I', len(body)) + padded


def wrap(mp3, sample_count):
    block_size = 144 * BITRATE // RATE
    fmt = struct.pack('<HHIIHHH', 0x0055, 2, RATE, BITRATE // 8, 1, 0, 12)
    # MPEGLAYER3WAVEFORMAT: wID = MPEG, fdwFlags = ISO padding, nBlockSize,
    # nFramesPerBlock, nCodecDelay.
    fmt += struct.pack('<HIHHH', 1, 0, block_size, 1, ENCODER_DELAY + DECODER_DELAY)
    body = b'WAVE' + chunk(b'fmt ', fmt) + chunk(b'fact', struct.pack('<I', sample_count))
    body += chunk(b'data', mp3)
    return b'RIFF' + struct.pack('<I', len(body)) + body


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    count, pcm = synthesize()
    clip = wrap(encode(pcm), count)
    with open(sys.argv[1], 'wb') as f:
        f.write(clip)
    print(f'{sys.argv[1]}: {len(clip)} bytes')


if __name__ == '__main__':
    main()
