#pragma once
// The course cannot be laid out (an empty pool, test mode without its level): start-up stops.

#include <stdexcept>

namespace pb {

class CourseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace pb
