// Raw deflate streams joined into one: a stream made open (its final block no
// longer final, then an empty stored block) lets the next start at a byte.
#pragma once

#ifndef KADO_WORD_INTERNAL
#error "private header of the document engine; outside it include platform/word/word.h"
#endif

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kado::word::pkg::deflate {

// In bits from the stream's start: the final block's header, and the end of
// its end-of-block code.
struct FinalBlock {
    uint64_t headerBit = 0;
    uint64_t endBit = 0;
};

// Walks the blocks of a raw deflate stream without inflating it; nothing for
// bytes that are not a whole, well-formed stream.
std::optional<FinalBlock> FindFinalBlock(std::string_view stream);

// Makes the stream that fills buf[from...] open, so that another can follow it
// at the end of buf; false, with buf as it was, when the stream cannot be walked.
bool OpenTail(std::string& buf, size_t from);

}  // namespace kado::word::pkg::deflate
