#include "Classes.h"

#include <algorithm>
#include <cstring>

#include "Exceptions.h"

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
    if (position_ >= data_.size()) return 0;
    std::size_t n = std::min(count, data_.size() - position_);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    if (count == 0) return 0;
    if (position_ + count > data_.size()) data_.resize(position_ + count);
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
    return count;
}

void TMemoryStream::SetSize(std::size_t size) {
    if (size == 0) {
        std::vector<std::uint8_t>().swap(data_);
    } else {
        data_.resize(size);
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
