/*
 * Finds a sound's file by name and works out its playing time from a few header fields. The first
 * four bytes choose the reader: for WAV it walks the chunks and divides the data size by the frame
 * size and rate, for Ogg it takes the rate from the first page and the sample total from the last.
 * A failed read or an unknown format gives no length.
 */
#include "platform/audio/SoundFile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/system/Assets.h"

namespace platform::sound {
namespace {

// Built byte by byte, so neither the host's byte order nor the pointer's alignment matters.
std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | (std::uint64_t(le32(p + 4)) << 32); }

Duration millis(double seconds) { return Duration(static_cast<std::int64_t>(std::llround(seconds * 1000.0))); }

std::optional<Duration> wavLength(std::ifstream& in, std::uint64_t fileSize) {
  unsigned char head[12];
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(head), 12)) return std::nullopt;
  if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return std::nullopt;
  std::uint32_t rate = 0, blockAlign = 0;
  std::uint64_t pos = 12;
  // A whole chunk header must fit before the end of the file. This also keeps body within
  // fileSize, so the subtraction for a cut-short data chunk cannot wrap.
  while (pos + 8 <= fileSize) {
    unsigned char ch[8];
    in.seekg(static_cast<std::streamoff>(pos));
    if (!in.read(reinterpret_cast<char*>(ch), 8)) return std::nullopt;
    const std::uint32_t size = le32(ch + 4);
    const std::uint64_t body = pos + 8;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      rate = le32(fmt + 4);
      blockAlign = le16(fmt + 12);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      if (!rate || !blockAlign) return std::nullopt;  // data before its format
      std::uint64_t bytes = size;
      if (size == 0xFFFFFFFFu || body + bytes > fileSize) bytes = fileSize - body;  // streamed or cut short
      // The integer division drops a partial last frame. For 16-bit mono at 44100 Hz, 88200 bytes
      // make 44100 frames, which is 1000 ms.
      return millis(double(bytes / blockAlign) / rate);
    }
    pos = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return std::nullopt;
}

std::optional<Duration> oggLength(std::ifstream& in, std::uint64_t fileSize) {
  // The first page holds the codec's identification header.
  std::vector<unsigned char> first(std::min<std::uint64_t>(fileSize, 4096));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(first.data()), static_cast<std::streamsize>(first.size()))) return std::nullopt;
  if (first.size() < 28 || std::memcmp(first.data(), "OggS", 4) != 0) return std::nullopt;
  const std::uint32_t serial = le32(first.data() + 14);
  const std::size_t segments = first[26];
  // The page header is 27 bytes plus one byte per segment, so with one segment the packet starts
  // at byte 28. The 19 bytes required next cover every field read from it below.
  const std::size_t packet = 27 + segments;
  if (packet + 19 > first.size()) return std::nullopt;
  const unsigned char* p = first.data() + packet;
  std::uint32_t rate = 0;
  std::uint64_t preSkip = 0;
  if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
    rate = le32(p + 12);
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules always count 48 kHz samples
    preSkip = le16(p + 10);
  } else {
    return std::nullopt;
  }
  if (!rate) return std::nullopt;
  // The last page of the stream carries the total sample count as its granule position.
  const std::uint64_t tail = std::min<std::uint64_t>(fileSize, 65536);
  std::vector<unsigned char> end(tail);
  in.seekg(static_cast<std::streamoff>(fileSize - tail));
  if (!in.read(reinterpret_cast<char*>(end.data()), static_cast<std::streamsize>(tail))) return std::nullopt;
  // Searching backwards makes the first match the last page. Starting 27 bytes before the end
  // keeps the header reads inside the buffer, and the serial number skips pages of other streams.
  // The index is unsigned, so the loop leaves by the break at 0.
  for (std::size_t i = tail >= 27 ? tail - 27 : 0;; --i) {
    if (std::memcmp(end.data() + i, "OggS", 4) == 0 && end[i + 4] == 0 && le32(end.data() + i + 14) == serial) {
      const std::uint64_t granule = le64(end.data() + i + 6);
      if (granule == ~std::uint64_t(0)) return std::nullopt;
      // Opus counts its lead-in samples in the granule: 48312 with a pre-skip of 312 leaves 48000
      // samples, or 1000 ms. A granule below the pre-skip gives 0 instead of wrapping.
      const std::uint64_t samples = granule > preSkip ? granule - preSkip : 0;
      return millis(double(samples) / rate);
    }
    if (i == 0) break;
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path findSound(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' || name.find('\\') != std::string::npos)
    return {};
  std::error_code ec;
  for (const char* ext : {".ogg", ".wav"}) {
    std::filesystem::path p = Assets::soundsDir() / (name + ext);
    // With the error code, a path that cannot be examined counts as absent instead of throwing.
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

std::optional<Duration> fileLength(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size < 12) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  char magic[4];
  // This moves the read position, so both readers seek back to the start themselves.
  if (!in.read(magic, 4)) return std::nullopt;
  if (std::memcmp(magic, "RIFF", 4) == 0) return wavLength(in, size);
  if (std::memcmp(magic, "OggS", 4) == 0) return oggLength(in, size);
  return std::nullopt;
}

}  // namespace platform::sound
