#include "pg_session.h"

#include <gtest/gtest.h>

namespace korva::test {
namespace {
} // namespace
} // namespace korva::test
