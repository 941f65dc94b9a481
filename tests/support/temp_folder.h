// A test fixture with a fresh folder of its own under /tmp, removed after
// the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zarnik-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};
