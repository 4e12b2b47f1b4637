#include "deflate_join.h"

#include <bit>
#include <cstring>

namespace kado::word::pkg::deflate {

namespace {

// Bits least significant first, as deflate packs them; past the end it reads
// zeros, and the walk checks its position against the end instead.
class Bits {
public:
    explicit Bits(std::string_view s) : p_(reinterpret_cast<const unsigned char*>(s.data())), n_(s.size()) {}
    uint32_t Peek(unsigned k) {
        Fill();
        return static_cast<uint32_t>(buf_ & ((uint64_t{1} << k) - 1));
    }
    void Skip(unsigned k) {
        buf_ >>= k;
        have_ -= k;
    }
    uint32_t Get(unsigned k) {
        const uint32_t v = Peek(k);
        Skip(k);
        return v;
    }
    uint64_t Pos() const { return next_ * 8 - have_; }
    uint64_t End() const { return uint64_t{n_} * 8; }
    void SeekByte(uint64_t byte) {
        next_ = byte;
        buf_ = 0;
        have_ = 0;
    }

private:
    void Fill() {
        if (have_ > 56) return;
        if (next_ + 8 <= n_) {
            // Whole bytes up to 63 bits in one load (little-endian, as deflate's bit order).
            uint64_t word;
            std::memcpy(&word, p_ + next_, 8);
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            buf_ |= word << have_;
            next_ += (63 - have_) >> 3;
            have_ |= 56;
            return;
        }
        while (have_ <= 56) {
            const uint64_t b = next_ < n_ ? p_[next_] : 0;
            buf_ |= b << have_;
            have_ += 8;
            ++next_;
        }
    }
    const unsigned char* p_;
    size_t n_;
    uint64_t next_ = 0;
    uint64_t buf_ = 0;
    unsigned have_ = 0;
};

// A canonical Huffman code: codes of up to kFast bits found in one lookup,
// longer ones walked length by length.
class Huffman {
public:
    static constexpr unsigned kFast = 10;
    bool Build(const uint8_t* lengths, unsigned n) {
        std::memset(count_, 0, sizeof count_);
        std::memset(fast_, 0, sizeof fast_);
        for (unsigned i = 0; i < n; ++i) ++count_[lengths[i]];
        count_[0] = 0;
        int left = 1;
        for (unsigned len = 1; len < 16; ++len) {
            left = (left << 1) - count_[len];
            if (left < 0) return false;  // more codes than the lengths allow
        }
        uint16_t offs[16] = {};
        uint32_t next[16] = {};
        for (unsigned len = 1; len < 16; ++len) {
            offs[len] = static_cast<uint16_t>(len == 1 ? 0 : offs[len - 1] + count_[len - 1]);
            next[len] = len == 1 ? 0 : (next[len - 1] + count_[len - 1]) << 1;
        }
        for (unsigned sym = 0; sym < n; ++sym) {
            const unsigned len = lengths[sym];
            if (!len) continue;
            symbol_[offs[len]++] = static_cast<uint16_t>(sym);
            const uint32_t code = next[len]++;
            if (len > kFast) continue;
            uint32_t rev = 0;
            for (unsigned b = 0; b < len; ++b) rev |= ((code >> b) & 1u) << (len - 1 - b);
            for (uint32_t fill = rev; fill < (1u << kFast); fill += 1u << len)
                fast_[fill] = static_cast<uint16_t>(sym << 4 | len);
        }
        return true;
    }
    // The next symbol, -1 for bits that are no code.
    int Decode(Bits& in) const {
        const uint32_t bits = in.Peek(15);
        if (const uint16_t e = fast_[bits & ((1u << kFast) - 1)]) {
            in.Skip(e & 15u);
            return e >> 4;
        }
        int code = 0, first = 0, index = 0;
        for (unsigned len = 1; len < 16; ++len) {
            code |= static_cast<int>((bits >> (len - 1)) & 1u);
            const int c = count_[len];
            if (code - c < first) {
                in.Skip(len);
                return symbol_[index + (code - first)];
            }
            index += c;
            first = (first + c) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    uint16_t fast_[1u << kFast];
    uint16_t count_[16];
    uint16_t symbol_[320];
};

constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbols of a block up to and with its end-of-block code.
bool SkipCodes(Bits& in, const Huffman& lit, const Huffman& dist) {
    for (;;) {
        if (in.Pos() > in.End()) return false;
        int sym = lit.Decode(in);
        if (sym < 0) return false;
        if (sym < 256) continue;
        if (sym == 256) return true;
        sym -= 257;
        if (sym >= 29) return false;
        in.Get(kLengthExtra[sym]);
        const int d = dist.Decode(in);
        if (d < 0 || d >= 30) return false;
        in.Get(kDistanceExtra[d]);
    }
}

bool SkipDynamic(Bits& in) {
    const unsigned nlit = in.Get(5) + 257, ndist = in.Get(5) + 1, ncode = in.Get(4) + 4;
    if (nlit > 286 || ndist > 30) return false;
    static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint8_t codeLengths[19] = {};
    for (unsigned i = 0; i < ncode; ++i) codeLengths[kOrder[i]] = static_cast<uint8_t>(in.Get(3));
    Huffman lengthCode;
    if (!lengthCode.Build(codeLengths, 19)) return false;
    uint8_t lengths[286 + 30] = {};
    for (unsigned i = 0; i < nlit + ndist;) {
        if (in.Pos() > in.End()) return false;
        const int sym = lengthCode.Decode(in);
        if (sym < 0) return false;
        if (sym < 16) {
            lengths[i++] = static_cast<uint8_t>(sym);
            continue;
        }
        uint8_t value = 0;
        unsigned repeat = 0;
        if (sym == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + in.Get(2);
        } else if (sym == 17) {
            repeat = 3 + in.Get(3);
        } else {
            repeat = 11 + in.Get(7);
        }
        if (i + repeat > nlit + ndist) return false;
        while (repeat--) lengths[i++] = value;
    }
    if (lengths[256] == 0) return false;  // a block needs its end code
    Huffman lit, dist;
    return lit.Build(lengths, nlit) && dist.Build(lengths + nlit, ndist) && SkipCodes(in, lit, dist);
}

const Huffman& FixedLiterals() {
    static const Huffman h = [] {
        uint8_t l[288];
        for (unsigned i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        Huffman f;
        f.Build(l, 288);
        return f;
    }();
    return h;
}

const Huffman& FixedDistances() {
    static const Huffman h = [] {
        uint8_t l[30];
        std::memset(l, 5, sizeof l);
        Huffman f;
        f.Build(l, 30);
        return f;
    }();
    return h;
}

}  // namespace

std::optional<FinalBlock> FindFinalBlock(std::string_view stream) {
    Bits in(stream);
    for (;;) {
        const uint64_t header = in.Pos();
        const uint32_t final = in.Get(1), type = in.Get(2);
        bool ok = false;
        if (type == 0) {
            in.Get((8 - in.Pos() % 8) % 8);  // to the byte
            const uint32_t len = in.Get(16), nlen = in.Get(16);
            const uint64_t next = in.Pos() / 8 + len;
            ok = (len ^ 0xFFFFu) == nlen && next <= stream.size();
            if (ok) in.SeekByte(next);
        } else if (type == 1) {
            ok = SkipCodes(in, FixedLiterals(), FixedDistances());
        } else if (type == 2) {
            ok = SkipDynamic(in);
        }
        if (!ok || in.Pos() > in.End()) return std::nullopt;
        if (final) return FinalBlock{header, in.Pos()};
    }
}

bool OpenTail(std::string& buf, size_t from) {
    if (from > buf.size()) return false;
    const auto block = FindFinalBlock(std::string_view(buf).substr(from));
    if (!block) return false;
    buf.resize(from + (block->endBit + 7) / 8);
    buf[from + block->headerBit / 8] = static_cast<char>(buf[from + block->headerBit / 8] & ~(1u << block->headerBit % 8));
    const unsigned used = block->endBit % 8;
    if (used) buf.back() = static_cast<char>(buf.back() & ((1u << used) - 1));
    // An empty stored block: three zero bits of header, zeros to the byte, then
    // its length 0 and the length's complement.
    if (used == 0 || 8 - used < 3) buf.push_back('\0');
    buf.append("\x00\x00\xFF\xFF", 4);
    return true;
}

}  // namespace kado::word::pkg::deflate
