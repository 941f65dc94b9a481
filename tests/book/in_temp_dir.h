// A test that runs in a fresh directory of its own, since the book and the
// players' records are files of the working directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/support/engine_check.h"

class InTempDir : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { enginetest::StartEngineOnce(); }
    void SetUp() override {
        home_ = std::filesystem::current_path();
        std::string tmpl = "/tmp/zarnik-book-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path home_, dir_;
};
