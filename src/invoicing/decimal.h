#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A decimal number for invoice amounts: a sign, a coefficient of decimal digits and a power of ten.
// Every sum, difference, product and quotient is the exact result rounded to 28 significant digits,
// ties to the even digit, so amounts come out the same on every computer and never pick up the
// binary fractions of a double. The coefficient has no fixed width: an exact product of two 28-digit
// numbers (56 digits) or a scaled dividend is held in full before it is rounded.
//
// Only the value counts: 9825.0 and 9825 are the same number and compare equal.
class Decimal {
public:
    static constexpr int PRECISION = 28;

    Decimal() = default;
    // coefficient × 10^exponent, exact (a 64-bit coefficient has at most 19 digits).
    explicit Decimal(qint64 coefficient, int exponent = 0);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Throws std::domain_error when `b` is zero.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) = default;

    Decimal operator-() const;
    bool is_zero() const { return digits_.empty(); }

    // The value in units of 10^-places, rounded half up (a tie goes away from zero: 0.005 gives 1 cent,
    // -0.005 gives -1 cent). Nothing when the result does not fit in 64 bits.
    std::optional<qint64> round_half_up(int places) const;

    // Plain notation without exponent and without trailing zeros: "0.01666666666666666666666666667", "-9825".
    QString text() const;

private:
    // Least significant digit first; no leading zeros (zero is empty) and, once normalized, no trailing zeros.
    using Digits = std::vector<std::uint8_t>;

    Decimal(bool negative, Digits digits, int exponent);
    // Rounds the exact result to PRECISION digits, then drops trailing zeros.
    static Decimal rounded(bool negative, Digits digits, int exponent);

    bool negative_ = false;
    Digits digits_;
    int exponent_ = 0;
};
