// The e-mail rule of the sign-in and sign-up forms, case by case.
#include <gtest/gtest.h>

#include "game/account/login/EmailRule.h"

namespace ludo {
namespace {

TEST(EmailRule, AcceptsAndRefusesAddressesAsTheFormsShould) {
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        {"ann@example.com", true},
        {"Ann@example.com", false},  // a capital first letter
        {"ann@example.c", false},    // a last label of one character
        {"ann@example.abcdefghijklmnopqrstuvwx", true},   // 24 characters
        {"ann@example.abcdefghijklmnopqrstuvwxy", false},  // 25
        {"a.b-c+d@mail.example.org", true},
        {"a..b@example.com", false},
        {"ann.@example.com", false},
        {"annE@example.com", false},  // the character before the at sign is not lower case
        {"aNn@example.com", true},    // inner capitals are word characters
        {"ann@Example.com", false},
        {"ann@ex_ample.com", true},
        {"ann@-example.com", false},
        {"ann@example.com-", false},
        {"ann@[127.0.0.1]", true},
        {"ann@[127.0.0]", false},
        {"ann@[1234.0.0.1]", false},
        {"\"ann smith\"@example.com", true},
        {"\"\"@example.com", false},
        {"\"ann\\\"@example.com", false},  // the closing quote is escaped
        {"annexample.com", false},
        {"ann@localhost", false},
        {"", false},
        {"jos\xc3\xa9@example.com", false},  // ends in a non-ASCII letter before the at sign
        {"j\xc3\xb6rg@example.com", true},   // a letter of another script inside
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.address), c.valid) << c.address;
}

}  // namespace
}  // namespace ludo
