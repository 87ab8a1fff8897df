#include "engine/status/Status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine {
namespace {

// Callers branch on the code after every layer has added its context: the context must never
// change the code, turn a failure into a success or a success into a failure.
TEST(Status, ContextKeepsTheCodeAndLeavesSuccessAlone) {
    const Status failures[] = {
        Status::InvalidArgument("m"), Status::NotFound("m"),    Status::Corruption("m"),
        Status::IoError("m"),         Status::Unavailable("m"), Status::Rejected("m"),
        Status::Internal("m"),
    };
    for (const Status& s : failures) {
        const Status outer = s.WithContext("opening b").WithContext("loading a");
        EXPECT_FALSE(outer.ok());
        EXPECT_EQ(outer.code(), s.code()) << outer.ToString();
        EXPECT_EQ(outer.ToString(),
                  std::string(StatusCodeName(s.code())) + ": loading a: opening b: m");
    }
    EXPECT_TRUE(Status::Ok().WithContext("loading a").ok());
    EXPECT_EQ(Status::Ok().WithContext("loading a").ToString(), "ok");
}

// The usual early return, `if (!r.ok()) return r.status();`, must not hand a success without a
// value up the stack when the callee built its failure from an ok Status by mistake.
TEST(StatusOr, MadeFromAnOkStatusIsAnInternalFailure) {
    const StatusOr<int> r = Status::Ok();
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.status().ok());
    EXPECT_EQ(r.status().code(), StatusCode::kInternal);
}

// Move-only values (stores, files) come out whole; a failure keeps its own message.
TEST(StatusOr, HandsOutMoveOnlyValuesAndKeepsFailuresApart) {
    auto make = [](bool fail) -> StatusOr<std::unique_ptr<std::string>> {
        if (fail) return Status::NotFound("no such store");
        return std::make_unique<std::string>("store");
    };
    auto good = make(false);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(good.status().ok());
    std::unique_ptr<std::string> taken = std::move(good).value();
    EXPECT_EQ(*taken, "store");

    auto bad = make(true);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.status(), Status::NotFound("no such store"));
    EXPECT_FALSE(std::move(bad).ToOptional().has_value());
}

}  // namespace
}  // namespace engine
