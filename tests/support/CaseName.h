#pragma once
// Names for the cases of a parameterised test, so that a run lists each case by what it is rather than by
// its bytes: the case's own `name` (or any text) made a test name, words joined and each capitalised,
// "a two-number colour" giving ATwoNumberColour and -0.5 giving Minus0_5.
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

/// A text as a test name: letters and digits kept, each word after a space or a mark capitalised, a
/// minus sign before a number as "Minus" and a decimal point as "_".
inline std::string TestName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c)) {
            name += static_cast<char>(wordStart ? std::toupper(c) : c);
            wordStart = false;
            continue;
        }
        if (c == '-' && digitNext && (wordStart || name.empty() || name.back() == 'e')) name += "Minus";
        if (c == '.' && digitNext && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
            name += '_';
        wordStart = c != '.' || !digitNext;
    }
    return name;
}

/// A number as a test name, whole numbers in full and others in the shortest form that reads them back:
/// 0.1 gives 0_1, -3 gives Minus3.
template <class Number>
requires std::is_arithmetic_v<Number> std::string TestName(Number number) {
    if constexpr (std::is_integral_v<Number>) return TestName(std::string_view(std::to_string(number)));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
    return TestName(std::string_view(text));
}

/// The name generator of cases that carry a `name`.
struct CaseName {
    template <class Info>
    std::string operator()(const Info& info) const {
        return TestName(info.param.name);
    }
};
