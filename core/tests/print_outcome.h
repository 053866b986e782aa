// SPDX-License-Identifier: MIT
// How a failed expectation shows an outcome of the file layer.
#pragma once

#include <ostream>

#include "outcome.h"

namespace kabo {

inline void PrintTo(const Outcome& outcome, std::ostream* out)
{
    switch (outcome.kind()) {
    case Outcome::Kind::done: *out << "done"; break;
    case Outcome::Kind::failed: *out << "failed with " << static_cast<int>(outcome.result()); break;
    case Outcome::Kind::start_over: *out << "start over"; break;
    case Outcome::Kind::rewrite: *out << "rewrite"; break;
    }
}

}  // namespace kabo
