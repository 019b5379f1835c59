#include "invoicing/decimal.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

using Digits = std::vector<std::uint8_t>;

void trim_leading_zeros(Digits& digits) {
    while (!digits.empty() && digits.back() == 0)
        digits.pop_back();
}

int compare_magnitudes(const Digits& a, const Digits& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

Digits add_magnitudes(const Digits& a, const Digits& b) {
    Digits sum;
    sum.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        const int digit = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0) + carry;
        sum.push_back(static_cast<std::uint8_t>(digit % 10));
        carry = digit / 10;
    }
    return sum;
}

// a - b for a >= b.
Digits subtract_magnitudes(const Digits& a, const Digits& b) {
    Digits difference;
    difference.reserve(a.size());
    int borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int digit = a[i] - (i < b.size() ? b[i] : 0) - borrow;
        borrow = digit < 0 ? 1 : 0;
        difference.push_back(static_cast<std::uint8_t>(digit + 10 * borrow));
    }
    trim_leading_zeros(difference);
    return difference;
}

Digits multiply_magnitudes(const Digits& a, const Digits& b) {
    if (a.empty() || b.empty())
        return {};
    // Column sums stay far below the int range: at most min(len a, len b) products of 81 each, plus carries.
    std::vector<int> columns(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j)
            columns[i + j] += a[i] * b[j];
    }
    Digits product;
    product.reserve(columns.size() + 1);
    int carry = 0;
    for (const int column : columns) {
        const int value = column + carry;
        product.push_back(static_cast<std::uint8_t>(value % 10));
        carry = value / 10;
    }
    while (carry) {
        product.push_back(static_cast<std::uint8_t>(carry % 10));
        carry /= 10;
    }
    trim_leading_zeros(product);
    return product;
}

// Long division, one quotient digit at a time (at most nine subtractions each). `remainder_is_zero` tells
// whether the division came out exactly.
Digits divide_magnitudes(const Digits& dividend, const Digits& divisor, bool& remainder_is_zero) {
    Digits quotient(dividend.size(), 0);
    Digits remainder;
    for (std::size_t i = dividend.size(); i-- > 0;) {
        remainder.insert(remainder.begin(), dividend[i]);
        trim_leading_zeros(remainder);
        std::uint8_t digit = 0;
        while (compare_magnitudes(remainder, divisor) >= 0) {
            remainder = subtract_magnitudes(remainder, divisor);
            ++digit;
        }
        quotient[i] = digit;
    }
    trim_leading_zeros(quotient);
    remainder_is_zero = remainder.empty();
    return quotient;
}

// The magnitude × 10^count.
Digits shifted_left(const Digits& digits, std::size_t count) {
    if (digits.empty())
        return {};
    Digits shifted(count, 0);
    shifted.insert(shifted.end(), digits.begin(), digits.end());
    return shifted;
}

Digits magnitude_of(qint64 value) {
    // Through the unsigned type so that the smallest 64-bit value has a magnitude too.
    quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    Digits digits;
    while (magnitude) {
        digits.push_back(static_cast<std::uint8_t>(magnitude % 10));
        magnitude /= 10;
    }
    return digits;
}

} // namespace

Decimal::Decimal(qint64 coefficient, int exponent) : Decimal(coefficient < 0, magnitude_of(coefficient), exponent) {}

Decimal::Decimal(bool negative, Digits digits, int exponent)
    : negative_(negative), digits_(std::move(digits)), exponent_(exponent) {
    trim_leading_zeros(digits_);
    std::size_t trailing = 0;
    while (trailing < digits_.size() && digits_[trailing] == 0)
        ++trailing;
    digits_.erase(digits_.begin(), digits_.begin() + static_cast<std::ptrdiff_t>(trailing));
    exponent_ += static_cast<int>(trailing);
    if (digits_.empty()) {
        negative_ = false;
        exponent_ = 0;
    }
}

Decimal Decimal::rounded(bool negative, Digits digits, int exponent) {
    trim_leading_zeros(digits);
    if (digits.size() <= static_cast<std::size_t>(PRECISION))
        return Decimal(negative, std::move(digits), exponent);

    const std::size_t dropped = digits.size() - PRECISION;
    const std::uint8_t first_dropped = digits[dropped - 1];
    const bool rest_nonzero = std::any_of(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(dropped - 1),
                                          [](std::uint8_t digit) { return digit != 0; });
    Digits kept(digits.begin() + static_cast<std::ptrdiff_t>(dropped), digits.end());
    const bool odd = kept.front() % 2 == 1;
    const bool up = first_dropped > 5 || (first_dropped == 5 && (rest_nonzero || odd));
    if (up) {
        // 99…9 + 1 gains a digit; it is a trailing zero, which the constructor drops.
        kept = add_magnitudes(kept, Digits{1});
    }
    return Decimal(negative, std::move(kept), exponent + static_cast<int>(dropped));
}

Decimal Decimal::operator-() const {
    Decimal negated = *this;
    if (!negated.is_zero())
        negated.negative_ = !negated.negative_;
    return negated;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    if (a.is_zero())
        return b;
    if (b.is_zero())
        return a;
    // Bring both to the smaller exponent, where the exact sum is a whole number of units.
    const int exponent = std::min(a.exponent_, b.exponent_);
    const Decimal::Digits x = shifted_left(a.digits_, static_cast<std::size_t>(a.exponent_ - exponent));
    const Decimal::Digits y = shifted_left(b.digits_, static_cast<std::size_t>(b.exponent_ - exponent));
    if (a.negative_ == b.negative_)
        return Decimal::rounded(a.negative_, add_magnitudes(x, y), exponent);
    const int order = compare_magnitudes(x, y);
    if (order == 0)
        return Decimal();
    return order > 0 ? Decimal::rounded(a.negative_, subtract_magnitudes(x, y), exponent)
                     : Decimal::rounded(b.negative_, subtract_magnitudes(y, x), exponent);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + -b;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    return Decimal::rounded(a.negative_ != b.negative_, multiply_magnitudes(a.digits_, b.digits_),
                            a.exponent_ + b.exponent_);
}

Decimal operator/(const Decimal& a, const Decimal& b) {
    if (b.is_zero())
        throw std::domain_error("division by zero");
    if (a.is_zero())
        return Decimal();
    // Scale the dividend so that the whole-number quotient has at least PRECISION + 1 digits: an n-digit
    // number divided by an m-digit one has at least n - m digits. Then one more digit, 1 when the division
    // left a remainder, stands for everything beyond. It lies below the rounding position, so rounding the
    // result gives the same as rounding the exact quotient: a remainder can never pass for an exact tie.
    const int scale =
        std::max(0, Decimal::PRECISION + 1 - static_cast<int>(a.digits_.size()) + static_cast<int>(b.digits_.size()));
    bool exact = false;
    Decimal::Digits quotient =
        divide_magnitudes(shifted_left(a.digits_, static_cast<std::size_t>(scale)), b.digits_, exact);
    quotient.insert(quotient.begin(), exact ? 0 : 1);
    return Decimal::rounded(a.negative_ != b.negative_, std::move(quotient), a.exponent_ - b.exponent_ - scale - 1);
}

std::optional<qint64> Decimal::round_half_up(int places) const {
    // The value in units of 10^-places is digits × 10^shift.
    const int shift = exponent_ + places;
    Digits whole;
    bool up = false;
    if (shift >= 0) {
        if (digits_.size() + static_cast<std::size_t>(shift) > 19)
            return std::nullopt; // 20 digits or more never fit in 64 bits
        whole = shifted_left(digits_, static_cast<std::size_t>(shift));
    } else {
        const std::size_t dropped = static_cast<std::size_t>(-shift);
        if (dropped <= digits_.size()) {
            whole.assign(digits_.begin() + static_cast<std::ptrdiff_t>(dropped), digits_.end());
            up = digits_[dropped - 1] >= 5;
        }
        // Otherwise the value lies below half a unit: 0.
    }
    if (up)
        whole = add_magnitudes(whole, Digits{1});

    constexpr quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    quint64 magnitude = 0;
    for (std::size_t i = whole.size(); i-- > 0;) {
        if (magnitude > (limit - whole[i]) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + whole[i];
    }
    const qint64 value = static_cast<qint64>(magnitude);
    return negative_ ? -value : value;
}

QString Decimal::text() const {
    if (is_zero())
        return QStringLiteral("0");
    QString digits;
    digits.reserve(static_cast<qsizetype>(digits_.size()));
    for (std::size_t i = digits_.size(); i-- > 0;)
        digits += QLatin1Char(static_cast<char>('0' + digits_[i]));
    if (exponent_ >= 0) {
        digits += QString(exponent_, QLatin1Char('0'));
    } else {
        const qsizetype fraction = -exponent_;
        if (digits.size() <= fraction)
            digits.prepend(QString(fraction - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - fraction, QLatin1Char('.'));
    }
    return negative_ ? QLatin1Char('-') + digits : digits;
}
