#pragma once
// The framework's exception classes. Handlers raise them; the event loop
// catches whatever escapes and shows its message.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EInvalidOperation : public Exception {
    using Exception::Exception;
};
class EConvertError : public Exception {
    using Exception::Exception;
};
// Any failure of a stream; reading past the end and running out of memory are its kinds.
class EStreamError : public Exception {
    using Exception::Exception;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};
class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EJPEG : public Exception {
    using Exception::Exception;
};
class ERangeError : public Exception {
    using Exception::Exception;
};
class EOutOfRange : public Exception {
    using Exception::Exception;
};
