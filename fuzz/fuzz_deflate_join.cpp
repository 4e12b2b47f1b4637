// The walk over a deflate stream's blocks must end on any bytes, name a final
// block inside them, and leave bytes it cannot walk as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "deflate_join.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kado::word::pkg::deflate;
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    const auto last = FindFinalBlock(in);
    if (last && (last->headerBit >= last->endBit || last->endBit > uint64_t{size} * 8)) __builtin_trap();
    std::string buf = "+" + std::string(in);
    const bool opened = OpenTail(buf, 1);
    if (opened != last.has_value()) __builtin_trap();
    if (opened ? buf.compare(buf.size() - 4, 4, std::string("\x00\x00\xFF\xFF", 4)) != 0 : buf.substr(1) != in)
        __builtin_trap();
    return 0;
}
