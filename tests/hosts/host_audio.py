#!/usr/bin/env python3
"""Audio side of the host round-trip tests: makes the test signal and compares what a host recorded with
what corvane-render rendered for the same settings.

  host_audio.py make OUT.wav
      A deterministic stereo voice-like test signal at 48 kHz (32-bit float): half a second of silence, then
      2.5 s of a gliding harmonic tone with syllable-rate envelope and breath noise, different in each channel
      so that swapped or merged channels show, then half a second of silence. Prints its length in seconds.

  host_audio.py stereo LEFT.wav RIGHT.wav OUT.wav
      Joins two mono 32-bit float files (a DAW's take, one file per channel) into one stereo file.

  host_audio.py compare REFERENCE.wav RECORDED.wav [--default DEFAULT.wav] [--input INPUT.wav] [--tolerance T]
                        [--skip SECONDS]
      Finds where the reference starts inside the recording by cross-correlation, then requires every aligned
      sample to be within T (default 1e-4, -80 dBFS) of the reference, leaving out SECONDS (default 0) at each end:
      where a host fades its take in and out, or its instance had settled its smoothed settings long before. DEFAULT is the render with default
      settings, INPUT the dry signal: they only tell how much the match proves (whether the saved settings
      and the chain change the sound at all).
"""
import struct
import sys

import numpy as np

SAMPLE_RATE = 48000
MAX_WAV_BYTES = 256 * 1024 * 1024
WAVE_FORMAT_IEEE_FLOAT = 3
WAVE_FORMAT_EXTENSIBLE = 0xFFFE


class AudioError(Exception):
    pass


def read_float_wav(path):
    """Reads a 32-bit float WAV file into an array of shape (samples, channels)."""
    with open(path, "rb") as f:
        data = f.read(MAX_WAV_BYTES + 1)
    if len(data) > MAX_WAV_BYTES or len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise AudioError(f"{path}: not a WAV file of at most {MAX_WAV_BYTES} bytes")
    fmt, samples, pos = None, None, 12
    while pos + 8 <= len(data):
        chunk_id, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk_id == b"fmt " and len(body) >= 16:
            tag, channels, rate, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if tag == WAVE_FORMAT_EXTENSIBLE and len(body) >= 26:
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif chunk_id == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise AudioError(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag != WAVE_FORMAT_IEEE_FLOAT or bits != 32 or channels < 1:
        raise AudioError(f"{path}: expected 32-bit float samples, got format {tag} with {bits} bits")
    if rate != SAMPLE_RATE:
        raise AudioError(f"{path}: expected {SAMPLE_RATE} Hz, got {rate} Hz")
    frames = len(samples) // (4 * channels)
    return np.frombuffer(samples[:frames * 4 * channels], dtype="<f4").reshape(frames, channels).astype(np.float64)


def write_float_wav(path, audio):
    frames, channels = audio.shape
    payload = audio.astype("<f4").tobytes()
    fmt = struct.pack("<HHIIHHH", WAVE_FORMAT_IEEE_FLOAT, channels, SAMPLE_RATE, SAMPLE_RATE * 4 * channels,
                      4 * channels, 32, 0)
    fact = struct.pack("<I", frames)
    riff = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact \
        + b"data" + struct.pack("<I", len(payload)) + payload
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(riff)) + riff)


def voice_like(rng, seconds, f0_from, f0_to, syllable_hz):
    t = np.arange(int(seconds * SAMPLE_RATE)) / SAMPLE_RATE
    f0 = np.geomspace(f0_from, f0_to, t.size) * (1.0 + 0.01 * np.sin(2 * np.pi * 5.5 * t))
    phase = 2 * np.pi * np.cumsum(f0) / SAMPLE_RATE
    harmonics = sum(np.sin(k * phase) / k for k in range(1, 25) if k * max(f0_from, f0_to) < 0.45 * SAMPLE_RATE)
    envelope = 0.55 - 0.45 * np.cos(2 * np.pi * syllable_hz * t)
    fade = np.minimum(1.0, np.minimum(t, t[-1] - t) / 0.02)
    breath = rng.standard_normal(t.size) * 0.03
    return (harmonics * envelope + breath) * fade


def make(path):
    rng = np.random.default_rng(20240611)
    body = np.stack([voice_like(rng, 2.5, 140.0, 220.0, 3.7), voice_like(rng, 2.5, 210.0, 125.0, 4.3)], axis=1)
    body *= np.array([10 ** (-12 / 20), 10 ** (-15 / 20)]) / np.max(np.abs(body), axis=0)
    silence = np.zeros((SAMPLE_RATE // 2, 2))
    audio = np.concatenate([silence, body, silence])
    write_float_wav(path, audio)
    return audio.shape[0] / SAMPLE_RATE


def db(value):
    return 20 * np.log10(max(value, 1e-12))


def find_offset(reference, recorded):
    """The lag at which the reference best matches the recording (whole reference inside the recording)."""
    if recorded.shape[0] < reference.shape[0]:
        raise AudioError("the recording is shorter than the reference")
    size = 1 << int(np.ceil(np.log2(recorded.shape[0] + reference.shape[0])))
    spectrum = sum(np.fft.rfft(recorded[:, ch], size) * np.conj(np.fft.rfft(reference[:, ch], size))
                   for ch in range(reference.shape[1]))
    correlation = np.fft.irfft(spectrum, size)[:recorded.shape[0] - reference.shape[0] + 1]
    return int(np.argmax(correlation))


def compare(reference_path, recorded_path, default_path=None, input_path=None, tolerance=1e-4, skip=0.0):
    reference, recorded = read_float_wav(reference_path), read_float_wav(recorded_path)
    if reference.shape[1] != recorded.shape[1]:
        raise AudioError(f"channel counts differ: reference {reference.shape[1]}, recording {recorded.shape[1]}")
    reference_rms = np.sqrt(np.mean(reference ** 2))
    if db(reference_rms) < -60:
        raise AudioError(f"the reference is silent ({db(reference_rms):.1f} dBFS RMS): nothing to compare")

    offset = find_offset(reference, recorded)
    aligned = recorded[offset:offset + reference.shape[0]]
    ends = int(skip * SAMPLE_RATE)
    if 2 * ends >= reference.shape[0]:
        raise AudioError(f"skipping {skip} s at each end leaves nothing to compare")
    error = (aligned - reference)[ends:reference.shape[0] - ends]
    worst = np.unravel_index(np.argmax(np.abs(error)), error.shape)
    max_error = float(np.abs(error[worst]))
    print(f"recording starts {offset} samples late; max difference {max_error:.3g} ({db(max_error):.1f} dBFS) "
          f"at sample {worst[0] + ends} channel {worst[1]}; difference RMS {db(np.sqrt(np.mean(error ** 2))):.1f} dBFS "
          f"against a reference of {db(reference_rms):.1f} dBFS RMS; tolerance {tolerance:.3g}")

    for path, changed, unchanged in (
            (default_path, "the saved settings change the output by up to {}, so matching the reference shows "
                           "that the host restored them", "NOTE: the saved settings do not change the output, so the match "
                           "cannot show that the host restored them"),
            (input_path, "the plug-in changes the signal by up to {}, so matching the reference covers that "
                         "processing",
                         "NOTE: the plug-in passes the signal through unchanged")):
        if path is not None:
            other = read_float_wav(path)
            if other.shape != reference.shape:
                raise AudioError(f"{path}: shape {other.shape} differs from the reference's {reference.shape}")
            distance = float(np.max(np.abs(other - reference)))
            print(changed.format(f"{distance:.3g} ({db(distance):.1f} dBFS)") if distance > 10 * tolerance
                  else unchanged)

    if max_error > tolerance:
        raise AudioError(f"the host's output differs from corvane-render's by {max_error:.3g} > {tolerance:.3g}")


def stereo(left_path, right_path, out_path):
    left, right = read_float_wav(left_path), read_float_wav(right_path)
    if left.shape != right.shape or left.shape[1] != 1:
        raise AudioError(f"expected two mono files of one length, got {left.shape} and {right.shape}")
    write_float_wav(out_path, np.concatenate([left, right], axis=1))


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "make":
            print(make(argv[2]))
            return 0
        if len(argv) == 5 and argv[1] == "stereo":
            stereo(argv[2], argv[3], argv[4])
            return 0
        if len(argv) >= 4 and argv[1] == "compare":
            options = dict(zip(argv[4::2], argv[5::2]))
            if len(argv[4:]) % 2 or not set(options) <= {"--default", "--input", "--tolerance", "--skip"}:
                raise AudioError(f"unknown compare options: {' '.join(argv[4:])}")
            compare(argv[2], argv[3], options.get("--default"), options.get("--input"),
                    float(options.get("--tolerance", 1e-4)), float(options.get("--skip", 0.0)))
            return 0
    except (AudioError, OSError, ValueError) as error:
        print(f"host_audio: {error}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
