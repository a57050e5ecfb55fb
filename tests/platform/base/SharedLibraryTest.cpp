/*
 * Checks that a shared library is loaded lazily: constructing the object opens nothing, and the
 * first function lookup either loads it or throws an error that carries the missing name.
 */
#include "platform/base/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::SharedLibrary;
using platform::SharedLibraryError;

TEST(SharedLibrary, OpensOnTheFirstFunctionAskedFor) {
    SharedLibrary math("libm.so.6");
    EXPECT_FALSE(math.IsOpen());
    auto* cosine = math.Function<double(double)>("cos");
    EXPECT_TRUE(math.IsOpen());
    EXPECT_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAnErrorNamingIt) {
    SharedLibrary missing("libmumbo-no-such-library.so.0");
    try {
        missing.Function<void()>("anything");
        // Reached only when the lookup returned; unlike FAIL, this lets the checks below still
        // run.
        ADD_FAILURE() << "a missing library must not load";
    } catch (const SharedLibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("libmumbo-no-such-library.so.0"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(missing.IsOpen());

    // This library exists, so the error must come from looking up the function.
    SharedLibrary math("libm.so.6");
    try {
        math.Function<void()>("mumbo_no_such_function");
        ADD_FAILURE() << "a missing function must not be handed out";
    } catch (const SharedLibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("mumbo_no_such_function"), std::string::npos) << e.what();
    }
}

}  // namespace
