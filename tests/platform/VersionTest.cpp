/*
 * Matches the whole version text against four dotted numbers, like 1.2.0.15.
 */
#include <regex>

#include <gtest/gtest.h>

#include "platform/framework/Version.h"

TEST(Version, FileVersionHasFourNumbers) {
  EXPECT_TRUE(std::regex_match(platform::FileVersionText(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
}
