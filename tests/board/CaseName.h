#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the cases of a parameterised test after the `name` member of their parameter.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};
