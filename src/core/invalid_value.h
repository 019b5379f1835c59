#pragma once

#include <QString>
#include <stdexcept>

// Thrown by the parsers of typed values (times, dates, amounts) when the text cannot be read.
// Callers decide what the user sees; the message itself is never shown.
class InvalidValue : public std::runtime_error {
public:
    explicit InvalidValue(const QString& message) : std::runtime_error(message.toStdString()) {}
};
