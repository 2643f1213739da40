/*
 * Writes interleaved little-endian 32-bit floats behind a fixed-size header whose sizes are known
 * only afterwards. The constructor writes the header for zero frames to reserve its place, write
 * appends frames and counts them, and flush seeks back to state that count. The destructor flushes
 * as well but cannot report a failure, so a caller that must know calls flush first.
 */
#include "FloatWavWriter.h"

#include <cstdint>

namespace
{
constexpr int headerBytes = 58;                  // RIFF, WAVE, an 18-byte fmt chunk, a 4-byte fact chunk, the data chunk's head
// The 58 header bytes less the 8 of the RIFF tag and its size field: 100 stereo frames give 50 +
// 800 = 850.
constexpr juce::uint64 riffBytesBeforeData = 50; // what the RIFF size counts besides the samples
constexpr juce::uint64 largestSize = 0xffffffffu;
constexpr int floatFormat = 3; // WAVE_FORMAT_IEEE_FLOAT

// Shifts make the order independent of the machine's own: 1.0f, bits 0x3f800000, goes out as 00 00
// 80 3f.
void putLittleEndian (char* destination, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        destination[i] = (char) ((value >> (8 * i)) & 0xffu);
}
} // namespace

FloatWavWriter::FloatWavWriter (juce::OutputStream* destination, double rate, unsigned int channels)
    : juce::AudioFormatWriter (destination, "WAV file", rate, channels, 32)
{
    // With this flag set, JUCE hands write the bit patterns of floats through its int pointers, so
    // they are copied without conversion.
    usesFloatingPointData = true;
    if (output != nullptr)
    {
        // The stream need not be at its beginning, so later rewrites return to this position
        // rather than to 0.
        headerStart = output->getPosition();
        writeHeader();
    }
}

FloatWavWriter::~FloatWavWriter()
{
    flush();
}

bool FloatWavWriter::writeHeader()
{
    const auto frameBytes = (juce::uint64) numChannels * 4;
    const auto dataBytes = framesWritten * frameBytes;
    auto* out = output;
    // The chain stops at the first field that fails, and the closing position check holds the
    // fields to headerBytes.
    return out->setPosition (headerStart)
           && out->write ("RIFF", 4) && out->writeInt ((int) (uint32_t) (riffBytesBeforeData + dataBytes)) && out->write ("WAVE", 4)
           && out->write ("fmt ", 4) && out->writeInt (18) && out->writeShort (floatFormat) && out->writeShort ((short) numChannels)
           && out->writeInt ((int) sampleRate) && out->writeInt ((int) ((juce::uint64) sampleRate * frameBytes))
           && out->writeShort ((short) frameBytes) && out->writeShort (32) && out->writeShort (0) // no extension
           && out->write ("fact", 4) && out->writeInt (4) && out->writeInt ((int) (uint32_t) framesWritten)
           && out->write ("data", 4) && out->writeInt ((int) (uint32_t) dataBytes)
           && out->getPosition() == headerStart + headerBytes;
}

bool FloatWavWriter::write (const int** samplesToWrite, int numSamples)
{
    if (output == nullptr || numSamples < 0)
        return false;

    const auto frameBytes = (juce::uint64) numChannels * 4;
    // Checked in 64 bits before anything is written, so a refused call leaves the stream and the
    // count as they were. Stereo files end at 536870905 frames.
    if (riffBytesBeforeData + (framesWritten + (juce::uint64) numSamples) * frameBytes > largestSize)
        return false;

    bytes.resize ((size_t) numSamples * (size_t) frameBytes);
    char* destination = bytes.data();
    // A null channel is written as zeros, which keeps the frame width and the channel order.
    for (int i = 0; i < numSamples; ++i)
        for (unsigned int ch = 0; ch < numChannels; ++ch, destination += 4)
            putLittleEndian (destination, samplesToWrite[ch] != nullptr ? (uint32_t) samplesToWrite[ch][i] : 0u);

    if (! output->write (bytes.data(), bytes.size()))
        return false;
    framesWritten += (juce::uint64) numSamples;
    return true;
}

bool FloatWavWriter::flush()
{
    if (output == nullptr)
        return false;
    // Rewriting the header moves the stream, so the end is restored and later blocks still append.
    const auto end = output->getPosition();
    const bool written = writeHeader() && output->setPosition (end);
    output->flush();
    return written;
}
