// SPDX-License-Identifier: MIT
// What one step of writing the destination came to, in the same words on
// every platform. The platform's own error numbers stay inside the function
// that judges them; what leaves it is one of these.
#pragma once

#include "kabo/result.h"

namespace kabo {

class Outcome {
public:
    enum class Kind {
        done,
        failed,      // with the result code the conversion reports
        start_over,  // the name leads to another file now: look again
        rewrite,     // no new file can be made or named here, while the
                     // destination itself can be written through its name
    };

    // A result code: ok is done, any other a failure.
    constexpr Outcome(Result result) : kind_(result == ok ? Kind::done : Kind::failed), result_(result) {}
    static constexpr Outcome start_over() { return Outcome(Kind::start_over); }
    static constexpr Outcome rewrite() { return Outcome(Kind::rewrite); }

    constexpr Kind kind() const { return kind_; }
    constexpr bool done() const { return kind_ == Kind::done; }
    constexpr bool starts_over() const { return kind_ == Kind::start_over; }
    constexpr bool rewrites() const { return kind_ == Kind::rewrite; }
    // The code to report: ok, or the failure's. The two answers that send
    // the caller another way have none of their own; should one ever be
    // reported, it reads as a failure, never as success.
    constexpr Result result() const { return result_; }

    constexpr bool operator==(const Outcome&) const = default;

private:
    explicit constexpr Outcome(Kind kind) : kind_(kind), result_(destination_unwritable) {}

    Kind kind_;
    Result result_;
};

}  // namespace kabo
