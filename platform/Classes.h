#pragma once
// Object, component and stream classes of the window framework.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component has an owner that destroys it and a name.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner) : Owner(owner) {}
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    TComponent* Owner;
    std::string Name;
};

// Objects that can copy themselves from another (Assign).
class TPersistent : public TObject {
public:
    virtual void Assign(TPersistent* source);
};

class TStream : public TObject {
public:
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    virtual std::size_t Size() const = 0;
    virtual std::size_t Position() const = 0;
    virtual void SetPosition(std::size_t position) = 0;
    // Reads exactly count bytes or raises EReadError.
    void ReadBuffer(void* buffer, std::size_t count);
    void WriteBuffer(const void* buffer, std::size_t count);
    // Copies count bytes from source (all of it from its start when count is 0).
    std::size_t CopyFrom(TStream& source, std::size_t count);
};

class TMemoryStream : public TStream {
public:
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::size_t Size() const override { return data_.size(); }
    std::size_t Position() const override { return position_; }
    void SetPosition(std::size_t position) override { position_ = position; }
    // Size 0 releases the buffer.
    void SetSize(std::size_t size);
    // Null while empty.
    const std::uint8_t* Memory() const { return data_.empty() ? nullptr : data_.data(); }

private:
    std::vector<std::uint8_t> data_;
    std::size_t position_ = 0;
};

// A read-only stream over bytes owned elsewhere.
class TConstMemoryStream : public TStream {
public:
    TConstMemoryStream(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void*, std::size_t) override;
    std::size_t Size() const override { return size_; }
    std::size_t Position() const override { return position_; }
    void SetPosition(std::size_t position) override { position_ = position; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};
