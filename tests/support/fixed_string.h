// A short string held in place, at most N characters, which so costs no
// allocation: the digits and the code text of a RealDigits. A text longer
// than N is a fault of the test or tool that hands it over, and throws
// std::length_error, which the test reports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sotra {

template <std::size_t N>
class FixedString {
public:
    static constexpr std::size_t kCapacity = N;

    FixedString() = default;
    explicit FixedString(std::string_view text) { assign(text); }
    FixedString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }

    void assign(std::string_view text) {
        if (text.size() > N) throw std::length_error("FixedString: text too long");
        for (std::size_t i = 0; i < text.size(); ++i) char_[i] = text[i];
        size_ = static_cast<std::uint8_t>(text.size());
    }
    // Sets the size to n (n <= N) and returns where its n characters go.
    char* overwrite(std::size_t n) {
        if (n > N) throw std::length_error("FixedString: text too long");
        size_ = static_cast<std::uint8_t>(n);
        return char_.data();
    }
    // Keeps the first n characters (n <= size()).
    void shorten(std::size_t n) { size_ = static_cast<std::uint8_t>(n < size_ ? n : size_); }
    void push_back(char c) {
        if (size_ == N) throw std::length_error("FixedString: text too long");
        char_[size_++] = c;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    char& operator[](std::size_t i) { return char_[i]; }
    char operator[](std::size_t i) const { return char_[i]; }
    const char* data() const { return char_.data(); }
    std::string_view view() const { return {char_.data(), size_}; }
    operator std::string_view() const { return view(); }

    friend bool operator==(const FixedString& a, std::string_view b) { return a.view() == b; }
    friend std::string operator+(std::string_view a, const FixedString& b) {
        std::string s(a);
        s += b.view();
        return s;
    }
    // For the messages of failed checks.
    friend std::ostream& operator<<(std::ostream& os, const FixedString& s) { return os << s.view(); }

private:
    static_assert(N < 256);
    std::array<char, N> char_{};
    std::uint8_t size_ = 0;
};

}  // namespace sotra
