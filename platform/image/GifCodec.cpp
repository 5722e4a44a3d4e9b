// GIF: the first image of a file, with its transparent index; written as GIF89a with one
// 256-colour table.
#include <algorithm>
#include <memory>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

// Steps over a chain of sub-blocks, each a length byte followed by that many bytes, up to the zero
// length that ends it. On true the reader stands just past that zero, where GifDecode's loop
// expects the next tag.
bool SkipSubBlocks(Reader& r) {
  while (true) {
    std::uint8_t len;
    if (!r.U8(len)) return false;
    if (len == 0) return true;
    if (!r.Skip(len)) return false;
  }
}

// Joins the payloads into one buffer, because an LZW code may straddle two sub-blocks and
// LzwDecode should not meet the length bytes.
bool GatherSubBlocks(Reader& r, std::vector<std::uint8_t>& data) {
  while (true) {
    std::uint8_t len;
    if (!r.U8(len)) return false;
    if (len == 0) return true;
    if (!r.Has(len)) return false;
    data.insert(data.end(), r.Ptr(), r.Ptr() + len);
    r.Skip(len);
  }
}

// Decodes exactly count indexes; false when the stream is damaged or ends early.
bool LzwDecode(const std::vector<std::uint8_t>& in, int minSize, std::uint8_t* out,
               std::size_t count) {
  // A literal must fit in one output byte, hence 8 at most. With 8, clear is 256, eoi is 257, the
  // first free code is 258 and codes start 9 bits wide.
  if (minSize < 2 || minSize > 8) return false;
  const int clear = 1 << minSize, eoi = clear + 1;
  std::uint16_t prefix[4096];
  std::uint8_t suffix[4096];
  std::uint8_t first[4096];
  std::uint8_t stack[4097];
  for (int i = 0; i < clear; ++i) {
    // 0xFFFF ends a prefix chain. It cannot clash with a real code, since those stop at 4095.
    prefix[i] = 0xFFFF;
    suffix[i] = std::uint8_t(i);
    first[i] = std::uint8_t(i);
  }
  int size = minSize + 1, next = eoi + 1, old = -1;
  std::uint32_t acc = 0;
  int bits = 0;
  std::size_t pos = 0, outPos = 0;
  while (outPos < count) {
    // Codes are packed low bits first, so new bytes go in above the bits still held. At 9 bits a
    // first code takes two bytes and leaves 7 bits for the next.
    while (bits < size) {
      if (pos >= in.size()) return false;
      acc |= std::uint32_t(in[pos++]) << bits;
      bits += 8;
    }
    const int code = int(acc & ((1u << size) - 1));
    acc >>= size;
    bits -= size;
    if (code == clear) {
      size = minSize + 1;
      next = eoi + 1;
      old = -1;
      continue;
    }
    if (code == eoi) return false;
    int cur;
    std::uint8_t firstByte;
    // The first code after a clear has no predecessor, so it must be a literal and adds no table
    // entry.
    if (old < 0) {
      if (code >= clear) return false;
      out[outPos++] = std::uint8_t(code);
      old = code;
      continue;
    }
    if (code < next) {
      cur = code;
      firstByte = first[code];
    } else if (code == next) {
      cur = -1;  // the KwKwK case: old's string plus its own first byte
      firstByte = first[old];
    } else {
      return false;
    }
    // The entry is added before the current string is written, because in the code == next case
    // that string is this very entry. Once 4096 codes exist, nothing more is added and decoding
    // goes on at 12 bits until a clear.
    if (next < 4096) {
      prefix[next] = std::uint16_t(old);
      suffix[next] = firstByte;
      first[next] = first[old];
      ++next;
      // The width grows once the next free code no longer fits: after code 511 is added, next is
      // 512 and codes become 10 bits wide.
      if (next == (1 << size) && size < 12) ++size;
    }
    if (cur < 0) cur = next - 1;
    int sp = 0;
    // Following prefixes yields the string last byte first; popping the stack restores the order.
    // A string that runs past count is cut there.
    for (int c = cur; c != 0xFFFF && sp < 4097; c = prefix[c]) stack[sp++] = suffix[c];
    while (sp > 0 && outPos < count) out[outPos++] = stack[--sp];
    old = code;
  }
  return true;
}

// Holds the longest string matched so far as the code m_cur and emits it when the next byte makes
// a string not yet in the hash table. Output gathers in m_bytes and reaches the target only in
// Finish, which cuts it into sub-blocks, so call Add per pixel and then Finish once.
class LzwEncoder {
 public:
  LzwEncoder(int minSize, std::vector<std::uint8_t>& out) : m_min(minSize), m_out(out) {
    m_clear = 1 << minSize;
    // Reset comes before Put, which needs the code width it sets.
    Reset();
    Put(m_clear);
  }
  void Add(std::uint8_t b) {
    if (m_cur < 0) {
      m_cur = b;
      return;
    }
    // Code and byte together take at most 20 bits, so a key never equals the 0xFFFFFFFF that marks
    // a free slot.
    const std::uint32_t key = (std::uint32_t(m_cur) << 8) | b;
    std::uint32_t h = (key * 2654435761u) >> 19;  // 13 bits
    while (m_keys[h] != 0xFFFFFFFFu) {
      if (m_keys[h] == key) {
        m_cur = m_codes[h];
        return;
      }
      // Linear probing ends because fewer than 4096 of the 8192 slots are ever filled between
      // resets.
      h = (h + 1) & 8191;
    }
    Put(m_cur);
    if (m_next < 4096) {
      m_keys[h] = key;
      m_codes[h] = std::uint16_t(m_next++);
      // The decoder adds its entry one code later than the encoder, so the encoder widens one
      // entry later: at m_next 513, when LzwDecode's next is 512.
      if (m_next > (1 << m_size) && m_size < 12) ++m_size;
    } else {
      // The clear code must go out at the old width, before Reset narrows it.
      Put(m_clear);
      Reset();
    }
    m_cur = b;
  }
  void Finish() {
    if (m_cur >= 0) Put(m_cur);
    Put(m_clear + 1);
    if (m_bits > 0) m_bytes.push_back(std::uint8_t(m_acc));
    // A sub-block holds at most 255 bytes: 600 bytes become blocks of 255, 255 and 90.
    for (std::size_t i = 0; i < m_bytes.size(); i += 255) {
      const std::size_t n = std::min<std::size_t>(255, m_bytes.size() - i);
      m_out.push_back(std::uint8_t(n));
      m_out.insert(m_out.end(), m_bytes.begin() + long(i), m_bytes.begin() + long(i + n));
    }
    m_out.push_back(0);
  }

 private:
  void Reset() {
    std::fill(std::begin(m_keys), std::end(m_keys), 0xFFFFFFFFu);
    m_next = m_clear + 2;
    m_size = m_min + 1;
  }
  void Put(int code) {
    m_acc |= std::uint32_t(code) << m_bits;
    m_bits += m_size;
    while (m_bits >= 8) {
      m_bytes.push_back(std::uint8_t(m_acc));
      m_acc >>= 8;
      m_bits -= 8;
    }
  }
  int m_min, m_clear = 0, m_next = 0, m_size = 0, m_cur = -1;
  std::uint32_t m_acc = 0;
  int m_bits = 0;
  std::uint32_t m_keys[8192];
  std::uint16_t m_codes[8192];
  std::vector<std::uint8_t> m_bytes;
  std::vector<std::uint8_t>& m_out;
};

}  // namespace

int GifDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  Reader r(d, n);
  if (!r.Skip(6)) return kImgBadParam;
  std::uint16_t sw, sh;
  std::uint8_t flags, bg, aspect;
  if (!r.U16le(sw) || !r.U16le(sh) || !r.U8(flags) || !r.U8(bg) || !r.U8(aspect))
    return kImgBadParam;
  PaletteEntry global[256];
  if (flags & 0x80) {
    // Gives 2 to 256 entries, so the count cannot overrun the table.
    const std::uint32_t count = 2u << (flags & 7);
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint8_t rgb[3];
      if (!r.Bytes(rgb, 3)) return kImgBadParam;
      global[i] = {rgb[2], rgb[1], rgb[0], 0};
    }
  }
  std::int32_t transparent = -1;
  while (true) {
    std::uint8_t tag;
    if (!r.U8(tag)) return kImgBadParam;
    if (tag == 0x3B) return kImgBadParam;  // no image at all
    if (tag == 0x21) {
      std::uint8_t label;
      if (!r.U8(label)) return kImgBadParam;
      if (label == 0xF9) {
        std::uint8_t len, packed, idx;
        std::uint16_t delay;
        if (!r.U8(len) || len < 4 || !r.U8(packed) || !r.U16le(delay) || !r.U8(idx) ||
            !r.Skip(len - 4u))
          return kImgBadParam;
        // A later control block without the flag sets this back to -1, so the last one before the
        // image decides.
        transparent = (packed & 1) ? idx : -1;
      }
      if (!SkipSubBlocks(r)) return kImgBadParam;
      continue;
    }
    if (tag != 0x2C) return kImgBadParam;
    std::uint16_t left, top, fw, fh;
    std::uint8_t fflags;
    if (!r.U16le(left) || !r.U16le(top) || !r.U16le(fw) || !r.U16le(fh) || !r.U8(fflags))
      return kImgBadParam;
    PaletteEntry local[256];
    const PaletteEntry* table = global;
    if (fflags & 0x80) {
      const std::uint32_t count = 2u << (fflags & 7);
      for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t rgb[3];
        if (!r.Bytes(rgb, 3)) return kImgBadParam;
        local[i] = {rgb[2], rgb[1], rgb[0], 0};
      }
      table = local;
    }
    std::uint8_t minSize;
    if (!r.U8(minSize)) return kImgBadParam;
    std::vector<std::uint8_t> data;
    if (!GatherSubBlocks(r, data)) return kImgBadParam;
    if (fw == 0 || fh == 0) return kImgBadParam;
    // The picture is the logical screen when the image lies inside it.
    std::uint32_t w = sw, h = sh;
    // With a screen 100 wide, left 90 and a frame width of 20, 110 exceeds 100, and the picture
    // becomes the frame alone, placed at the origin. The sums are made in 32 bits so that they
    // cannot wrap.
    if (std::uint32_t(left) + fw > w || std::uint32_t(top) + fh > h) {
      w = fw;
      h = fh;
      left = top = 0;
    }
    // Checked before the frame buffer is made; the frame is no larger than w by h here, so this
    // bounds both allocations.
    if (!SizeAllowed(w, h)) return kImgBadParam;
    std::vector<std::uint8_t> frame(std::size_t(fw) * fh);
    if (!LzwDecode(data, minSize, frame.data(), frame.size())) return kImgBadParam;
    if (!out.Alloc(Natural::Indexed, w, h)) return kImgNoMemory;
    // Gives the part of the screen the frame does not cover a defined index, as Alloc leaves the
    // pixels unset.
    std::memset(out.pixels.get(), transparent >= 0 ? transparent : bg, std::size_t(w) * h);
    const bool interlaced = (fflags & 0x40) != 0;
    std::uint32_t srcRow = 0;
    auto place = [&](std::uint32_t y) {
      std::memcpy(out.pixels.get() + std::size_t(top + y) * w + left,
                  frame.data() + std::size_t(srcRow++) * fw, fw);
    };
    if (interlaced) {
      // Frame rows arrive in four passes. For a height of 10 they go to rows 0, 8, then 4, then 2,
      // 6, then 1, 3, 5, 7, 9.
      static const std::uint32_t start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (std::uint32_t y = start[pass]; y < fh; y += step[pass]) place(y);
    } else {
      for (std::uint32_t y = 0; y < fh; ++y) place(y);
    }
    std::memcpy(out.palette, table, sizeof(out.palette));
    out.colourCount = 256;
    out.transparentIndex = transparent;
    return kImgOk;
  }
}

int GifEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 8) return kImgBitDepth;
  if (p.width > 65535 || p.height > 65535) return kImgBadParam;
  Writer wr(out);
  wr.Bytes("GIF89a", 6);
  wr.U16le(p.width);
  wr.U16le(p.height);
  // The top bit announces a global table and the low three bits, 7, give its size: 2 << 7 is 256
  // entries.
  wr.U8(0xF7);
  wr.U8(0);
  wr.U8(0);
  for (int i = 0; i < 256; ++i) {
    wr.U8(p.palette[i].red);
    wr.U8(p.palette[i].green);
    wr.U8(p.palette[i].blue);
  }
  if (p.transparentIndex >= 0 && p.transparentIndex <= 255) {
    const std::uint8_t gce[] = {0x21, 0xF9, 4, 1, 0, 0, std::uint8_t(p.transparentIndex), 0};
    wr.Bytes(gce, sizeof(gce));
  }
  wr.U8(0x2C);
  wr.U16le(0);
  wr.U16le(0);
  wr.U16le(p.width);
  wr.U16le(p.height);
  wr.U8(0);
  wr.U8(8);
  // On the heap because the hash tables take about 48 KB.
  auto enc = std::make_unique<LzwEncoder>(8, out);
  const std::size_t px = std::size_t(p.width) * p.height;
  for (std::size_t i = 0; i < px; ++i) enc->Add(p.pixels[i]);
  enc->Finish();
  out.push_back(0x3B);
  return kImgOk;
}

}  // namespace platform::codec
