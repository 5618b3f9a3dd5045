#pragma once
// What every fuzz target shares: the Qt application the readers' timers and
// texts need, an invariant check that stops the run with a reason, and a
// reader that takes an input apart into choices and pieces.
#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

// Created once per process; the fuzzer calls the target millions of times.
inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "drix-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// An invariant that failed is a finding like a crash: abort so that the
// fuzzer keeps the input and the replay test fails.
[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, what);
    std::abort();
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Takes choices and pieces off the front of an input; past its end every
// choice is 0 and every piece empty.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return done() ? 0 : data_[at_++]; }
    QByteArray piece(std::size_t maxLen) {
        const std::size_t n = std::min<std::size_t>(maxLen, size_ - at_);
        const QByteArray b(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
        at_ += n;
        return b;
    }
    QByteArray rest() { return piece(size_ - at_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}

#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::fuzz::fail(#cond, __FILE__, __LINE__))

namespace fuzz {
// A command framed for drive `address`: "#" + address, its body, one CR at
// the end. Returns the body.
inline QByteArray framedBody(const QByteArray& command, const QByteArray& address) {
    const QByteArray prefix = "#" + address;
    FUZZ_CHECK(command.startsWith(prefix));
    FUZZ_CHECK(command.endsWith('\r'));
    return command.mid(prefix.size(), command.size() - prefix.size() - 1);
}
}
