// Little-endian numbers in bytes, the byte order of every picture format here: the one reader
// (and writer) of their fields, and a span of bytes whose reads are bounds checked. Part of
// codec/, the bottom layer, which includes nothing of ours.
#pragma once

#include <cstddef>
#include <cstdint>

inline std::uint16_t LoadLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline void StoreLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void StoreLe32(std::uint8_t* p, std::uint32_t v) {
    StoreLe16(p, v);
    StoreLe16(p + 2, v >> 16);
}

// Bytes held in memory, read by offset: a read that would pass the end answers false and
// leaves its result alone.
class ByteSpan {
public:
    ByteSpan() = default;
    ByteSpan(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}

    std::size_t size() const { return size_; }
    const std::uint8_t* at(std::size_t offset) const { return data_ + offset; }
    bool Has(std::size_t offset, std::size_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }
    // The bytes from `offset` on (none when it is past the end).
    ByteSpan From(std::size_t offset) const {
        return offset <= size_ ? ByteSpan(data_ + offset, size_ - offset) : ByteSpan();
    }

    bool U8(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 1)) return false;
        out = data_[offset];
        return true;
    }
    bool U16(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 2)) return false;
        out = LoadLe16(data_ + offset);
        return true;
    }
    bool U32(std::size_t offset, std::uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = LoadLe32(data_ + offset);
        return true;
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
