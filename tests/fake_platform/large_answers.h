// Large answers for measuring the whole pipeline (receive, parse, print) at scale: generated
// on start, deterministic, so that every run measures the same bytes.
#pragma once

#include <cstddef>
#include <string>

#include "fake_platform/fake_platform.h"

namespace nuvracli::fake {

// {"rows":[...]}: each row a time and a mix of numbers, text, null, a flag and a small object.
std::string large_history_answer(std::size_t rows);

// The grouped box list: `groups` groups of `boxes_per_group` boxes, every other box online.
std::string large_grouped_boxes(std::size_t groups, std::size_t boxes_per_group);

// Replaces the history query and the grouped box list with about 50 MB and 27 MB answers.
void program_large_answers(FakePlatform& platform);

}  // namespace nuvracli::fake
