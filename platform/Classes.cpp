/*
 * Builds exact-count reads and writes and stream-to-stream copying on the virtual Read and Write,
 * then implements two in-memory streams. Read and Write report how many bytes they moved;
 * ReadBuffer and WriteBuffer turn a short count into an exception, and CopyFrom relies on both.
 * The memory streams each keep a byte range and a position, which may lie past the end.
 */
#include "platform/Classes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/Exceptions.h"

void TPersistent::Assign(TPersistent* source) {
    // Nothing can copy itself into another class here: the framework's answer.
    throw EConvertError(std::string("Cannot assign a ") + (source ? "different object" : "nil") + " to this object");
}

void TStream::ReadBuffer(void* buffer, std::size_t count) {
    if (Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    if (Write(buffer, count) != count) throw EReadError("Stream write error");
}

// Goes through a fixed buffer, so memory use does not grow with count: 20000 bytes move as 8192,
// 8192 and 3616. If the source runs short, ReadBuffer raises after the earlier chunks have already
// been written.
std::size_t TStream::CopyFrom(TStream& source, std::size_t count) {
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::uint8_t chunk[8192];
    std::size_t left = count;
    while (left > 0) {
        std::size_t n = std::min(left, sizeof chunk);
        source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return count;
}

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    // SetPosition accepts a position past the end; without this test the subtraction below would
    // wrap to a huge count.
    if (position_ >= data_.size()) return 0;
    std::size_t n = std::min(count, data_.size() - position_);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

namespace {
// Growing the buffer is where memory runs out: say so in the stream's terms,
// not with the allocator's bare exception.
void resizeBuffer(std::vector<std::uint8_t>& data, std::size_t size) {
    try {
        data.resize(size);
    } catch (const std::bad_alloc&) {
        throw EStreamError("Out of memory while expanding memory stream");
    } catch (const std::length_error&) {
        throw EStreamError("Out of memory while expanding memory stream");
    }
}
}  // namespace

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    if (count > SIZE_MAX - position_) throw EStreamError("Out of memory while expanding memory stream");
    // A gap before the position is zero-filled: with 4 bytes held and the position at 10, writing
    // 3 gives 13 bytes, of which 4 to 9 are zero.
    if (position_ + count > data_.size()) resizeBuffer(data_, position_ + count);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

void TMemoryStream::SetSize(std::size_t size) {
    if (size == 0) {
        // The swap gives the memory back; resizing to 0 would keep it as spare capacity.
        std::vector<std::uint8_t>().swap(data_);
    } else {
        resizeBuffer(data_, size);
    }
    if (position_ > size) position_ = size;
}

std::size_t TConstMemoryStream::Read(void* buffer, std::size_t count) {
    if (position_ >= size_) return 0;
    std::size_t n = std::min(count, size_ - position_);
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
}

std::size_t TConstMemoryStream::Write(const void*, std::size_t) { throw EReadError("Stream is read-only"); }
