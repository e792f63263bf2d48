/*
 * Tests ChangeNarrowing, which searches a set of change addresses for one culprit by halving. Each
 * round tried() offers the larger half of the addresses left; answerYes keeps that half and
 * answerNo keeps the rest. This goes on until one address is left (Found) or stop() ends it
 * (Stopped). The tests check each half's size and order, the answer count against ceil(log2 n),
 * that the seed and the answers alone fix the halves drawn, and that undo() restores the round
 * before the last answer.
 */
#include "ChangeNarrowing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace kestrel {
namespace {

using Addresses = std::vector<std::uint32_t>;

Addresses Copy(std::span<const std::uint32_t> span) { return {span.begin(), span.end()}; }

// n addresses, spread out and given out of order, as a caller may hand them.
Addresses Spread(std::size_t n) {
    Addresses addresses(n);
    // Gives distinct addresses that fall by 3 down to 5; for n = 4 they are 14, 11, 8, 5.
    for (std::size_t i = 0; i < n; ++i) addresses[i] = static_cast<std::uint32_t>((n - 1 - i) * 3 + 5);
    return addresses;
}

// Returns the smallest steps with 2^steps >= n: 1 gives 0, 3 gives 2, 64 gives 6 and 1000000 gives
// 20.
int CeilLog2(std::size_t n) {
    int steps = 0;
    while ((std::size_t{1} << steps) < n) ++steps;
    return steps;
}

// Checks one answer: the tried half is the larger half of the changes left,
// in rising order, and the answer keeps it or the rest.
void AnswerAndCheck(ChangeNarrowing& narrowing, bool yes) {
    const Addresses left = Copy(narrowing.left());
    const Addresses tried = Copy(narrowing.tried());
    ASSERT_EQ(narrowing.state(), ChangeNarrowing::State::Trying);
    // The tried half is rounded up: with 5 left it tries 3 and leaves 2 as the rest.
    ASSERT_EQ(tried.size(), (left.size() + 1) / 2);
    ASSERT_TRUE(std::is_sorted(tried.begin(), tried.end()));
    // left() need not be sorted, while std::includes and std::set_difference need sorted ranges,
    // so a sorted copy is compared.
    Addresses sortedLeft = left;
    std::sort(sortedLeft.begin(), sortedLeft.end());
    ASSERT_TRUE(std::includes(sortedLeft.begin(), sortedLeft.end(), tried.begin(), tried.end()));
    Addresses rest;
    std::set_difference(sortedLeft.begin(), sortedLeft.end(), tried.begin(), tried.end(), std::back_inserter(rest));

    yes ? narrowing.answerYes() : narrowing.answerNo();
    Addresses now = Copy(narrowing.left());
    std::sort(now.begin(), now.end());
    ASSERT_EQ(now, yes ? tried : rest);
}

TEST(ChangeNarrowing, HalvesUntilOneChangeIsLeft) {
    const struct { std::size_t n; bool yes; } cases[] = {
        {1, true}, {2, true}, {2, false}, {3, true}, {3, false}, {64, true}, {64, false}, {1000000, true},
        {1000000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + (c.yes ? " changes, always Yes" : " changes, always No"));
        const Addresses changes = Spread(c.n);
        ChangeNarrowing narrowing(changes, 7);
        ASSERT_EQ(narrowing.stepsExpected(), c.n == 1 ? 0 : CeilLog2(c.n));
        std::size_t answers = 0;
        while (narrowing.state() == ChangeNarrowing::State::Trying) {
            ASSERT_EQ(narrowing.stepsExpected(), CeilLog2(narrowing.changesLeft()));
            // AnswerAndCheck's ASSERTs only return from it, possibly before it answers.
            // ASSERT_NO_FATAL_FAILURE ends this test too, or the loop would go on with the search
            // still Trying.
            ASSERT_NO_FATAL_FAILURE(AnswerAndCheck(narrowing, c.yes));
            ++answers;
        }
        EXPECT_EQ(narrowing.state(), ChangeNarrowing::State::Found);
        // The tried half is the larger one: Yes takes the longest way, No may be shorter.
        if (c.yes) {
            // Yes always keeps the rounded-up half, so 3 goes to 2 and then 1 in two answers; No
            // keeps the smaller rest, so 3 goes to 1 in one.
            EXPECT_EQ(answers, static_cast<std::size_t>(CeilLog2(c.n)));
        }
        EXPECT_LE(answers, static_cast<std::size_t>(CeilLog2(c.n)));
        EXPECT_EQ(narrowing.answersGiven(), answers);
        ASSERT_EQ(narrowing.result().size(), 1u);
        EXPECT_NE(std::find(changes.begin(), changes.end(), narrowing.result()[0]), changes.end());
        EXPECT_TRUE(narrowing.tried().empty());
        EXPECT_EQ(narrowing.stepsExpected(), 0);
        // Once Found, either answer throws std::logic_error instead of changing the result.
        EXPECT_THROW(narrowing.answerYes(), std::logic_error);
        EXPECT_THROW(narrowing.answerNo(), std::logic_error);
    }
}

TEST(ChangeNarrowing, AnOracleFindsTheOneChangeAmong64InSixAnswers) {
    const Addresses changes = Spread(64);
    for (std::uint64_t seed : {0u, 1u, 12345u})
        for (std::uint32_t culprit : changes) {
            // Each of the 64 addresses is taken as the culprit under three seeds. 64 halves
            // exactly to 32, 16, 8, 4, 2 and 1, so six answers are needed whatever the draw. The
            // cap of ten ends a search that never reaches Found.
            ChangeNarrowing narrowing(changes, seed);
            int answers = 0;
            while (narrowing.state() == ChangeNarrowing::State::Trying && answers < 10) {
                const auto tried = narrowing.tried();
                std::find(tried.begin(), tried.end(), culprit) != tried.end() ? narrowing.answerYes()
                                                                              : narrowing.answerNo();
                ++answers;
            }
            ASSERT_EQ(narrowing.state(), ChangeNarrowing::State::Found) << culprit;
            EXPECT_EQ(answers, 6) << "seed " << seed << ", culprit " << culprit;
            EXPECT_EQ(Copy(narrowing.result()), Addresses{culprit}) << "seed " << seed;
        }
}

// The halves tried along one sequence of answers.
std::vector<Addresses> TriedHalves(std::uint64_t seed, const std::vector<bool>& answers) {
    // Collects tried() before the first answer and after each one. With six answers on 64
    // addresses the search ends Found, so the last entry is empty.
    ChangeNarrowing narrowing(Spread(64), seed);
    std::vector<Addresses> halves{Copy(narrowing.tried())};
    for (bool yes : answers) {
        yes ? narrowing.answerYes() : narrowing.answerNo();
        halves.push_back(Copy(narrowing.tried()));
    }
    return halves;
}

TEST(ChangeNarrowing, TheSeedAndTheAnswersDecideTheHalves) {
    const std::vector<bool> answers{true, false, false, true, false, true};
    EXPECT_EQ(TriedHalves(99, answers), TriedHalves(99, answers));
    EXPECT_NE(TriedHalves(99, answers).front(), TriedHalves(100, answers).front());
    // The first half is drawn at random, not the low or the high addresses.
    const Addresses first = TriedHalves(99, answers).front();
    Addresses sorted = Spread(64);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NE(first, Addresses(sorted.begin(), sorted.begin() + 32));
    EXPECT_NE(first, Addresses(sorted.begin() + 32, sorted.end()));
}

TEST(ChangeNarrowing, UndoAtEachPointTriesTheSameHalfAgainAndTheSameOnesAfter) {
    const std::vector<bool> answers{false, true, true, false, true, false};
    const std::vector<Addresses> straight = TriedHalves(5, answers);
    // For each count of answers, the last one is taken back, the opposite answer is given and
    // taken back, and the rest are replayed. Every half must match the uninterrupted run, so undo
    // restores the half already drawn. When undoAfter is 6, the undo also leaves Found.
    for (std::size_t undoAfter = 1; undoAfter <= answers.size(); ++undoAfter) {
        SCOPED_TRACE("undo after answer " + std::to_string(undoAfter));
        ChangeNarrowing narrowing(Spread(64), 5);
        std::size_t leftBefore = 0;
        for (std::size_t i = 0; i < undoAfter; ++i) {
            leftBefore = narrowing.changesLeft();
            answers[i] ? narrowing.answerYes() : narrowing.answerNo();
        }
        // Taking the last answer back; the opposite answer once, then back again.
        ASSERT_TRUE(narrowing.undo());
        EXPECT_EQ(narrowing.state(), ChangeNarrowing::State::Trying);
        EXPECT_EQ(narrowing.changesLeft(), leftBefore);
        EXPECT_EQ(narrowing.stepsExpected(), CeilLog2(leftBefore));
        EXPECT_EQ(narrowing.answersGiven(), undoAfter - 1);
        EXPECT_EQ(Copy(narrowing.tried()), straight[undoAfter - 1]);
        answers[undoAfter - 1] ? narrowing.answerNo() : narrowing.answerYes();
        ASSERT_TRUE(narrowing.undo());
        EXPECT_EQ(Copy(narrowing.tried()), straight[undoAfter - 1]);
        for (std::size_t i = undoAfter - 1; i < answers.size(); ++i) {
            answers[i] ? narrowing.answerYes() : narrowing.answerNo();
            EXPECT_EQ(Copy(narrowing.tried()), straight[i + 1]) << "after answer " << i + 1;
        }
        EXPECT_EQ(narrowing.state(), ChangeNarrowing::State::Found);
    }
}

TEST(ChangeNarrowing, UndoNeedsAnAnswerAndEndsWithStop) {
    ChangeNarrowing fresh(Spread(8), 3);
    const Addresses first = Copy(fresh.tried());
    // With no answer given there is nothing to undo, so it returns false and the first half stays.
    EXPECT_FALSE(fresh.undo());
    EXPECT_EQ(Copy(fresh.tried()), first);

    ChangeNarrowing stopped(Spread(8), 3);
    // One No on 8 addresses keeps the 4 that were not tried, and the stopped search reports those
    // 4 as its result.
    stopped.answerNo();
    const Addresses left = Copy(stopped.left());
    stopped.stop();
    EXPECT_EQ(stopped.state(), ChangeNarrowing::State::Stopped);
    // stop() cannot be taken back.
    EXPECT_FALSE(stopped.undo());
    EXPECT_EQ(Copy(stopped.result()), left);
    EXPECT_EQ(stopped.changesLeft(), 4u);
    EXPECT_TRUE(stopped.tried().empty());
    EXPECT_THROW(stopped.answerYes(), std::logic_error);

    // An empty set of changes is refused at construction.
    EXPECT_THROW(ChangeNarrowing({}, 1), std::invalid_argument);
}

}  // namespace
}  // namespace kestrel
