#include "shellkit/gtk/call_budget.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "shellkit/kit/gui.hpp"

namespace shellkit::detail {
namespace {

using Lane = CallBudget::Lane;

// Admits calls of `bytes` each until the lane refuses one; the numbers given.
std::vector<std::uint64_t> fill(CallBudget& budget, Lane lane, std::size_t bytes) {
  std::vector<std::uint64_t> numbers;
  while (auto number = budget.admit(lane, bytes)) numbers.push_back(*number);
  return numbers;
}

TEST(CallBudget, LaneHoldsAtMostItsCountOfCallsAndTheOtherLaneStillGoes) {
  CallBudget budget;
  const auto numbers = fill(budget, Lane::OTHERS, 100);
  ASSERT_EQ(numbers.size(), MAX_UNANSWERED_CALLS);
  EXPECT_TRUE(budget.admit(Lane::OWN, 100));
  // Each answer makes room for exactly one call.
  budget.end(numbers[10]);
  EXPECT_TRUE(budget.admit(Lane::OTHERS, 100));
  EXPECT_FALSE(budget.admit(Lane::OTHERS, 100));
}

TEST(CallBudget, LaneHoldsTheBytesOfOneLongestCall) {
  CallBudget budget;
  // A call longer than the bytes bound passes alone.
  const auto alone = budget.admit(Lane::OWN, MAX_CALL_ADDRESS + 1);
  ASSERT_TRUE(alone);
  EXPECT_FALSE(budget.admit(Lane::OWN, 1));
  budget.end(*alone);
  const auto half = MAX_CALL_ADDRESS / 2;
  EXPECT_EQ(fill(budget, Lane::OWN, half).size(), 2u);
  EXPECT_TRUE(budget.admit(Lane::OTHERS, MAX_CALL_ADDRESS));
}

TEST(CallBudget, NumbersAreUniqueAndAnEndOfANumberNotHeldChangesNothing) {
  CallBudget budget;
  const auto first = fill(budget, Lane::OTHERS, 1);
  budget.end(first.front());
  budget.end(first.front());  // twice
  budget.end(first.back() + 1000);  // never given
  const auto again = budget.admit(Lane::OTHERS, 1);
  ASSERT_TRUE(again);
  EXPECT_GT(*again, first.back());
  EXPECT_FALSE(budget.admit(Lane::OTHERS, 1));
}

}  // namespace
}  // namespace shellkit::detail
