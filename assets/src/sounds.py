#!/usr/bin/env python3
"""Synthesises the five game sounds and writes them as PCM WAV files.

Everything is made here from sines, band-limited harmonic stacks and seeded
noise, so a rerun gives byte-identical files. The WAV bytes are assembled by
hand because the game plays the file images exactly as stored and its tests
check every header field (including the "fact" chunk two of them carry).
"""

import os
import re
import struct
import subprocess

import numpy as np

SR = 22050
OUT_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

# Every sound plays at one loudness, EBU R128's programme level, so the knock
# of the bar is heard as well as the choir of a win. The quietest-to-peak of
# them, the bar's knock, still keeps its peaks under full scale there.
TARGET_LUFS = -23.0
# Each sound is measured followed by this much silence: the bar's knock is
# shorter than the meter's 400 ms window, which would otherwise see nothing.
MEASURE_PAD_S = 1.0

# Exact frame counts the game's asset tests expect.
FRAMES_BAR = 3982
FRAMES_HIT = 11781
FRAMES_OVER = 66824
FRAMES_FIN = 66916
FRAMES_CLEAR = 21760


# ---------------------------------------------------------------- helpers

def timeline(n):
    return np.arange(n, dtype=np.float64) / SR


def phase_of(freq):
    """Running phase for a (possibly time-varying) frequency curve in Hz."""
    return 2.0 * np.pi * np.cumsum(freq) / SR


def smoothstep(x):
    x = np.clip(x, 0.0, 1.0)
    return x * x * (3.0 - 2.0 * x)


def edge_fades(x, in_ms, out_ms):
    """Raised-cosine ramps at both ends so playback never starts or stops on a click."""
    x = x.copy()
    n_in = max(1, int(SR * in_ms / 1000.0))
    n_out = max(1, int(SR * out_ms / 1000.0))
    ramp_in = 0.5 - 0.5 * np.cos(np.pi * np.arange(n_in) / n_in)
    ramp_out = 0.5 + 0.5 * np.cos(np.pi * (np.arange(n_out) + 1) / n_out)
    x[:n_in] *= ramp_in if x.ndim == 1 else ramp_in[:, None]
    x[-n_out:] *= ramp_out if x.ndim == 1 else ramp_out[:, None]
    return x


def one_pole_lowpass(x, cutoff):
    a = np.exp(-2.0 * np.pi * cutoff / SR)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x.tolist()):
        acc = (1.0 - a) * v + a * acc
        y[i] = acc
    return y


def dc_block(x, corner=18.0):
    """First-order high-pass: keeps the sub-audible offset of thumps out of the file."""
    r = np.exp(-2.0 * np.pi * corner / SR)
    y = np.empty_like(x)
    prev_x = 0.0
    prev_y = 0.0
    for i, v in enumerate(x.tolist()):
        prev_y = v - prev_x + r * prev_y
        prev_x = v
        y[i] = prev_y
    return y


def swept_bandpass(x, centre, q):
    """Resonant band-pass whose centre frequency follows a per-sample curve."""
    w0 = 2.0 * np.pi * np.asarray(centre) / SR
    alpha = np.sin(w0) / (2.0 * q)
    a0 = 1.0 + alpha
    b0 = (alpha / a0).tolist()
    a1 = (-2.0 * np.cos(w0) / a0).tolist()
    a2 = ((1.0 - alpha) / a0).tolist()
    y = np.empty_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x.tolist()):
        out = b0[i] * (v - x2) - a1[i] * y1 - a2[i] * y2
        x2, x1 = x1, v
        y2, y1 = y1, out
        y[i] = out
    return y


def formant_gain(freq, formants):
    """Spectral envelope of a sung vowel: a sum of resonance bumps."""
    g = np.zeros_like(freq, dtype=np.float64)
    for centre, width, level in formants:
        g += level / (1.0 + ((freq - centre) / width) ** 2)
    return g


def sung_voice(freq_curve, formants, top=7000.0, tilt=1.0):
    """Harmonic stack of a glottal-like source shaped by vowel formants.

    Built additively so nothing folds back above Nyquist, however the pitch moves.
    """
    ph = phase_of(freq_curve)
    out = np.zeros_like(freq_curve)
    k_max = int(top / float(np.max(freq_curve)))
    for k in range(1, k_max + 1):
        # The vowel stays put while the pitch moves, as in a real throat.
        amp = formant_gain(k * freq_curve, formants) / k ** tilt
        out += amp * np.sin(k * ph)
    return out


def semis_detune(rng):
    """A random pitch offset of a few cents, so stacked tones never lock in phase."""
    return 2.0 ** (rng.uniform(-0.06, 0.06) / 12.0)


def normalise(x, peak_db):
    return x * (10.0 ** (peak_db / 20.0) / np.max(np.abs(x)))


def to_pcm16(x):
    return np.round(np.clip(x, -1.0, 1.0) * 32767.0).astype("<i2")


def wav_bytes(pcm, with_fact):
    """RIFF/WAVE image: fmt, optional fact (frame count), data; nothing else."""
    frames = pcm.shape[0]
    channels = 1 if pcm.ndim == 1 else pcm.shape[1]
    data = pcm.astype("<i2").tobytes()
    body = b"WAVE"
    body += struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, channels, SR,
                        SR * channels * 2, channels * 2, 16)
    if with_fact:
        body += struct.pack("<4sII", b"fact", 4, frames)
    body += struct.pack("<4sI", b"data", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def integrated_lufs(blob):
    """Integrated loudness of a WAV image, by ffmpeg's ebur128 meter."""
    run = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostats", "-f", "wav", "-i", "pipe:0", "-af",
         "apad=pad_dur=%g,ebur128" % MEASURE_PAD_S, "-f", "null", "-"],
        input=blob, capture_output=True, check=True)
    found = re.findall(r"I:\s+(-?[0-9.]+) LUFS", run.stderr.decode())
    assert found, run.stderr.decode()[-500:]
    return float(found[-1])


def save(name, x, with_fact):
    """Writes the sound at TARGET_LUFS: one gain, so its shape and character stay."""
    x = normalise(x, -6.0)
    level = integrated_lufs(wav_bytes(to_pcm16(x), with_fact))
    x = x * 10.0 ** ((TARGET_LUFS - level) / 20.0)
    peak = np.max(np.abs(x))
    assert peak < 10.0 ** (-0.5 / 20.0), (name, "would clip at the target", peak)
    pcm = to_pcm16(x)
    blob = wav_bytes(pcm, with_fact)
    channels = 1 if pcm.ndim == 1 else pcm.shape[1]
    expected = (56 if with_fact else 44) + pcm.shape[0] * channels * 2
    assert len(blob) == expected, (name, len(blob), expected)
    measured = integrated_lufs(blob)
    assert abs(measured - TARGET_LUFS) <= 0.5, (name, measured)
    with open(os.path.join(OUT_DIR, name), "wb") as f:
        f.write(blob)
    print("%s: %.1f LUFS, peak %.1f dBFS" % (name, measured, 20.0 * np.log10(peak)))


# ---------------------------------------------------------------- sounds

def bar_knock():
    """Dull wooden-bony knock; short and soft-edged because it repeats all game long."""
    rng = np.random.default_rng(1101)
    t = timeline(FRAMES_BAR)
    # Body: a low thump whose pitch drops fast, like a mallet on a hollow bone.
    f_body = 115.0 + 125.0 * np.exp(-t / 0.010)
    body = np.tanh(1.6 * np.sin(phase_of(f_body))) * np.exp(-t / 0.020)
    # Bone: a few inharmonic modes that ring briefly on top of the thump.
    bone = np.zeros_like(t)
    for freq, level, decay in ((520.0, 1.0, 0.011), (905.0, 0.55, 0.008),
                               (1460.0, 0.30, 0.006), (2230.0, 0.15, 0.004)):
        bone += level * np.sin(2.0 * np.pi * freq * t) * np.exp(-t / decay)
    # Contact tick: a couple of milliseconds of darkened noise.
    tick = one_pole_lowpass(rng.standard_normal(t.size), 2500.0) * np.exp(-t / 0.0015)
    x = 1.0 * body + 0.5 * bone + 0.5 * tick
    x = dc_block(x)
    return edge_fades(x, 1.0, 12.0)


def hit_squelch():
    """Wet splat with bubbles, then a faint, unsettling two-tone ring."""
    rng = np.random.default_rng(2202)
    t = timeline(FRAMES_HIT)
    n = t.size

    # Low meaty thump under the splat.
    f_thump = 58.0 + 75.0 * np.exp(-t / 0.028)
    thump = np.sin(phase_of(f_thump)) * (1.0 - np.exp(-t / 0.002)) * np.exp(-t / 0.05)

    # Squelch: noise through a resonance sliding down, roughened so it gurgles.
    centre = 260.0 + 1500.0 * np.exp(-t / 0.06)
    splat = swept_bandpass(rng.standard_normal(n), centre, 2.6)
    gurgle = one_pole_lowpass(rng.standard_normal(n), 35.0)
    gurgle /= np.max(np.abs(gurgle))
    # A narrower band passes less noise; make up for it so the splat holds its weight.
    splat *= (1.0 + 0.7 * gurgle) * np.sqrt(centre[0] / centre)
    # Held for most of the first 0.2 s, then cut away quickly to leave the tail.
    splat_env = (1.0 - np.exp(-t / 0.003)) * (1.0 - 0.1 * smoothstep(t / 0.16)) * np.where(
        t < 0.16, 1.0, np.exp(-(t - 0.16) / 0.022))
    splat = one_pole_lowpass(splat * splat_env, 4200.0)
    splat /= np.max(np.abs(splat))

    # Bubbles and drips: short sine chirps that rise as they die, like popping goo.
    drips = np.zeros(n)
    for i in range(9):
        start = 0.008 + 0.18 * (i / 8.0) ** 1.3 + rng.uniform(-0.006, 0.006)
        f0 = rng.uniform(320.0, 820.0)
        decay = rng.uniform(0.008, 0.018)
        level = 0.9 * (1.0 - 0.07 * i)
        s = int(start * SR)
        tt = t[: n - s]
        chirp = np.sin(phase_of(f0 * (1.0 + 14.0 * tt))) * np.exp(-tt / decay)
        drips[s:] += level * chirp * (1.0 - np.exp(-tt / 0.0008))

    # Creepy tail: a tritone that sags in pitch with a slow wobble.
    wobble = 1.0 + 0.006 * np.sin(2.0 * np.pi * 5.3 * t)
    sag = 1.0 - 0.035 * smoothstep((t - 0.1) / 0.4)
    ring = np.zeros(n)
    for freq, level in ((196.0, 1.0), (277.2, 0.7), (392.0 * 1.004, 0.25)):
        ring += level * np.sin(phase_of(freq * sag * wobble))
    ring_env = smoothstep((t - 0.11) / 0.09) * np.exp(-np.maximum(t - 0.2, 0.0) / 0.13)

    x = 0.6 * thump + 1.0 * splat + 0.22 * drips + 0.07 * ring * ring_env
    x = dc_block(x)
    return edge_fades(x, 1.0, 40.0)


def game_over_toll():
    """A low cracked bell over a diminished drone, while a voice groans downwards."""
    rng = np.random.default_rng(3303)
    t = timeline(FRAMES_OVER)
    n = t.size
    total = t[-1]

    # Bell: church-bell partial ratios (hum, prime, minor tierce, quint, nominal...)
    # each split into a slowly beating pair, the way a real casting is never perfect.
    prime = 98.0
    bell = np.zeros(n)
    for ratio, level, decay in ((0.5, 1.0, 2.6), (1.0, 0.85, 2.0), (1.19, 0.7, 1.6),
                                (1.5, 0.35, 1.3), (2.0, 0.55, 1.0), (2.51, 0.25, 0.7),
                                (2.99, 0.2, 0.5), (4.07, 0.16, 0.4), (5.21, 0.12, 0.3),
                                (6.28, 0.09, 0.25), (7.45, 0.07, 0.2), (8.83, 0.05, 0.15),
                                (10.4, 0.035, 0.1)):
        f = prime * ratio
        beat = rng.uniform(0.3, 1.1)
        ph = rng.uniform(0.0, 2.0 * np.pi)
        pair = np.sin(2.0 * np.pi * f * t) + 0.6 * np.sin(2.0 * np.pi * (f + beat) * t + ph)
        bell += level * pair * np.exp(-t / decay)
    strike = one_pole_lowpass(rng.standard_normal(n), 900.0) * np.exp(-t / 0.012)
    bell += 2.0 * strike

    # Drone: G, B-flat, D-flat (diminished) as soft, darkened harmonic stacks.
    drone = np.zeros(n)
    for freq, level in ((49.0, 0.5), (98.0, 0.8), (116.5, 0.6), (138.6, 0.55)):
        for k in range(1, 12):
            fk = freq * k
            drone += level / k ** 1.4 / (1.0 + (fk / 500.0) ** 2) * np.sin(
                2.0 * np.pi * fk * t * (1.0 + 0.0008 * k) + rng.uniform(0, 2 * np.pi))
    drone *= smoothstep(t / 0.6)

    # Groan: an "oh" vowel sliding from G3 down past the bell to D2, with a tremble.
    glide = 196.0 * (73.4 / 196.0) ** smoothstep((t - 0.25) / 2.4)
    tremble = 1.0 + (0.004 + 0.012 * smoothstep(t / 2.5)) * np.sin(2.0 * np.pi * 4.6 * t)
    oh = ((420.0, 90.0, 1.0), (780.0, 110.0, 0.55), (2450.0, 200.0, 0.12))
    groan = sung_voice(glide * tremble, oh, top=4500.0, tilt=1.2)
    groan /= np.max(np.abs(groan))
    groan *= smoothstep((t - 0.2) / 0.7)

    x = 0.55 * bell / np.max(np.abs(bell)) + 0.25 * drone / np.max(np.abs(drone)) \
        + 0.45 * groan

    # Full level for about a second, then a smooth sink to silence at the very end.
    fade = np.where(t < 1.0, 1.0, ((total - t) / (total - 1.0)).clip(0.0, 1.0) ** 2.2)
    x = dc_block(x * fade)
    return edge_fades(x, 2.0, 20.0)


def victory_choir():
    """Choir and organ: A-flat major lifting to C major, wide and a little ghostly."""
    rng = np.random.default_rng(4404)
    t = timeline(FRAMES_FIN)
    n = t.size
    total = t[-1]
    left = np.zeros(n)
    right = np.zeros(n)

    def semis(x):
        return 2.0 ** (x / 12.0)

    # Each voice lifts a major third at 0.8 s: a chromatic-mediant shift that sounds
    # triumphant yet strange.
    lift = semis(4.0 * smoothstep((t - 0.78) / 0.09))
    ah = ((760.0, 110.0, 1.0), (1180.0, 130.0, 0.55), (2800.0, 220.0, 0.22),
          (3500.0, 260.0, 0.1))
    chord = ((103.83, 0.9), (155.56, 0.8), (207.65, 0.75), (261.63, 0.65), (311.13, 0.6))
    for base, level in chord:
        for v in range(4):
            detune = semis(rng.uniform(-0.08, 0.08))
            rate = rng.uniform(4.6, 5.8)
            depth = rng.uniform(0.002, 0.005)
            vib = 1.0 + depth * np.sin(2.0 * np.pi * rate * t + rng.uniform(0, 2 * np.pi)) \
                * smoothstep(t / 0.5)
            voice = sung_voice(base * detune * lift * vib, ah, top=6500.0, tilt=1.1)
            voice /= np.max(np.abs(voice))
            pan = -0.85 + 1.7 * ((v + rng.uniform(0.0, 1.0)) / 4.0)
            angle = (pan + 1.0) * np.pi / 4.0
            left += level * np.cos(angle) * voice
            right += level * np.sin(angle) * voice

    # A high soprano line enters on the resolution, floating over the chord.
    sop_env = smoothstep((t - 0.85) / 0.35)
    for v, pan in enumerate((-0.5, 0.5)):
        vib = 1.0 + 0.006 * np.sin(2.0 * np.pi * (5.2 + 0.3 * v) * t + v)
        voice = sung_voice(523.25 * semis(0.05 * (2 * v - 1)) * vib,
                           ((800.0, 120.0, 1.0), (1150.0, 140.0, 0.5), (2900.0, 250.0, 0.2)),
                           top=6500.0, tilt=1.3)
        voice = voice / np.max(np.abs(voice)) * sop_env * 0.55
        angle = (pan + 1.0) * np.pi / 4.0
        left += np.cos(angle) * voice
        right += np.sin(angle) * voice

    # Organ: pure flue stops (8', 4', 2 2/3', 2') on the same moving chord, centred.
    organ = np.zeros(n)
    for base, level in ((51.91, 0.8),) + chord:
        ph = phase_of(base * lift)
        for mult, stop in ((1.0, 1.0), (2.0, 0.5), (3.0, 0.22), (4.0, 0.25)):
            organ += level * stop * np.sin(mult * ph)
    organ /= np.max(np.abs(organ))
    left += 0.9 * organ
    right += 0.9 * organ

    # Ghostly breath: faint high noise drifting between the speakers.
    for side, seed_shift in ((left, 0.0), (right, 1.7)):
        air = swept_bandpass(rng.standard_normal(n), 2600.0 + 600.0 * np.sin(0.9 * t + seed_shift),
                             1.8)
        side += 0.35 * air / np.max(np.abs(air)) * (0.5 + 0.5 * np.sin(2.1 * t + seed_shift))

    # Organ-like swell in, steady to two seconds, then a long release.
    env = smoothstep(t / 0.3) * np.where(
        t < 2.0, 1.0, ((total - t) / (total - 2.0)).clip(0.0, 1.0) ** 1.8)
    x = np.stack([dc_block(left * env), dc_block(right * env)], axis=1)
    return edge_fades(x, 2.0, 20.0)


def clear_swell():
    """Shimmering rise: climbing glassy arpeggio over a tremolo chord, growing to the end."""
    rng = np.random.default_rng(5505)
    t = timeline(FRAMES_CLEAR)
    n = t.size
    total = t[-1]
    rise = 2.0 ** (3.0 * (t / total) / 12.0)

    # Shimmer: an A-minor-add-nine cluster gliding up, each partial trembling.
    shimmer = np.zeros(n)
    for freq in (220.0, 329.63, 440.0, 523.25, 659.26, 987.77, 1318.5, 1760.0):
        rate = rng.uniform(9.0, 14.0)
        trem = 0.6 + 0.4 * np.sin(2.0 * np.pi * rate * t + rng.uniform(0, 2 * np.pi))
        level = 1.0 / (1.0 + freq / 900.0)
        shimmer += level * trem * np.sin(phase_of(freq * rise * semis_detune(rng)))
    shimmer /= np.max(np.abs(shimmer))

    # Arpeggio: glass-like pings climbing the chord, faster as the swell grows.
    notes = (440.0, 523.25, 659.26, 880.0, 1046.5, 1318.5, 1760.0, 2093.0, 2637.0)
    pings = np.zeros(n)
    count = 16
    for i in range(count):
        start = 0.9 * (1.0 - (1.0 - i / count) ** 1.6)
        s = int(start * SR)
        tt = t[: n - s]
        f = notes[i % len(notes)] if i < len(notes) else notes[len(notes) - 1 - (i - len(notes)) % 4]
        ping = (np.sin(2.0 * np.pi * f * tt) + 0.3 * np.sin(2.0 * np.pi * 2.76 * f * tt)
                * np.exp(-tt / 0.05)) * np.exp(-tt / 0.18) * (1.0 - np.exp(-tt / 0.001))
        pings[s:] += ping / (1.0 + f / 2500.0)
    pings /= np.max(np.abs(pings))

    # Whoosh: noise whose resonance sweeps upward with the swell.
    centre = 500.0 * (5200.0 / 500.0) ** (t / total)
    whoosh = swept_bandpass(rng.standard_normal(n), centre, 3.0)
    whoosh /= np.max(np.abs(whoosh))

    x = 0.55 * shimmer + 0.45 * pings + 0.25 * whoosh
    # Crescendo peaking just before the end, then a short clean release.
    env = (0.08 + 0.92 * (t / 0.94) ** 2.2).clip(0.0, 1.0)
    x = dc_block(x * env)
    return edge_fades(x, 3.0, 45.0)


def main():
    save("Wave_bar.wav", bar_knock(), with_fact=True)
    save("Wave_hit.wav", hit_squelch(), with_fact=False)
    save("Wave_over.wav", game_over_toll(), with_fact=False)
    save("Wave_fin.wav", victory_choir(), with_fact=True)
    save("Wave_clear.wav", clear_swell(), with_fact=False)


if __name__ == "__main__":
    main()
